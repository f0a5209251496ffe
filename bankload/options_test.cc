/*
 * Feeds argument lists to ParseOptions, one table for those it must accept, with the resulting
 * fields, and one for those it must refuse, with the exact message. Changing the wording of a
 * message therefore means changing the second table.
 */
#include "bankload/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tool.h"

namespace bankload {
namespace {

TEST(OptionsTest, CommandLinesThatCanBeFollowed) {
  struct Case {
    std::vector<std::string> arguments;
    int bank;
    bool dry_run;
    bool merge;
    std::optional<CsvLayout> layout;
    std::string csv_file;
    std::string bank_file;
  };
  // The rows vary the spelling as well as the values: a value joined to its letter (-b16), letters
  // run together (-nm), options after an operand, and "--", after which "-a.csv" is a file name.
  // An empty layout means that no format was given.
  const Case cases[] = {
      {{"--bank", "3", "a.csv"}, 3, false, false, {}, "a.csv", "ar3000.frr"},
      {{"-b16", "-", "x.frr"}, 16, false, false, {}, "-", "x.frr"},
      {{"a.csv", "--dry-run", "-b", "1", "--merge"},
       1,
       true,
       true,
       {},
       "a.csv",
       "ar3000.frr"},
      {{"-nm", "-b", "2", "a.csv"}, 2, true, true, {}, "a.csv", "ar3000.frr"},
      {{"--format", "channels", "-b2", "a.csv"},
       2,
       false,
       false,
       CsvLayout::kChannelList,
       "a.csv",
       "ar3000.frr"},
      {{"--format=banklist", "-b2", "--", "-a.csv"},
       2,
       false,
       false,
       CsvLayout::kBank,
       "-a.csv",
       "ar3000.frr"},
  };
  for (const Case& c : cases) {
    const std::string line = ::testing::PrintToString(c.arguments);
    const Options options = ParseOptions(c.arguments);
    EXPECT_EQ(options.asked, common::Asked::kWork) << line;
    EXPECT_EQ(options.bank, c.bank) << line;
    EXPECT_EQ(options.dry_run, c.dry_run) << line;
    EXPECT_EQ(options.merge, c.merge) << line;
    EXPECT_EQ(options.layout, c.layout) << line;
    EXPECT_EQ(options.csv_file, c.csv_file) << line;
    EXPECT_EQ(options.bank_file, c.bank_file) << line;
  }
  EXPECT_EQ(ParseOptions({"-h"}).asked, common::Asked::kHelp);
  // Three operands are too many for a load, but the request for help is answered before they are
  // counted.
  EXPECT_EQ(ParseOptions({"--help", "x", "y", "z"}).asked,
            common::Asked::kHelp);
  EXPECT_EQ(ParseOptions({"-V"}).asked, common::Asked::kVersion);
  EXPECT_EQ(ParseOptions({"--version"}).asked, common::Asked::kVersion);
}

TEST(OptionsTest, CommandLinesThatAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // Several rows lack a bank or a file as well, such as "--merge=yes" alone. They expect the
  // option's own message, because the options are read before the checks for what is missing. The
  // row with only "a.csv" expects the complaint about the bank.
  const Case cases[] = {
      {{"a.csv"}, "no bank given (--bank N)"},
      {{"-b", "3"}, "no CSV file given"},
      {{"-b", "3", "a", "b", "c"}, "more than one bank file given"},
      {{"-b", "0", "a"}, "invalid bank '0' (banks are 1 to 16)"},
      {{"--bank=17", "a"}, "invalid bank '17' (banks are 1 to 16)"},
      {{"-b", "3x", "a"}, "invalid bank '3x' (banks are 1 to 16)"},
      {{"-b"}, "option -b needs a value"},
      {{"--format"}, "option --format needs a value"},
      {{"--format", "chirp", "-b1", "a"},
       "invalid format 'chirp' (formats are banklist and channels)"},
      {{"--merge=yes"}, "option --merge takes no value"},
      {{"--csv"}, "unknown option --csv"},
      {{"-x"}, "unknown option -x"},
  };
  for (const Case& c : cases) {
    // ParseOptions has to throw: a return reaches ADD_FAILURE. An exception of a type other than
    // UsageFailure is not caught here and fails the test too.
    try {
      ParseOptions(c.arguments);
      ADD_FAILURE() << ::testing::PrintToString(c.arguments) << " accepted";
    } catch (const common::UsageFailure& failure) {
      EXPECT_STREQ(failure.what(), c.message)
          << ::testing::PrintToString(c.arguments);
    }
  }
}

}  // namespace
}  // namespace bankload
