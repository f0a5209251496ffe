/*
 * Runs prompts, key reads and screen output over one screen model. Writes, clears and cursor
 * placements take pending signals, change the model, let the display show it when due and check
 * the output. AskText and AskWholeNumber repeat Ask, a parser and Redo until an answer is
 * accepted. StandardConsole chooses display and keyboard by what standard input and output are,
 * and owns them for the Console, which holds only references.
 */
#include "dialogue/console.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "base/byte_sink.h"
#include "base/run_error.h"
#include "base/signal_flags.h"
#include "dialogue/answer_echo.h"
#include "dialogue/answer_parse.h"
#include "dialogue/key_decoder.h"
#include "dialogue/keyboard.h"
#include "dialogue/line_editor.h"
#include "dialogue/plain_display.h"
#include "dialogue/terminal.h"
#include "dialogue/terminal_display.h"

namespace common {

void Console::TakeSignals(bool leave_ctrl_c) {
  // Comes first: when it throws, the repaint request has not been taken yet.
  ThrowIfInterrupted(leave_ctrl_c);
  if (TakeRepaintRequest()) display_.Repaint(screen_);
}

void Console::Shown() {
  display_.MaybeFlush(screen_);
  ThrowIfOutputFailed();
}

// A Ctrl-C is taken between texts, not inside one: "*Break*" comes behind
// a whole line of progress.
void Console::WriteBytes(std::string_view bytes) {
  TakeSignals(/*leave_ctrl_c=*/true);
  screen_.Write(bytes);
  Shown();
}

void Console::WriteLineEnd() {
  TakeSignals(/*leave_ctrl_c=*/true);
  screen_.LineEnd();
  Shown();
}

void Console::ClearScreen() {
  TakeSignals();
  screen_.Clear();
  Shown();
}

void Console::PlaceCursor(int row, int column,
                          const common::SourceLocation& where) {
  TakeSignals();
  // Checked before the model is touched, so a refused position leaves the cursor where it was.
  if (row < 1 || row > Screen::kRows || column < 1 ||
      column > Screen::kColumns) {
    throw RunError(ErrorKind::kIllegalFunctionCall, where);
  }
  screen_.Place(row, column);
  Shown();
}

void Console::BeforeRead() {
  TakeSignals();
  // Flushed whatever the display thinks is due, since the keyboard may now wait for long and the
  // prompt has to be visible.
  Flush();
  ThrowIfOutputFailed();
}

void Console::FinishChecked() {
  Finish();
  ThrowIfOutputFailed();
}

void Console::Break() {
  Flush();
  throw Interrupted(SIGINT, /*at_keyboard=*/true);
}

std::string Console::ReadAnswer() {
  if (std::optional<Keyboard::Line> line =
          keyboard_.ReadLine(kMaxAnswerLength)) {
    // Shown whole, as if typed.
    screen_.Write(line->text);
    // Comes after the write, so that "*Break*" lands behind the text of the broken line.
    if (line->broken) Break();
    return std::move(line->text);
  }
  LineEditor editor;
  AnswerEcho echo(screen_);
  for (;;) {
    // Shows the echo of the previous key before waiting for the next one.
    Flush();
    const LineEditor::Step step = editor.Feed(keyboard_.ReadKey(repaint_));
    if (step.bell) display_.Bell();
    echo.Show(editor.text(), editor.cursor());
    if (step.outcome != LineEditor::Outcome::kEditing) {
      // The cursor may stand inside the text; a line end or "*Break*" written there would land in
      // the middle of the answer.
      echo.MoveToEnd();
      if (step.outcome == LineEditor::Outcome::kBreak) Break();
      return editor.text();
    }
  }
}

std::string Console::ReadPcKey() {
  for (;;) {
    const Key key = keyboard_.ReadKey(repaint_);
    if (key.code == KeyCode::kCtrlC) Break();
    std::string bytes = PcKeyBytes(key);
    // An empty result is a key that a PC keyboard lacks; the loop then reads on.
    if (!bytes.empty()) return bytes;
    if (key.code == KeyCode::kUnrepresentable) display_.Bell();
  }
}

void Console::ShowBreak() {
  // Written straight to the model, because WriteBytes would take signals and could throw again
  // while a break is being reported.
  screen_.Write("*Break*");
  Flush();
}

std::string Console::Ask(std::string_view prompt) {
  WriteBytes(prompt);
  WriteBytes("? ");
  // Drops the second byte of an earlier two-byte key; otherwise the next ReadKey would return it
  // after this answer.
  pending_key_.clear();
  BeforeRead();
  std::string answer = ReadAnswer();
  // Signals and output failures are not looked at here; they wait for the next operation, and the
  // answer already read is returned.
  screen_.LineEnd();
  display_.MaybeFlush(screen_);
  return answer;
}

void Console::Redo(std::string_view complaint) {
  if (!complaint.empty()) {
    WriteLineEnd();
    WriteBytes(complaint);
  }
  // Ask has already ended the answer's line, so this line end leaves an empty row when there is no
  // complaint.
  WriteLineEnd();
  WriteBytes("Redo from start");
  WriteLineEnd();
}

std::string Console::AskText(std::string_view prompt) {
  for (;;) {
    if (std::optional<std::string> value = ParseTextAnswer(Ask(prompt))) {
      return *std::move(value);
    }
    Redo("");
  }
}

int16_t Console::AskWholeNumber(std::string_view prompt) {
  using Status = NumberAnswer::Status;
  for (;;) {
    const NumberAnswer answer = ParseNumberAnswer(Ask(prompt));
    if (answer.status == Status::kAccepted) return answer.value;
    Redo(answer.status == Status::kOverflow       ? "Overflow"
         : answer.status == Status::kTypeMismatch ? "Type mismatch"
                                                  : "");
  }
}

// The second byte of a two-byte key waits in `pending_key_`.
std::string Console::ReadKey() {
  // Returns the waiting byte and empties the store, without flushing or reading.
  if (!pending_key_.empty()) return std::exchange(pending_key_, {});
  BeforeRead();
  std::string key = ReadPcKey();
  // ReadPcKey does not return an empty text, so substr(1) is in range. A one-byte key leaves
  // nothing pending; of the bytes 0 and H, H waits.
  pending_key_ = key.substr(1);
  key.resize(1);
  return key;
}

void Console::WaitForAnyKey() {
  Flush();
  keyboard_.WaitForAnyKey(repaint_);
}

StandardConsole::StandardConsole() {
  const bool input_terminal = IsTerminal(STDIN_FILENO);
  const bool output_terminal = IsTerminal(STDOUT_FILENO);
  // Nothing for an output that is not a terminal.
  const std::optional<TerminalSize> size = SizeOf(STDOUT_FILENO);
  // Done before the terminal mode is set: std::exit does not destroy this half-built object, so
  // its TerminalMode would not be put back.
  if (size && !LargeEnough(*size)) {
    std::fprintf(stderr, "%s\n",
                 SizeRefusal(program_invocation_short_name, *size).c_str());
    std::exit(EXIT_FAILURE);
  }
  interactive_ = input_terminal && output_terminal;
  if (input_terminal) {
    mode_ = std::make_unique<TerminalMode>(STDIN_FILENO);
    keyboard_ = std::make_unique<TerminalKeyboard>(STDIN_FILENO);
  } else {
    keyboard_ = std::make_unique<StreamKeyboard>(STDIN_FILENO);
  }
  auto sink = std::make_unique<FdSink>(STDOUT_FILENO);
  if (output_terminal) {
    display_ =
        std::make_unique<TerminalDisplay>(std::move(sink), STDOUT_FILENO);
  } else {
    display_ = std::make_unique<PlainDisplay>(std::move(sink));
  }
  console_ = std::make_unique<Console>(*display_, *keyboard_);
}

// Defined here because the header only declares TerminalMode, and unique_ptr needs the whole type
// to delete it. Members go in reverse order, so the console's Finish still finds its display.
StandardConsole::~StandardConsole() = default;

}  // namespace common
