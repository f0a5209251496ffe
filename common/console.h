// The console: prompts, one-key reads and screen output of both programs.
//
// Prompt rules (AskText, AskWholeNumber):
//   1. the prompt text is printed from the cursor, then "?" and a blank;
//   2. one answer line is read at the cursor with echo (at most 255 bytes;
//      Enter ends it) and a line end is written.  From a terminal it is
//      edited key by key (line_editor.h) and the echo follows every key
//      (answer_echo.h), the bell ringing for a refused key; a line from a
//      stream is echoed whole, as if typed;
//   3. the answer is parsed (answer_parse.h); a rejected answer writes a
//      line end, "Redo from start" and a line end and the prompt is asked
//      again ("Overflow" and "Type mismatch" are shown first, each after a
//      line end).
// ReadKey waits for one key and shows nothing.  A key that the PC keyboard
// gives as two bytes (cursor and function keys) returns the byte 0 and the
// next ReadKey returns the second byte without waiting; an answer line never
// sees that second byte.
//
// Ctrl-C while an answer or key is read throws Interrupted(SIGINT) typed
// at the keyboard with the cursor right behind the answer, where the error
// report shows "*Break*" (ShowBreak).  A signal (SIGINT, SIGTERM, SIGHUP)
// that arrives at any other moment is noticed at the next console or file
// operation and also throws Interrupted; so is Ctrl-C, still as typed at the
// keyboard, though not between the texts written one after another (it
// waits for the next cursor placement, clear, read or file operation, so
// "*Break*" never cuts a line of output).  Every console operation also takes a
// pending Ctrl-Z (the program stops) and repaints the screen after a stop or a
// size change.
#ifndef COMMON_CONSOLE_H_
#define COMMON_CONSOLE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "common/keyboard.h"
#include "common/output_target.h"
#include "common/screen.h"
#include "common/source_location.h"

namespace common {

class PlainDisplay;
class TerminalDisplay;
class TerminalMode;

class Console : public OutputTarget {
 public:
  // What shows the screen: plain text for a pipe or file, or a terminal.
  using Display = std::variant<PlainDisplay*, TerminalDisplay*>;
  // Where answers and keys come from: a pipe or file, or a terminal.
  using Keyboard = std::variant<StreamKeyboard*, TerminalKeyboard*>;

  // Neither is owned; both outlive the console.
  Console(Display display, Keyboard keyboard);
  ~Console() override;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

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
  void Flush();
  // The output shows a row rewritten in place again and again only in its
  // last state (it is not a terminal): a count that keeps rewriting its row
  // need only be drawn when it stops.
  bool ShowsOnlyLastRewrite() const;
  // The program is about to end: shows the model and leaves the terminal so
  // that the shell's prompt starts on a line of its own.
  void Finish();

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
  std::string ReadAnswer();
  // An answer typed at the terminal, edited and echoed key by key.
  LineRead EditLine(TerminalKeyboard& keyboard);
  // A key of a one-key read from the terminal, as the PC keyboard gives it.
  KeyRead ReadPcKey(TerminalKeyboard& keyboard);

  // Shows the model when it is due (a terminal is redrawn at most about 60
  // times a second, a transcript written when much has gathered).
  void MaybeFlush();
  // A terminal's bell and repaint; a plain transcript has neither.
  void Bell();
  void Repaint();

  // Takes a pending stop or signal (ThrowIfInterrupted, a Ctrl-C left
  // pending with `leave_ctrl_c`) and repaints when asked to.
  void TakeSignals(bool leave_ctrl_c = false);
  [[noreturn]] void ThrowBreak();

  Screen screen_;
  Display display_;
  Keyboard keyboard_;
  int pending_key_byte_ = -1;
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
  std::unique_ptr<PlainDisplay> plain_display_;
  std::unique_ptr<TerminalDisplay> terminal_display_;
  std::unique_ptr<StreamKeyboard> stream_keyboard_;
  std::unique_ptr<TerminalKeyboard> terminal_keyboard_;
  std::unique_ptr<Console> console_;
  bool interactive_ = false;
};

// A console for tests: answers and keys come from `input` as they would
// from a pipe, and output is kept as the plain text a pipe would get.
class ScriptedConsole {
 public:
  explicit ScriptedConsole(std::string input);
  ~ScriptedConsole();
  Console& console() { return *console_; }
  // Everything shown so far, as plain text.
  std::string Transcript();
  // Input bytes not yet read.
  std::string RemainingInput() const;

 private:
  std::unique_ptr<PlainDisplay> display_;
  std::unique_ptr<StreamKeyboard> keyboard_;
  std::unique_ptr<Console> console_;
  std::string* transcript_;
};

}  // namespace common

#endif  // COMMON_CONSOLE_H_
