/*
 * Checks ParseOptions on three kinds of command line: those it follows, those that ask for help or
 * the version, and those it refuses. The first and last kinds are tables, and a failure prints the
 * arguments so that the row can be found. As ParseOptions expects, the arguments leave out the
 * program name.
 */
#include "banklist/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tool.h"

namespace banklist {
namespace {

using Action = Options::Action;

TEST(OptionsTest, CommandLinesThatCanBeFollowed) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::optional<int> bank;
    std::string bank_file;
    std::string other_file;
  };
  // The rows cover a value joined to its option or standing apart, options after the operand, and
  // "--", after which "-odd-name" is a file name. With --diff, the option names the older file and
  // the operand the newer one.
  const Case cases[] = {
      {{}, Action::kList, std::nullopt, "ar3000.frr", ""},
      {{"old.frr"}, Action::kList, std::nullopt, "old.frr", ""},
      {{"-b", "3"}, Action::kList, 3, "ar3000.frr", ""},
      {{"-b3"}, Action::kList, 3, "ar3000.frr", ""},
      {{"--bank=16", "x.frr"}, Action::kList, 16, "x.frr", ""},
      {{"x.frr", "--bank", "1"}, Action::kList, 1, "x.frr", ""},
      {{"--csv"}, Action::kCsv, std::nullopt, "ar3000.frr", ""},
      {{"--csv", "-b", "2"}, Action::kCsv, 2, "ar3000.frr", ""},
      {{"--channels", "--csv"},
       Action::kChannelListCsv,
       std::nullopt,
       "ar3000.frr",
       ""},
      {{"--diff", "ar3000.bak"},
       Action::kDiff,
       std::nullopt,
       "ar3000.frr",
       "ar3000.bak"},
      {{"--diff=a.frr", "b.frr", "-b", "4"},
       Action::kDiff,
       4,
       "b.frr",
       "a.frr"},
      {{"--", "-odd-name"}, Action::kList, std::nullopt, "-odd-name", ""},
  };
  for (const Case& c : cases) {
    const std::string line = ::testing::PrintToString(c.arguments);
    const Options options = ParseOptions(c.arguments);
    // kWork means that neither help nor the version was asked for, so the other fields have been
    // filled in.
    EXPECT_EQ(options.asked, common::Asked::kWork) << line;
    EXPECT_EQ(options.action, c.action) << line;
    EXPECT_EQ(options.bank, c.bank) << line;
    EXPECT_EQ(options.bank_file, c.bank_file) << line;
    EXPECT_EQ(options.other_file, c.other_file) << line;
  }
}

TEST(OptionsTest, HelpAndVersionNeedNothingElse) {
  EXPECT_EQ(ParseOptions({"-h"}).asked, common::Asked::kHelp);
  // Two operands would be refused for a listing; with --version they do not matter.
  EXPECT_EQ(ParseOptions({"--version", "a", "b"}).asked,
            common::Asked::kVersion);
  EXPECT_EQ(ParseOptions({"-V"}).asked, common::Asked::kVersion);
}

TEST(OptionsTest, CommandLinesThatAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // The messages are compared whole. A blank or a letter beside the digits makes a bank number
  // invalid, so " 3" and "3x" are refused. An unknown option is refused even after --help.
  const Case cases[] = {
      {{"-b", "0"}, "invalid bank '0' (banks are 1 to 16)"},
      {{"-b", "17"}, "invalid bank '17' (banks are 1 to 16)"},
      {{"--bank", "3x"}, "invalid bank '3x' (banks are 1 to 16)"},
      {{"--bank", " 3"}, "invalid bank ' 3' (banks are 1 to 16)"},
      {{"--bank=2.5"}, "invalid bank '2.5' (banks are 1 to 16)"},
      {{"-b", ""}, "invalid bank '' (banks are 1 to 16)"},
      {{"-b"}, "option -b needs a value"},
      {{"--bank"}, "option --bank needs a value"},
      {{"--diff"}, "option --diff needs a value"},
      {{"--list"}, "unknown option --list"},
      {{"--csv=yes"}, "option --csv takes no value"},
      {{"--help", "--bogus"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"--csv", "-bx"}, "invalid bank 'x' (banks are 1 to 16)"},
      {{"--csv", "--diff", "a"}, "--csv and --diff cannot be used together"},
      {{"a.frr", "b.frr"}, "more than one bank file given"},
      {{"--channels"}, "--channels needs --csv"},
      {{"--channels", "--diff", "a"}, "--channels needs --csv"},
  };
  for (const Case& c : cases) {
    try {
      ParseOptions(c.arguments);
      // Reached only when nothing was thrown. An exception of another type is not caught here, and
      // GoogleTest then fails the test.
      ADD_FAILURE() << ::testing::PrintToString(c.arguments) << " accepted";
    } catch (const common::UsageFailure& failure) {
      EXPECT_STREQ(failure.what(), c.message)
          << ::testing::PrintToString(c.arguments);
    }
  }
}

}  // namespace
}  // namespace banklist
