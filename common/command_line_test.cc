/*
 * Tests the two ways a command line is read, the strict one of a dialogue program and the getopt
 * style of a tool, and then how a tool's errors and its input file end a run. Most cases are rows
 * of a table compared with the exact text and status, so a change of wording in the reports shows
 * up here. The last tests use real descriptors and a real signal in the test process.
 */
#include "common/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include "common/run_error.h"
#include "common/signal_flags.h"
#include "common/system_calls.h"
#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

constexpr ProgramInfo kProgram = {.name = "tally",
                                  .summary = "Counts things.\n"};

// The arguments are those behind the program name, so an empty list is a run without arguments.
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
  // regex_match has to cover the whole text, so nothing may follow the number but a single line
  // end.
  EXPECT_TRUE(std::regex_match(version->out, std::regex("tally [0-9.]+\n")))
      << version->out;
  EXPECT_EQ(version->err, "");
}

TEST(ReadCommandLineTest, AnythingElseIsAUsageError) {
  // An option counts only when it stands alone and is spelled exactly. With "--help --version" the
  // first argument would be fine by itself, so the second is the one named; with "x --help" it is
  // the first.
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
  // `end` is the position of the line end, so end - start is the line's length without it, and the
  // last column of the terminal stays free.
  for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
  }
}

TEST(ToolOptionsTest, HelpWinsOverVersionAndOperandsAreTheRest) {
  // 256 lies beyond every single-byte option letter, so the long option cannot be confused with
  // one such as 'x', which is 120.
  const option longs[] = {{"value", required_argument, nullptr, 256}};
  struct Case {
    std::vector<std::string> arguments;
    Asked asked;
    std::vector<std::string> operands;
    std::string taken;  // "code=value;" for each option taken
  };
  // "-x1" carries its value in the same argument and arrives as 120 with "1". "--val" is accepted
  // as an unambiguous beginning of "--value". Behind "--" even "-V" is an operand. Help wins over
  // version in either order.
  const Case cases[] = {
      {{"a", "-x1", "b"}, Asked::kWork, {"a", "b"}, "120=1;"},
      {{"--val=2", "--", "-V"}, Asked::kWork, {"-V"}, "256=2;"},
      {{"-V", "x"}, Asked::kVersion, {"x"}, ""},
      {{"--version", "-h"}, Asked::kHelp, {}, ""},
      {{"--help", "-V"}, Asked::kHelp, {}, ""},
  };
  for (const Case& c : cases) {
    // Starts at the lowest value because ReadToolOptions only raises it; a row without -h or -V
    // must leave it at kWork.
    Asked asked = Asked::kWork;
    std::string taken;
    const auto operands =
        ReadToolOptions(c.arguments, "x:", longs, asked,
                        [&](int option, const std::string& value) {
                          taken += std::to_string(option) + "=" + value + ";";
                        });
    const std::string line = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(asked, c.asked) << line;
    EXPECT_EQ(operands, c.operands) << line;
    EXPECT_EQ(taken, c.taken) << line;
  }
}

TEST(RunToolTest, EachFailureBecomesOneLineAndAStatus) {
  struct Case {
    std::function<void()> fail;
    int status;
    std::string err;
  };
  // Only the UsageFailure gets the line that points to --help, and only the RunError is preceded
  // by the subject. A SIGTERM, number 15, gives status 143.
  const Case cases[] = {
      {[] {}, 0, "note\n"},
      {[] { throw UsageFailure("bad"); }, 2,
       "note\ntool: bad\nTry 'tool --help' for more information.\n"},
      {[] { throw Failure("f: gone"); }, 2, "note\ntool: f: gone\n"},
      {[] { throw RunError(ErrorKind::kDiskFull); }, 2,
       "note\ntool: bank not written: Disk full\n"},
      {[] { throw Interrupted(SIGTERM); }, 128 + SIGTERM,
       "note\ntool: interrupted\n"},
  };
  for (const Case& c : cases) {
    // Both outputs and the subject are set before the failure, so each row shows what survives it:
    // the note on standard error stays and the error's line comes behind it.
    const CommandLineOutcome outcome =
        RunTool("tool", [&](CommandLineOutcome& output, std::string& subject) {
          output.out = "text";
          output.err = "note\n";
          subject = "bank not written";
          c.fail();
        });
    EXPECT_EQ(outcome.status, c.status) << c.err;
    EXPECT_EQ(outcome.err, c.err);
    // What a failed run had made for standard output is not shown.
    EXPECT_EQ(outcome.out, c.status == 0 ? "text" : "") << c.err;
  }
}

TEST(InputFileTest, ReadsAWholeFileAndNamesWhatFails) {
  const ScopedTempDir dir;
  std::string bytes(200000, 'x');
  // A zero at every seventh byte would cut the result short if the content were handled as a C
  // string anywhere on the way.
  for (std::size_t i = 0; i < bytes.size(); i += 7) bytes[i] = '\0';
  ScopedTempDir::WriteFile("big", bytes);
  EXPECT_EQ(InputFile(OpenRetrying("big", O_RDONLY), "big").ReadToEnd(), bytes);
  // The two names fail at different steps: "missing" cannot be opened at all, while "." opens for
  // reading and gives its error only when it is read.
  for (const char* name : {"missing", "."}) {
    try {
      InputFile(OpenRetrying(name, O_RDONLY), name).ReadToEnd();
      ADD_FAILURE() << name << " was read";
    } catch (const Failure& failure) {
      EXPECT_EQ(
          std::string(failure.what()),
          std::string(name) + (*name == '.' ? ": Is a directory"
                                            : ": No such file or directory"));
    }
  }
  // Standard input stays open when its InputFile goes.
  const bool input_open = fcntl(STDIN_FILENO, F_GETFD) != -1;
  { const InputFile input(STDIN_FILENO, "-"); }
  // Compared with the state before, not with "open", so the test also holds when it is run with
  // standard input closed.
  EXPECT_EQ(fcntl(STDIN_FILENO, F_GETFD) != -1, input_open);
}

TEST(InputFileTest, ASignalNotedAsTheInputEndsInterruptsTheRead) {
  const ScopedTempDir dir;
  ScopedTempDir::WriteFile("short", "abc");
  // Has to come before the raise: without a handler SIGTERM would end the test process. The
  // handler has run by the time raise returns, so the signal is already noted when the read begins
  // and no read is cut off with EINTR.
  InstallSignalHandlers();
  std::raise(SIGTERM);
  try {
    InputFile(OpenRetrying("short", O_RDONLY), "short").ReadToEnd();
    ADD_FAILURE() << "read to the end";
  } catch (const Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal_number(), SIGTERM);
  }
}

}  // namespace
}  // namespace common
