/*
 * Carries the dialogue between a program and its operator: text goes into the screen model and
 * from there to a plain or a terminal display, and answers and keys come back from a stream or a
 * terminal keyboard. The two choices are variants, visited at each call. Output calls take noted
 * signals first, then change the model, let the display show it when due, and last raise a failed
 * write. Reads flush before they wait, so the operator sees the question. StandardConsole picks
 * the parts for the process's own input and output, ScriptedConsole builds them from strings.
 */
#include "common/console.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/answer_echo.h"
#include "common/answer_parse.h"
#include "common/display.h"
#include "common/key_decoder.h"
#include "common/keyboard.h"
#include "common/line_editor.h"
#include "common/plain_display.h"
#include "common/run_error.h"
#include "common/signal_flags.h"
#include "common/terminal.h"
#include "common/terminal_display.h"

namespace common {
namespace {

constexpr std::string_view kPromptEnd = "? ";
constexpr std::string_view kRedo = "Redo from start";
constexpr std::string_view kOverflow = "Overflow";
constexpr std::string_view kTypeMismatch = "Type mismatch";
constexpr std::string_view kBreak = "*Break*";

// One callable of a lambda for each alternative of a variant.
template <typename... Calls>
struct Overloaded : Calls... {
  using Calls::operator()...;
};
// Lets Overloaded{...} take its base types from the lambdas it is given.
template <typename... Calls>
Overloaded(Calls...) -> Overloaded<Calls...>;

}  // namespace

Console::Console(Display display, Keyboard keyboard)
    : display_(display), keyboard_(keyboard) {
  // The plain display writes what the screen is told; the terminal display
  // looks at the screen when it redraws.
  if (PlainDisplay* const* plain = std::get_if<PlainDisplay*>(&display_)) {
    screen_.SetObserver(*plain);
  }
}

// The last showing still uses the display, so the display must outlive the console.
Console::~Console() {
  Finish();
  screen_.SetObserver(nullptr);
}

void Console::Flush() {
  std::visit(Overloaded{[](PlainDisplay* plain) { plain->Flush(); },
                        [this](TerminalDisplay* terminal) {
                          terminal->Flush(screen_);
                        }},
             display_);
}

void Console::MaybeFlush() {
  std::visit(Overloaded{[](PlainDisplay* plain) { plain->MaybeFlush(); },
                        [this](TerminalDisplay* terminal) {
                          terminal->MaybeFlush(screen_);
                        }},
             display_);
}

void Console::Finish() {
  std::visit(Overloaded{[](PlainDisplay* plain) { plain->Finish(); },
                        [this](TerminalDisplay* terminal) {
                          terminal->Finish(screen_);
                        }},
             display_);
}

void Console::Bell() {
  if (TerminalDisplay* const* terminal =
          std::get_if<TerminalDisplay*>(&display_)) {
    (*terminal)->Bell();
  }
}

void Console::Repaint() {
  if (TerminalDisplay* const* terminal =
          std::get_if<TerminalDisplay*>(&display_)) {
    (*terminal)->Repaint(screen_);
  }
}

// An interruption leaves by exception before the repaint request is looked at, so a run that is
// ending does not redraw first.
void Console::TakeSignals(bool leave_ctrl_c) {
  ThrowIfInterrupted(leave_ctrl_c);
  if (TakeRepaintRequest()) Repaint();
}

// A Ctrl-C is taken between texts, not inside one: "*Break*" comes behind
// a whole line of progress.
void Console::WriteBytes(std::string_view bytes) {
  // Signals come first, so a text is either written whole or not at all. The output check comes
  // last because the sink only remembers a failed write; if the display was not due yet, the
  // failure surfaces at a later call.
  TakeSignals(/*leave_ctrl_c=*/true);
  screen_.Write(bytes);
  MaybeFlush();
  ThrowIfOutputFailed();
}

void Console::WriteLineEnd() {
  TakeSignals(/*leave_ctrl_c=*/true);
  screen_.LineEnd();
  MaybeFlush();
  ThrowIfOutputFailed();
}

// Ctrl-C at a read: the run ends, "*Break*" right behind what was typed.
void Console::ThrowBreak() {
  Flush();
  throw Interrupted(SIGINT, /*at_keyboard=*/true);
}

// Writes no line end of its own in front, so the word lands wherever the cursor stands.
void Console::ShowBreak() {
  screen_.Write(kBreak);
  Flush();
}

LineRead Console::EditLine(TerminalKeyboard& keyboard) {
  LineEditor editor;
  AnswerEcho echo(screen_);
  // Each turn shows the previous edit, waits for one key, feeds it to the editor and brings the
  // echo in the model up to date. The callback lets the keyboard have the screen redrawn while it
  // waits.
  for (;;) {
    Flush();
    const LineEditor::Step step =
        editor.Feed(keyboard.ReadKey([this] { Repaint(); }));
    if (step.bell) Bell();
    echo.Show(editor.text(), editor.cursor());
    if (step.outcome != LineEditor::Outcome::kEditing) {
      // The cursor may stand inside the answer when Enter or Ctrl-C comes; what is written next
      // has to go behind the text.
      echo.MoveToEnd();
      return LineRead{.text = editor.text(),
                      .broken = step.outcome == LineEditor::Outcome::kBreak};
    }
  }
}

std::string Console::ReadAnswer() {
  TakeSignals();
  // Drops the second byte of a two-byte key that ReadKey had kept, or it would turn up as a key
  // after this answer.
  pending_key_byte_ = -1;
  Flush();
  // A run whose output has failed must not wait for an answer to a question nobody saw.
  ThrowIfOutputFailed();
  LineRead answer = std::visit(Overloaded{[this](StreamKeyboard* stream) {
                                            LineRead line = stream->ReadLine();
                                            // Echoed whole, as if typed.
                                            screen_.Write(line.text);
                                            return line;
                                          },
                                          [this](TerminalKeyboard* terminal) {
                                            return EditLine(*terminal);
                                          }},
                               keyboard_);
  // Comes before the line end, so that a break stays on the line of what was typed.
  if (answer.broken) ThrowBreak();
  screen_.LineEnd();
  MaybeFlush();
  return std::move(answer.text);
}

std::string Console::AskText(std::string_view prompt) {
  for (;;) {
    WriteBytes(prompt);
    WriteBytes(kPromptEnd);
    const std::optional<std::string> value = ParseTextAnswer(ReadAnswer());
    if (value) return *value;
    // ReadAnswer has already ended the answer's line, so this leaves a blank line above "Redo from
    // start".
    WriteLineEnd();
    WriteBytes(kRedo);
    WriteLineEnd();
  }
}

// Asks until an answer is accepted, and repeats the prompt after each refusal. Overflow and type
// mismatch are named before "Redo from start"; a rejected answer gets that line alone.
int16_t Console::AskWholeNumber(std::string_view prompt) {
  for (;;) {
    WriteBytes(prompt);
    WriteBytes(kPromptEnd);
    const NumberAnswer answer = ParseNumberAnswer(ReadAnswer());
    switch (answer.status) {
      case NumberAnswer::Status::kAccepted:
        return answer.value;
      case NumberAnswer::Status::kOverflow:
        WriteLineEnd();
        WriteBytes(kOverflow);
        break;
      case NumberAnswer::Status::kTypeMismatch:
        WriteLineEnd();
        WriteBytes(kTypeMismatch);
        break;
      case NumberAnswer::Status::kRejected:
        break;
    }
    // After a message this ends the message's line; after kRejected, which wrote nothing, it makes
    // the blank line instead.
    WriteLineEnd();
    WriteBytes(kRedo);
    WriteLineEnd();
  }
}

// Keys that a PC keyboard does not have are passed over; a character
// outside the code page rings the bell.
KeyRead Console::ReadPcKey(TerminalKeyboard& keyboard) {
  for (;;) {
    const Key key = keyboard.ReadKey([this] { Repaint(); });
    // Looked at before the key's bytes, so a Ctrl-C is a break whatever PcKeyBytes would give for
    // it.
    if (key.code == KeyCode::kCtrlC)
      return KeyRead{.bytes = {}, .broken = true};
    std::string bytes = PcKeyBytes(key);
    if (!bytes.empty()) return KeyRead{.bytes = std::move(bytes)};
    if (key.code == KeyCode::kUnrepresentable) Bell();
  }
}

std::string Console::ReadKey() {
  // A two-byte key is handed out over two calls. For the bytes 00h 48h the first call returns 00h
  // and keeps 72, and the next returns 48h without reading the keyboard. -1 means nothing is kept,
  // since 0 is a possible byte.
  if (pending_key_byte_ >= 0) {
    const char second = static_cast<char>(pending_key_byte_);
    pending_key_byte_ = -1;
    return std::string(1, second);
  }
  TakeSignals();
  Flush();
  ThrowIfOutputFailed();
  const KeyRead key = std::visit(
      Overloaded{
          [](StreamKeyboard* stream) { return stream->ReadKey(); },
          [this](TerminalKeyboard* terminal) { return ReadPcKey(*terminal); }},
      keyboard_);
  if (key.broken) ThrowBreak();
  if (key.bytes.size() == 2) {
    // Without the cast a byte from 80h up could become negative where char is signed, and would be
    // taken for nothing kept.
    pending_key_byte_ = static_cast<uint8_t>(key.bytes[1]);
  }
  // Gives an empty string when the keyboard delivered no bytes.
  return key.bytes.substr(0, 1);
}

void Console::ClearScreen() {
  TakeSignals();
  screen_.Clear();
  MaybeFlush();
  ThrowIfOutputFailed();
}

void Console::PlaceCursor(int row, int column,
                          const common::SourceLocation& where) {
  // A noted signal goes before the range check. Rows and columns count from 1, and a position
  // outside the screen raises the error at `where` with the cursor unmoved.
  TakeSignals();
  if (row < 1 || row > Screen::kRows || column < 1 ||
      column > Screen::kColumns) {
    throw RunError(ErrorKind::kIllegalFunctionCall, where);
  }
  screen_.Place(row, column);
  MaybeFlush();
  ThrowIfOutputFailed();
}

// A plain transcript writes a row rewritten in place once, in its last
// state (plain_display.h).
bool Console::ShowsOnlyLastRewrite() const {
  return std::holds_alternative<PlainDisplay*>(display_);
}

// Only flushes and waits: unlike ReadKey it leaves a kept second byte alone and raises neither a
// break nor an output failure itself.
void Console::WaitForAnyKey() {
  Flush();
  std::visit(Overloaded{[](StreamKeyboard* stream) { stream->WaitForAnyKey(); },
                        [this](TerminalKeyboard* terminal) {
                          terminal->WaitForAnyKey([this] { Repaint(); });
                        }},
             keyboard_);
}

// ---------------------------------------------------------------------------

StandardConsole::StandardConsole() {
  // Input and output are judged separately, so all four pairings occur: a run typed at a terminal
  // with its output sent to a file gets the terminal keyboard and the plain display.
  const bool input_terminal = IsTerminal(STDIN_FILENO);
  const bool output_terminal = IsTerminal(STDOUT_FILENO);
  if (output_terminal) {
    const std::optional<TerminalSize> size = SizeOf(STDOUT_FILENO);
    // A size that cannot be found out is let through. The refusal has to come before the
    // TerminalMode is made, because std::exit does not destroy the object under construction.
    if (size && !LargeEnough(*size)) {
      const std::string line =
          SizeRefusal(program_invocation_short_name, *size) + "\n";
      std::fputs(line.c_str(), stderr);
      std::exit(EXIT_FAILURE);
    }
  }
  interactive_ = input_terminal && output_terminal;
  if (input_terminal) mode_ = std::make_unique<TerminalMode>(STDIN_FILENO);
  auto sink = std::make_unique<FdSink>(STDOUT_FILENO);
  Console::Display display;
  if (output_terminal) {
    terminal_display_ =
        std::make_unique<TerminalDisplay>(std::move(sink), STDOUT_FILENO);
    display = terminal_display_.get();
  } else {
    plain_display_ = std::make_unique<PlainDisplay>(std::move(sink));
    display = plain_display_.get();
  }
  Console::Keyboard keyboard;
  if (input_terminal) {
    terminal_keyboard_ = std::make_unique<TerminalKeyboard>(STDIN_FILENO);
    keyboard = terminal_keyboard_.get();
  } else {
    stream_keyboard_ = std::make_unique<StreamKeyboard>(STDIN_FILENO);
    keyboard = stream_keyboard_.get();
  }
  // The console gets plain pointers while the members keep ownership. Its destructor still
  // finishes the display, so console_ has to be destroyed before the displays and keyboards.
  console_ = std::make_unique<Console>(display, keyboard);
}

StandardConsole::~StandardConsole() = default;

ScriptedConsole::ScriptedConsole(std::string input) {
  auto sink = std::make_unique<StringSink>();
  // Taken before the sink is handed over; moving the unique_ptr leaves the sink where it is, so
  // the pointer holds as long as the display keeps the sink.
  transcript_ = &sink->text();
  display_ = std::make_unique<PlainDisplay>(std::move(sink));
  keyboard_ = std::make_unique<StreamKeyboard>(std::move(input));
  console_ = std::make_unique<Console>(display_.get(), keyboard_.get());
}

ScriptedConsole::~ScriptedConsole() = default;

std::string ScriptedConsole::Transcript() {
  // Brings out what the display may still hold back, so the copy returned has everything written
  // so far.
  console_->Flush();
  return *transcript_;
}

std::string ScriptedConsole::RemainingInput() const {
  return keyboard_->RemainingInput();
}

}  // namespace common
