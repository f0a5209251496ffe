// The console: prompts, one-key reads and screen output of both programs.
//
// The console owns the screen model and what is shown of it: it writes
// output and prompts, runs the answer loop (edits an answer from the
// keyboard's keys, line_editor.h, echoes it key by key, answer_echo.h, and
// rings the bell for a refused key) and shows a line that came whole from a
// stream as if it was typed.  The keyboard (keyboard.h) only reads; it is
// given the console's repaint for the stops and size changes it meets while
// it waits.
//
// Prompt rules (AskText, AskWholeNumber):
//   1. the prompt text is printed from the cursor, then "?" and a blank;
//   2. one answer line is read at the cursor with echo (at most 255 bytes,
//      Enter ends it) and a line end is written;
//   3. the answer is parsed (answer_parse.h); a rejected answer writes a
//      line end, "Redo from start" and a line end and the prompt is asked
//      again ("Overflow" and "Type mismatch" are shown first, each after a
//      line end).
// ReadKey waits for one key and shows nothing; it passes over keys that a PC
// keyboard does not have and rings the bell for a character outside the
// code page.  A key that the PC keyboard gives as two bytes (cursor and
// function keys) returns the byte 0 and the next ReadKey returns the second
// byte without waiting; an answer line never sees that second byte.
//
// Ctrl-C while an answer or key is read (and a SIGINT while the keyboard
// waits) shows the screen and throws Interrupted(SIGINT) typed at the
// keyboard with the cursor right behind the answer, where the error
// report shows "*Break*" (ShowBreak).  A signal (SIGINT, SIGTERM, SIGHUP)
// that arrives at any other moment is noticed at the next console or file
// operation and also throws Interrupted; so is Ctrl-C, still as typed at the
// keyboard, though not between the texts written one after another (it
// waits for the next cursor placement, clear, read or file operation, so
// "*Break*" never cuts a line of output).  Every console operation also takes a
// pending Ctrl-Z (the program stops) and repaints the screen after a stop or a
// size change.
#ifndef DIALOGUE_CONSOLE_H_
#define DIALOGUE_CONSOLE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/output_target.h"
#include "base/source_location.h"
#include "dialogue/keyboard.h"
#include "dialogue/screen.h"

namespace common {

class TerminalMode;

class Console : public OutputTarget {
 public:
  // Where the screen goes and where answers come from: plain text or a
  // terminal, a stream or a terminal.  Neither is owned; both outlive the
  // console.  The display is told of every change of the screen (the plain
  // display writes what it is told; the terminal display looks at the
  // screen when it redraws).
  Console(Display& display, Keyboard& keyboard)
      : screen_(display),
        display_(display),
        keyboard_(keyboard),
        repaint_([this] { display_.Repaint(screen_); }) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console() override { Finish(); }

  Screen& screen() { return screen_; }

  std::string AskText(std::string_view prompt);
  int16_t AskWholeNumber(std::string_view prompt);
  // One key as a text of one byte.
  std::string ReadKey();

  // Blanks rows 1 to 24; cursor to row 1, column 1.
  void ClearScreen();
  // Row 1 to 25, column 1 to 80; anything else is "Illegal function call".
  void PlaceCursor(
      int row, int column,
      const common::SourceLocation& where = common::SourceLocation::current());

  // Shows the model now (a terminal is otherwise redrawn lazily).
  void Flush() { display_.Flush(screen_); }
  // The output shows a row rewritten in place again and again only in its
  // last state (it is not a terminal): a count that keeps rewriting its row
  // need only be drawn when it stops.
  bool ShowsOnlyLastRewrite() const { return display_.ShowsOnlyLastRewrite(); }
  // The program is about to end: shows the model and leaves the terminal so
  // that the shell's prompt starts on a line of its own.
  void Finish() { display_.Finish(screen_); }
  // Finish, then ThrowIfOutputFailed (byte_sink.h): a run whose screen
  // could not be written neither succeeds nor gives its files their names.
  void FinishChecked();

  // The error report's wait: a short pause, keys already typed discarded,
  // then one key, not shown.
  void WaitForAnyKey();
  // Ctrl-C ended the run: "*Break*" at the cursor.
  void ShowBreak();

  // OutputTarget
  int PrintColumn() const override { return screen_.PrintColumn(); }
  int LineWidth() const override { return Screen::kColumns; }
  void WriteBytes(std::string_view bytes) override;
  void WriteLineEnd() override;

 private:
  // Writes the prompt and "? ", reads the answer and ends its line.
  std::string Ask(std::string_view prompt);
  // One answer at the cursor: a stream's line shown whole, or typed keys
  // edited and echoed.  A break leaves the cursor behind the answer.
  std::string ReadAnswer();
  // One key's PC keyboard bytes.
  std::string ReadPcKey();
  // Ctrl-C at a read: the screen shown, then Interrupted(SIGINT) typed at
  // the keyboard.
  [[noreturn]] void Break();
  // A rejected answer: `complaint` (when not empty) and "Redo from start".
  void Redo(std::string_view complaint);

  // After a change of the model: the model shown when it is due
  // (Display::MaybeFlush), then ThrowIfOutputFailed.
  void Shown();
  // Takes a pending stop or signal (ThrowIfInterrupted, a Ctrl-C left
  // pending with `leave_ctrl_c`) and repaints when asked to.
  void TakeSignals(bool leave_ctrl_c = false);
  // TakeSignals, then the model shown whole for the keyboard.
  void BeforeRead();

  Screen screen_;
  Display& display_;
  Keyboard& keyboard_;
  // Given to the keyboard for its waits.
  Keyboard::Repaint repaint_;
  std::string pending_key_;
};

// The console over standard input and output: a terminal display and
// keyboard where they are terminals, plain text and a byte stream where
// they are redirected.  Standard input that is a terminal is kept in the
// run's mode (terminal.h) for the console's life.  On an output terminal
// smaller than 80 x 24 the program is refused before anything is shown:
// one line on standard error, exit status 1.
class StandardConsole {
 public:
  StandardConsole();
  ~StandardConsole();
  Console& console() { return *console_; }
  // Neither standard input nor standard output is redirected.
  bool interactive() const { return interactive_; }

 private:
  // Set for the whole run and put back last.
  std::unique_ptr<TerminalMode> mode_;
  // One display and one keyboard, each of the kind that fits.
  std::unique_ptr<Display> display_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<Console> console_;
  bool interactive_ = false;
};

}  // namespace common

#endif  // DIALOGUE_CONSOLE_H_
