/*
 * Checks the decision half of the command line handling, ReadCommandLine with the texts it builds;
 * nothing is written to a stream here. The expected usage text comes from UsageText itself, so its
 * wording is checked separately in the last test.
 */
#include "base/command_line.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace common {
namespace {

constexpr ProgramInfo kProgram = {.name = "tally",
                                  .summary = "Counts things.\n"};

// The vector converts to the span that ReadCommandLine takes and outlives the call; the outcome
// owns its strings.
std::optional<CommandLineOutcome> Read(std::vector<const char*> arguments) {
  return ReadCommandLine(kProgram, arguments);
}

TEST(ReadCommandLineTest, NoArgumentsRunsTheProgram) {
  EXPECT_FALSE(Read({}).has_value());
}

TEST(ReadCommandLineTest, HelpAndVersionGoToStandardOutput) {
  const auto help = Read({"--help"});
  ASSERT_TRUE(help.has_value());
  EXPECT_EQ(help->status, 0);
  EXPECT_EQ(help->out, UsageText(kProgram));
  EXPECT_EQ(help->err, "");

  const auto version = Read({"--version"});
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->status, 0);
  EXPECT_EQ(version->out, VersionText("tally"));
  EXPECT_TRUE(std::regex_match(version->out, std::regex("tally [0-9.]+\n")))
      << version->out;
  EXPECT_EQ(version->err, "");
}

TEST(ReadCommandLineTest, AnythingElseIsAUsageError) {
  // Options match as whole words in exact case, so "-hV", "--HELP" and "--help=" are refused like
  // a file name. In the pairs, a known first option shifts the blame to the second argument.
  const std::pair<std::vector<const char*>, std::string> cases[] = {
      {{"night.prn"}, "night.prn"},
      {{"-H"}, "-H"},
      {{"-hV"}, "-hV"},
      {{"--HELP"}, "--HELP"},
      {{"--help="}, "--help="},
      {{""}, ""},
      {{"--"}, "--"},
      {{"--help", "--version"}, "--version"},
      {{"--version", "x"}, "x"},
      {{"x", "--help"}, "x"},
  };
  for (const auto& [arguments, offending] : cases) {
    const auto outcome = Read(arguments);
    ASSERT_TRUE(outcome.has_value()) << offending;
    EXPECT_EQ(outcome->status, kExitUsage) << offending;
    EXPECT_EQ(outcome->out, "") << offending;
    EXPECT_EQ(outcome->err, "tally: unexpected argument '" + offending + "'\n" +
                                UsageText(kProgram))
        << offending;
  }
}

TEST(UsageTextTest, NamesTheOptionsAndTheManualPage) {
  const std::string usage = UsageText(kProgram);
  EXPECT_TRUE(usage.starts_with("Usage: tally [--help | --version]\n"));
  EXPECT_NE(usage.find("Counts things.\n"), std::string::npos);
  EXPECT_NE(usage.find("man tally\n"), std::string::npos);
  EXPECT_TRUE(usage.ends_with("\n"));
  // Fits a terminal of 80 columns.
  std::size_t start = 0;
  // Only text closed by a line end is measured, so the check above for a final "\n" makes sure
  // that the last line counts too. The length leaves out the line end.
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
  }
}

}  // namespace
}  // namespace common
