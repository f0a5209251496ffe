/*
 * Runs RunProgram with short main sequences that print, open files or throw, and checks what comes
 * back: the exit status, the screen text and the input left unread. RunReported runs each sequence
 * on a scripted console and gathers the results into an Outcome. Sequences that write out.txt
 * release the file handle, so the bytes reach the disk only if the run's own closing writes them
 * out. The tests read the file back afterwards, and TearDown checks that it is no longer open.
 */
#include "common/error_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <regex>
#include <string>

#include "common/console.h"
#include "common/open_files.h"
#include "common/output_target.h"
#include "common/run_error.h"
#include "common/scoped_temp_dir.h"
#include "common/text_file.h"

namespace common {
namespace {

struct Outcome {
  int status;
  std::string transcript;
  std::string remaining_input;
};

// The transcript is taken after RunProgram returns, so it includes the report and whatever Finish
// writes. The input is scripted in either case; `interactive` only decides whether the run waits
// for a key at its end.
Outcome RunReported(const std::function<void(Console&)>& sequence,
                    std::string_view module = "logtally",
                    bool interactive = false, std::string input = "") {
  ScriptedConsole scripted(std::move(input));
  Console& console = scripted.console();
  const int status =
      RunProgram(module, console, interactive, [&] { sequence(console); });
  return {status, scripted.Transcript(), scripted.RemainingInput()};
}

class ErrorReportTest : public ::testing::Test {
 protected:
  // Runs after each test body, while dir_ still exists.
  void TearDown() override { EXPECT_FALSE(IsFileOpen("out.txt")); }
  ScopedTempDir dir_;
};

TEST_F(ErrorReportTest, ARunErrorIsReportedAndTheFilesAreWrittenOut) {
  std::source_location where;
  // The location is copied out through the reference and also passed to the error, so the expected
  // address can be computed instead of written down.
  const Outcome outcome = RunReported([&where](Console& console) {
    PrintText(console, "before", AfterItem::kStay);
    auto file = TextFile::Open("out.txt", TextFile::Mode::kWrite);
    file->WriteBytes("kept");
    file.release();  // left open, as a program does when it fails
    where = std::source_location::current();
    throw RunError(ErrorKind::kFileNotFound, where);
  });
  EXPECT_EQ(outcome.status, kExitError);
  // The report starts with a line end, which here finishes the line that "before" left open.
  EXPECT_EQ(outcome.transcript,
            "before\nFile not found in module logtally at "
            "address " +
                LocationCode(where) + "\n");
  EXPECT_EQ(ScopedTempDir::ReadFile("out.txt"), "kept");
}

TEST_F(ErrorReportTest, TheModuleNameIsPaddedToEight) {
  const Outcome outcome = RunReported(
      [](Console&) { throw RunError(ErrorKind::kBadRecordNumber); }, "chan");
  // "chan" has four characters and gets four blanks; with the blank before "at" that makes five.
  // The address depends on where the throw stands, so only its form is checked.
  EXPECT_TRUE(std::regex_match(
      outcome.transcript,
      std::regex("\nBad record number in module chan     at address "
                 "[0-9A-F]{4}:[0-9A-F]{4}\n")))
      << outcome.transcript;
}

TEST_F(ErrorReportTest, ANormalEndClosesEveryFile) {
  const Outcome outcome = RunReported([](Console& console) {
    PrintText(console, "done", AfterItem::kEndLine);
    auto file = TextFile::Open("out.txt", TextFile::Mode::kWrite);
    PrintText(*file, "line", AfterItem::kEndLine);
    file.release();
  });
  EXPECT_EQ(outcome.status, kExitOk);
  EXPECT_EQ(outcome.transcript, "done\n");
  // A line end in a text file is CR LF, while the transcript above has LF alone.
  EXPECT_EQ(ScopedTempDir::ReadFile("out.txt"), "line\r\n");
}

TEST_F(ErrorReportTest, AFailingCloseAtTheEndIsReported) {
  const Outcome outcome = RunReported([](Console&) {
    // /dev/full refuses every write for lack of space. The error has to wait for the close at the
    // end: if WriteBytes raised it, out.txt would never be opened.
    TextFile::Open("/dev/full", TextFile::Mode::kWrite)
        .release()
        ->WriteBytes("x");
    TextFile::Open("out.txt", TextFile::Mode::kWrite)
        .release()
        ->WriteBytes("after");
  });
  EXPECT_EQ(outcome.status, kExitError);
  EXPECT_TRUE(
      std::regex_match(outcome.transcript,
                       std::regex("\nDisk full in module logtally at address "
                                  "[0-9A-F]{4}:[0-9A-F]{4}\n")))
      << outcome.transcript;
  EXPECT_EQ(ScopedTempDir::ReadFile("out.txt"), "after")
      << "the files behind the failing one are still written out";
}

TEST_F(ErrorReportTest, AtATerminalTheReportWaitsForAKey) {
  const Outcome outcome = RunReported(
      [](Console& console) {
        PrintText(console, "x", AfterItem::kEndLine);
        throw RunError(ErrorKind::kDiskFull);
      },
      "logtally", true, "kz");
  EXPECT_EQ(outcome.status, kExitError);
  // The first blank line comes from the report's leading line end after the finished "x" line, the
  // second from the line end before the key prompt.
  EXPECT_TRUE(std::regex_match(
      outcome.transcript,
      std::regex("x\n\nDisk full in module logtally at address "
                 "[0-9A-F]{4}:[0-9A-F]{4}\n\nHit any key to return to "
                 "system\n")))
      << outcome.transcript;
  EXPECT_EQ(outcome.remaining_input, "z") << "one key taken";
}

// WaitForAnyKey takes the end of the input as an answer and does not throw, so a run without input
// cannot hang here.
TEST_F(ErrorReportTest, TheWaitEndsWhenTheInputHasEnded) {
  const Outcome outcome =
      RunReported([](Console&) { throw RunError(ErrorKind::kDiskFull); },
                  "logtally", true, "");
  EXPECT_EQ(outcome.status, kExitError);
  EXPECT_NE(outcome.transcript.find("Hit any key to return to system"),
            std::string::npos);
}

TEST_F(ErrorReportTest, NoMemoryLeftIsReported) {
  const Outcome outcome = RunReported([](Console&) { throw std::bad_alloc(); });
  EXPECT_EQ(outcome.status, kExitError);
  // std::bad_alloc carries no location; RunProgram makes the RunError itself, so the test compares
  // only the text before the address. Position 0 means that nothing was shown earlier.
  EXPECT_EQ(outcome.transcript.find("\nOut of memory in module logtally at "),
            0u)
      << outcome.transcript;
}

TEST_F(ErrorReportTest, ASignalEndsWithItsStatusAndWithoutAReport) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    const Outcome outcome = RunReported(
        [signal_number](Console&) {
          TextFile::Open("out.txt", TextFile::Mode::kWrite)
              .release()
              ->WriteBytes("partial");
          throw Interrupted(signal_number);
        },
        "logtally", true, "k");
    // SIGINT gives 130, SIGTERM 143 and SIGHUP 129. None was typed at the keyboard here, so the
    // key wait is skipped even though the run is interactive.
    EXPECT_EQ(outcome.status, 128 + signal_number);
    EXPECT_EQ(outcome.transcript, "");
    EXPECT_EQ(outcome.remaining_input, "k") << "no wait for a key";
    EXPECT_EQ(ScopedTempDir::ReadFile("out.txt"), "partial");
  }
}

// Ctrl-C typed while the console reads: it has shown "*Break*" already.
TEST_F(ErrorReportTest, CtrlCAtAPromptEndsWith130AfterTheKey) {
  const auto typed_ctrl_c = [](Console& console) {
    TextFile::Open("out.txt", TextFile::Mode::kWrite)
        .release()
        ->WriteBytes("partial");
    PrintText(console, "Name? ab*Break*", AfterItem::kStay);
    throw Interrupted(SIGINT, /*at_keyboard=*/true);
  };
  const Outcome at_terminal = RunReported(typed_ctrl_c, "logtally", true, "kz");
  EXPECT_EQ(at_terminal.status, 130);
  EXPECT_EQ(at_terminal.transcript,
            "Name? ab*Break*\nHit any key to return to system\n");
  EXPECT_EQ(at_terminal.remaining_input, "z");
  EXPECT_EQ(ScopedTempDir::ReadFile("out.txt"), "partial");

  // The same break without a terminal: no key prompt and no wait, so both input bytes stay unread.
  const Outcome redirected = RunReported(typed_ctrl_c, "logtally", false, "kz");
  EXPECT_EQ(redirected.status, 130);
  EXPECT_EQ(redirected.transcript, "Name? ab*Break*");
  EXPECT_EQ(redirected.remaining_input, "kz");
}

}  // namespace
}  // namespace common
