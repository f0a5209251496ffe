/*
 * Tests the shared frame of the tools: option reading, the turning of exceptions into messages and
 * statuses, and InputFile. The option and failure tests walk tables of cases, while the file tests
 * work on real files in a ScopedTempDir. Some cases raise real signals, which need
 * InstallSignalHandlers first, since their default action would end the test program.
 */
#include "cli/tool.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <new>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "base/signal_flags.h"
#include "base/system_calls.h"
#include "cli/tool_files.h"
#include "testing/scoped_temp_dir.h"
#include "testing/tool_message_of.h"

namespace common {
namespace {

TEST(ToolOptionsTest, HelpWinsOverVersionAndOperandsAreTheRest) {
  // The code 256 lies above every letter's, so it cannot be taken for a short option. The closing
  // zero entry is left out because ReadToolOptions adds it.
  const option longs[] = {{"value", required_argument, nullptr, 256}};
  struct Case {
    std::vector<std::string> arguments;
    Asked asked;
    std::vector<std::string> operands;
    std::string taken;  // "code=value;" for each option taken
  };
  // In the first case 'x' has the code 120 and its value in the same word, giving "120=1;"
  // although an operand stands before it. In the second, "--val" is accepted as a unique beginning
  // of "--value", and "--" ends the options, so that "-V" is an operand and does not ask for the
  // version.
  const Case cases[] = {
      {{"a", "-x1", "b"}, Asked::kWork, {"a", "b"}, "120=1;"},
      {{"--val=2", "--", "-V"}, Asked::kWork, {"-V"}, "256=2;"},
      {{"-V", "x"}, Asked::kVersion, {"x"}, ""},
      {{"--version", "-h"}, Asked::kHelp, {}, ""},
      {{"--help", "-V"}, Asked::kHelp, {}, ""},
  };
  for (const Case& c : cases) {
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
  // Each expected text begins with "note", which the run writes before it fails: a failure must
  // add to standard error, not replace it.
  const Case cases[] = {
      {[] {}, 0, "note\n"},
      {[] { throw UsageFailure("bad"); }, 2,
       "note\ntool: bad\nTry 'tool --help' for more information.\n"},
      {[] { throw Failure("f: gone"); }, 2, "note\ntool: f: gone\n"},
      {[] { throw RunError(ErrorKind::kDiskFull, "bank", ENOSPC); }, 2,
       "note\ntool: bank not written: Disk full\n"},
      {[] { throw Interrupted(SIGTERM); }, 128 + SIGTERM,
       "note\ntool: interrupted\n"},
      {[] { throw std::bad_alloc(); }, 2, "note\ntool: Out of memory\n"},
      // A signal noted as the work ends, after its last file operation.
      {[] {
         // The lambda returns normally here; it is the check for a signal behind `run` in RunTool
         // that ends the run, with 128 plus the signal's number.
         InstallSignalHandlers();
         std::raise(SIGHUP);
       },
       128 + SIGHUP, "note\ntool: interrupted\n"},
  };
  for (const Case& c : cases) {
    const CommandLineOutcome outcome = RunTool(
        "tool",
        [&](CommandLineOutcome& output) {
          output.out = "text";
          output.err = "note\n";
          c.fail();
        },
        " not written");
    EXPECT_EQ(outcome.status, c.status) << c.err;
    EXPECT_EQ(outcome.err, c.err);
    // What a failed run had made for standard output is not shown.
    EXPECT_EQ(outcome.out, c.status == 0 ? "text" : "") << c.err;
  }
}

TEST(ToolTextTest, AnErrorNamesItsFilesAndItsCause) {
  const struct {
    RunError error;
    std::string text;
  } cases[] = {
      {RunError(ErrorKind::kDiskFull, "bank", ENOSPC),
       "bank not written: Disk full"},
      {RunError(ErrorKind::kDeviceIoError,
                std::vector<std::string>{"page.html", "rep\033"}, EIO),
       "page.html and 'rep'$'\\033' not written: Device I/O error"},
      // A tool's own read: the system's words, and nothing of writing.
      {RunError::InSystemWords(ENOENT, "f.csv"),
       "f.csv: No such file or directory"},
      {RunError(ErrorKind::kOverflow), "Overflow"},
  };
  for (const auto& c : cases) {
    // No function for the names is passed, so the files appear under the names the error carries,
    // made safe to print where needed: the escape byte in "rep\033" comes out as quoted octal.
    EXPECT_EQ(ToolText(c.error, " not written"), c.text);
  }
}

// The shared file code knows the path a name was found at; the tool shows
// the name the operator gave.
TEST(RunToolTest, AFileIsShownByTheNameItWasGiven) {
  const ScopedTempDir dir;
  ScopedTempDir::WriteFile("ar3000.frr", "");
  const CommandLineOutcome outcome = RunTool(
      "tool",
      [](CommandLineOutcome&) {
        // The file has to be found inside the run, because RunTool empties the table of names as
        // it starts.
        const ToolFile file = FindToolFile("AR3000.FRR");
        ASSERT_EQ(file.path, "ar3000.frr");
        // The error carries only the path, in small letters; the capitals in the message below can
        // come only from the table.
        throw RunError(ErrorKind::kDiskFull, file.path, ENOSPC);
      },
      " not written");
  EXPECT_EQ(outcome.err, "tool: AR3000.FRR not written: Disk full\n");
}

TEST(InputFileTest, ReadsAWholeFileAndNamesWhatFails) {
  const ScopedTempDir dir;
  std::string bytes(200000, 'x');
  // Zero bytes throughout the data show that the read goes by length and does not stop at a
  // terminator.
  for (std::size_t i = 0; i < bytes.size(); i += 7) bytes[i] = '\0';
  ScopedTempDir::WriteFile("big", bytes);
  EXPECT_EQ(InputFile(OpenRetrying("big", O_RDONLY), "big").ReadToEnd(), bytes);
  // The limit itself is read; a byte more is not.
  ScopedTempDir::WriteFile("limit", std::string(kWholeFileLimit, 'y'));
  EXPECT_EQ(
      InputFile(OpenRetrying("limit", O_RDONLY), "limit").ReadToEnd().size(),
      kWholeFileLimit);
  // The name holds an escape byte, so this case also checks that the message quotes it and does
  // not send it to the terminal.
  ScopedTempDir::WriteFile("past\033[2J",
                           std::string(kWholeFileLimit + 1, 'y'));
  try {
    InputFile(OpenRetrying("past\033[2J", O_RDONLY), "past\033[2J").ReadToEnd();
    ADD_FAILURE() << "read past the limit";
  } catch (const Failure& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "'past'$'\\033''[2J': larger than 4 MiB");
  }
  // The two fail at different points: "missing" in the constructor, from the errno of its open,
  // and "." only in ReadToEnd, since a folder opens for reading but cannot be read.
  for (const char* name : {"missing", "."}) {
    EXPECT_EQ(
        ToolMessageOf(
            [&] { InputFile(OpenRetrying(name, O_RDONLY), name).ReadToEnd(); }),
        std::string(name) + (*name == '.' ? ": Is a directory"
                                          : ": No such file or directory"));
  }
  // Standard input stays open when its InputFile goes.
  const bool input_open = fcntl(STDIN_FILENO, F_GETFD) != -1;
  { const InputFile input(STDIN_FILENO, "-"); }
  // Compared with the state before, not with "open", so the test also holds when it is started
  // without standard input.
  EXPECT_EQ(fcntl(STDIN_FILENO, F_GETFD) != -1, input_open);
}

TEST(InputFileTest, ASignalNotedAsTheInputEndsInterruptsTheRead) {
  const ScopedTempDir dir;
  ScopedTempDir::WriteFile("short", "abc");
  InstallSignalHandlers();
  // The signal is noted before the read begins, so no read is cut short by it; ReadToEnd has to
  // look for it by itself, even on a file of three bytes.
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
