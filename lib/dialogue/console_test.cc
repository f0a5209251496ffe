/*
 * Runs a Console on scripted input and compares what it returns, what the plain output shows and
 * what input is left. Prompts, key reads, cursor range, wrapping and the end of input are covered
 * this way. The last tests send real signals to the test process and check at which operation the
 * console takes them.
 */
#include "dialogue/console.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "base/output_target.h"
#include "base/run_error.h"
#include "base/signal_flags.h"
#include "dialogue/error_report.h"
#include "testing/screen_row.h"
#include "testing/scripted_console.h"

namespace common {
namespace {

std::string Blanks(int count) { return std::string(count, ' '); }

TEST(ConsoleTest, ScriptedAnswersAreEchoedAndKeysAreNot) {
  // Two answer lines, the single key y, then the line "5". ReadKey must take only the y, or the
  // number prompt would get the wrong line.
  ScriptedConsole scripted("test\nrep\ny5\n");
  Console& console = scripted.console();
  EXPECT_EQ(console.AskText("File to sort"), "test");
  EXPECT_EQ(console.AskText("Output filename "), "rep");
  PrintText(console, "Use the list (Y/N) ", AfterItem::kStay);
  EXPECT_EQ(console.ReadKey(), "y");
  // The key is not echoed, so the cursor is still behind the question and this only ends its row.
  PrintText(console, "", AfterItem::kEndLine);
  EXPECT_EQ(console.AskWholeNumber("Minimum hits"), 5);
  EXPECT_EQ(scripted.Transcript(),
            "File to sort? test\n"
            "Output filename ? rep\n"
            "Use the list (Y/N) \n"
            "Minimum hits? 5\n");
  EXPECT_EQ(scripted.RemainingInput(), "");
}

// The input may start with a rejected line; value is what the prompt returns in the end, and
// transcript covers all the rounds.
struct TextCase {
  std::string input;
  std::string value;
  std::string transcript;
};

TEST(ConsoleTest, AskTextAcceptsOrRedoes) {
  // The carriage return of "abc\r\n" is neither echoed nor returned, and a last line without a
  // line end still counts as an answer. For "a,b" the empty row comes from two line ends: one
  // closes the answer, the other begins the redo.
  const std::vector<TextCase> cases = {
      {"\n", "", "Name? \n"},
      {"  abc  \n", "abc", "Name?   abc  \n"},
      {"\"a,b\"\n", "a,b", "Name? \"a,b\"\n"},
      {"abc\r\n", "abc", "Name? abc\n"},
      {"last line", "last line", "Name? last line\n"},
      {"a,b\nok\n", "ok", "Name? a,b\n\nRedo from start\nName? ok\n"},
  };
  for (const TextCase& c : cases) {
    ScriptedConsole scripted(c.input);
    EXPECT_EQ(scripted.console().AskText("Name"), c.value) << c.input;
    EXPECT_EQ(scripted.Transcript(), c.transcript) << c.input;
  }
}

struct NumberCase {
  std::string input;
  int16_t value;
  std::string transcript;
};

TEST(ConsoleTest, AskWholeNumberAcceptsOrRedoes) {
  // The overflow case shows the full order: the answer's line end, a further one, "Overflow",
  // "Redo from start", and the prompt again. A rejected answer such as 12x goes straight to "Redo
  // from start".
  const std::vector<NumberCase> cases = {
      {"\n", 0, "N? \n"},
      {"2.5\n", 2, "N? 2.5\n"},
      {"3.5\n", 4, "N? 3.5\n"},
      {"-32768\n", -32768, "N? -32768\n"},
      {"1 2\n", 12, "N? 1 2\n"},
      {"12x\n7\n", 7, "N? 12x\n\nRedo from start\nN? 7\n"},
      {"abc\n7\n", 7, "N? abc\n\nRedo from start\nN? 7\n"},
      {"40000\n7\n", 7, "N? 40000\n\nOverflow\nRedo from start\nN? 7\n"},
      {"1.5%\n7\n", 7, "N? 1.5%\n\nType mismatch\nRedo from start\nN? 7\n"},
  };
  for (const NumberCase& c : cases) {
    ScriptedConsole scripted(c.input);
    EXPECT_EQ(scripted.console().AskWholeNumber("N"), c.value) << c.input;
    EXPECT_EQ(scripted.Transcript(), c.transcript) << c.input;
  }
}

TEST(ConsoleTest, PromptThatFillsTheRowLeavesNoEmptyRow) {
  // With "? " the prompt has exactly 80 bytes and leaves the wrap pending at the end of row 1.
  const std::string prompt(78, 'p');
  {
    ScriptedConsole scripted("\n");
    Console& console = scripted.console();
    console.AskText(prompt);
    // The line end of the empty answer uses up the pending wrap: the cursor is on row 2, not row
    // 3.
    EXPECT_EQ(console.screen().row(), 2);
    EXPECT_EQ(scripted.Transcript(), prompt + "? \n");
  }
  {
    ScriptedConsole scripted("abc\n");
    Console& console = scripted.console();
    console.AskText(prompt);
    // The first answer byte carries out the wrap, so the answer fills row 2 from column 1 and its
    // line end leads to row 3.
    EXPECT_EQ(RowText(console.screen(), 2), "abc" + Blanks(77));
    EXPECT_EQ(console.screen().row(), 3);
    EXPECT_EQ(scripted.Transcript(), prompt + "? \nabc\n");
  }
}

TEST(ConsoleTest, AnswersKeepAtMost255Bytes) {
  // The 45 bytes beyond the limit are dropped up to the line end; if they stayed, the second
  // prompt would return them instead of "next".
  ScriptedConsole scripted(std::string(300, 'a') + "\nnext\n");
  Console& console = scripted.console();
  EXPECT_EQ(console.AskText("Long"), std::string(255, 'a'));
  EXPECT_EQ(console.AskText("Then"), "next");
}

TEST(ConsoleTest, InputThatEndsIsInputPastEndOfFile) {
  {
    ScriptedConsole scripted("");
    // Caught by hand because the kind of the error is checked too, which EXPECT_THROW cannot do.
    try {
      scripted.console().AskText("Name");
      FAIL() << "no error";
    } catch (const RunError& error) {
      EXPECT_EQ(error.kind(), ErrorKind::kInputPastEndOfFile);
    }
  }
  {
    ScriptedConsole scripted("a");
    EXPECT_EQ(scripted.console().ReadKey(), "a");
    EXPECT_THROW(scripted.console().ReadKey(), RunError);
  }
}

TEST(ConsoleTest, ReadKeyTakesExactlyOneByte) {
  // The length is given because the text starts with a zero byte, where a plain C string would
  // end.
  ScriptedConsole scripted(std::string("\0Hq\n", 4));
  Console& console = scripted.console();
  EXPECT_EQ(console.ReadKey(), std::string(1, '\0'));
  EXPECT_EQ(console.ReadKey(), "H");
  // Two reads used two bytes; the line end behind q is not swallowed as it would be for an answer.
  EXPECT_EQ(scripted.RemainingInput(), "q\n");
  EXPECT_EQ(scripted.Transcript(), "");
}

TEST(ConsoleTest, PlaceCursorChecksTheRange) {
  ScriptedConsole scripted("");
  Console& console = scripted.console();
  // One step outside each of the four edges, then both values negative.
  for (auto [row, column] : std::vector<std::pair<int, int>>{
           {0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, -1}}) {
    try {
      console.PlaceCursor(row, column);
      // Unlike FAIL, this does not leave the test, so the remaining positions are still tried.
      ADD_FAILURE() << row << "," << column << " accepted";
    } catch (const RunError& error) {
      EXPECT_EQ(error.kind(), ErrorKind::kIllegalFunctionCall);
    }
  }
  // The bottom right corner is the last position allowed.
  console.PlaceCursor(25, 80);
  EXPECT_EQ(console.screen().row(), 25);
  EXPECT_EQ(console.screen().column(), 80);
}

TEST(ConsoleTest, PlainTextOfPlacementsClearsAndWraps) {
  ScriptedConsole scripted("");
  Console& console = scripted.console();
  console.ClearScreen();  // nothing on the line yet: no new line
  for (int count = 1; count <= 3; ++count) {
    // Column 5 puts four blanks before the text, and each round goes over the same row.
    console.PlaceCursor(1, 5);
    PrintText(console, "Line " + std::to_string(count), AfterItem::kStay);
  }
  console.PlaceCursor(3, 3);
  // From column 3 only 78 columns are left, so the 80 characters move to a new row.
  PrintText(console, std::string(80, 'x'), AfterItem::kEndLine);
  // One byte more than a row holds: 80 fill it and the last y wraps.
  PrintText(console, std::string(81, 'y'), AfterItem::kStay);
  console.ClearScreen();
  console.ClearScreen();
  // Code page bytes come out as UTF-8: 01, B0 and 7F become U+263A, U+2591 and U+2302.
  PrintText(console, "\x01\xb0\x7f", AfterItem::kStay);
  EXPECT_EQ(scripted.Transcript(),
            "\r    Line 3"  // rewritten in place: only the last state
            "\n  "          // another row, then blanks up to the column
            "\n" +          // the fit test: 80 characters start a new line
                std::string(80, 'x') +
                "\n" + std::string(80, 'y') +
                "\ny"
                "\n"  // a clear after text; the second one adds nothing
                "\u263a\u2591\u2302");
}

TEST(ConsoleTest, PendingSignalStopsTheNextOperation) {
  // Needed before any raise: by default SIGTERM would end the test process.
  InstallSignalHandlers();
  ScriptedConsole scripted("abc\n");
  Console& console = scripted.console();
  std::raise(SIGTERM);
  try {
    PrintText(console, "x", AfterItem::kStay);
    FAIL() << "not interrupted";
  } catch (const Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal_number(), SIGTERM);
    // raise marks the signal as sent by a process, which sets it apart from a typed Ctrl-C.
    EXPECT_FALSE(interrupted.at_keyboard());
  }
  // Throwing has used up the signal, so the next operation would go ahead.
  EXPECT_EQ(PendingSignal(), 0);
  // A signal noted before a prompt stops it before anything is read.
  std::raise(SIGINT);
  try {
    console.AskText("Name");
    FAIL() << "not interrupted";
  } catch (const Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal_number(), SIGINT);
    EXPECT_FALSE(interrupted.at_keyboard());
  }
  EXPECT_EQ(scripted.RemainingInput(), "abc\n");
}

// SIGINT as the terminal sends it for Ctrl-C.
void TypeCtrlC() {
  siginfo_t info{};
  info.si_signo = SIGINT;
  // This code marks a signal as coming from the kernel. The raw system call is used because
  // sigqueue would fill in a code of its own; Linux accepts this one only when a process signals
  // itself.
  info.si_code = SI_KERNEL;
  ASSERT_EQ(syscall(SYS_rt_sigqueueinfo, getpid(), SIGINT, &info), 0);
}

// Ctrl-C while the program works: taken at the next placement, clear, read
// or file operation, never inside a line of texts; the error report shows
// "*Break*" behind that line and waits for a key.
TEST(ConsoleTest, CtrlCWhileWorkingBreaksBehindTheTextsWritten) {
  InstallSignalHandlers();
  // The k answers the error report's wait for a key; the z must be left over.
  ScriptedConsole scripted("kz");
  const int status =
      RunProgram("logtally", scripted.console(), true, [&scripted] {
        Console& console = scripted.console();
        console.PlaceCursor(1, 50);
        // Sent after the placement, so both prints below run with the signal pending and still
        // finish their line.
        TypeCtrlC();
        PrintText(console, "Processing line ", AfterItem::kStay);
        PrintNumber(console, 12, AfterItem::kStay);
        // The first operation that takes a typed Ctrl-C; it throws, and the failure below is not
        // reached.
        console.PlaceCursor(1, 50);
        ADD_FAILURE() << "not interrupted";
      });
  // 128 plus 2, the number of SIGINT.
  EXPECT_EQ(status, 130);
  // Column 50 gives the 49 blanks. The number brings a blank on either side, hence two before 12
  // and one before "*Break*".
  EXPECT_EQ(scripted.Transcript(),
            "\r" + Blanks(49) +
                "Processing line  12 *Break*\nHit any key to return to "
                "system\n");
  EXPECT_EQ(scripted.RemainingInput(), "z");
}

}  // namespace
}  // namespace common
