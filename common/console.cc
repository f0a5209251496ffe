#include "common/console.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/answer_parse.h"
#include "common/display.h"
#include "common/keyboard.h"
#include "common/plain_display.h"
#include "common/run_error.h"
#include "common/terminal.h"
#include "common/terminal_display.h"

namespace common {
namespace {

constexpr std::string_view kPromptEnd = "? ";
constexpr std::string_view kRedo = "Redo from start";
constexpr std::string_view kOverflow = "Overflow";
constexpr std::string_view kTypeMismatch = "Type mismatch";
constexpr std::string_view kBreak = "*Break*";

}  // namespace

Console::Console(Display& display, Keyboard& keyboard)
    : display_(display), keyboard_(keyboard) {
  screen_.SetObserver(&display_);
}

Console::~Console() {
  display_.Finish(screen_);
  screen_.SetObserver(nullptr);
}

void Console::TakeSignals(bool leave_ctrl_c) {
  ThrowIfInterrupted(leave_ctrl_c);
  if (TakeRepaintRequest()) display_.Repaint(screen_);
}

// A Ctrl-C is taken between texts, not inside one: "*Break*" comes behind
// a whole line of progress.
void Console::WriteBytes(std::string_view bytes) {
  TakeSignals(/*leave_ctrl_c=*/true);
  screen_.Write(bytes);
  display_.MaybeFlush(screen_);
  ThrowIfOutputFailed();
}

void Console::WriteLineEnd() {
  TakeSignals(/*leave_ctrl_c=*/true);
  screen_.LineEnd();
  display_.MaybeFlush(screen_);
  ThrowIfOutputFailed();
}

// Ctrl-C at a read: the run ends, "*Break*" right behind what was typed.
void Console::ThrowBreak() {
  display_.Flush(screen_);
  throw Interrupted(SIGINT, /*at_keyboard=*/true);
}

void Console::ShowBreak() {
  screen_.Write(kBreak);
  display_.Flush(screen_);
}

std::string Console::ReadAnswer() {
  TakeSignals();
  pending_key_byte_ = -1;
  display_.Flush(screen_);
  ThrowIfOutputFailed();
  AnswerRead answer = keyboard_.ReadAnswer(screen_, display_);
  if (answer.broken) ThrowBreak();
  screen_.LineEnd();
  display_.MaybeFlush(screen_);
  return std::move(answer.text);
}

std::string Console::AskText(std::string_view prompt) {
  for (;;) {
    WriteBytes(prompt);
    WriteBytes(kPromptEnd);
    const std::optional<std::string> value = ParseTextAnswer(ReadAnswer());
    if (value) return *value;
    WriteLineEnd();
    WriteBytes(kRedo);
    WriteLineEnd();
  }
}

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
    WriteLineEnd();
    WriteBytes(kRedo);
    WriteLineEnd();
  }
}

std::string Console::ReadKey() {
  if (pending_key_byte_ >= 0) {
    const char second = static_cast<char>(pending_key_byte_);
    pending_key_byte_ = -1;
    return std::string(1, second);
  }
  TakeSignals();
  display_.Flush(screen_);
  ThrowIfOutputFailed();
  const KeyRead key = keyboard_.ReadKey(screen_, display_);
  if (key.broken) ThrowBreak();
  if (key.bytes.size() == 2) {
    pending_key_byte_ = static_cast<uint8_t>(key.bytes[1]);
  }
  return key.bytes.substr(0, 1);
}

void Console::ClearScreen() {
  TakeSignals();
  screen_.Clear();
  display_.MaybeFlush(screen_);
  ThrowIfOutputFailed();
}

void Console::PlaceCursor(int row, int column,
                          const common::SourceLocation& where) {
  TakeSignals();
  if (row < 1 || row > Screen::kRows || column < 1 ||
      column > Screen::kColumns) {
    throw RunError(ErrorKind::kIllegalFunctionCall, where);
  }
  screen_.Place(row, column);
  display_.MaybeFlush(screen_);
  ThrowIfOutputFailed();
}

void Console::Flush() { display_.Flush(screen_); }

void Console::Finish() { display_.Finish(screen_); }

void Console::WaitForAnyKey() {
  display_.Flush(screen_);
  keyboard_.WaitForAnyKey(screen_, display_);
}

// ---------------------------------------------------------------------------

StandardConsole::StandardConsole() {
  const bool input_terminal = IsTerminal(STDIN_FILENO);
  const bool output_terminal = IsTerminal(STDOUT_FILENO);
  if (output_terminal) {
    const std::optional<TerminalSize> size = SizeOf(STDOUT_FILENO);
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
  if (output_terminal) {
    display_ =
        std::make_unique<TerminalDisplay>(std::move(sink), STDOUT_FILENO);
  } else {
    display_ = std::make_unique<PlainDisplay>(std::move(sink));
  }
  if (input_terminal) {
    keyboard_ = std::make_unique<TerminalKeyboard>(STDIN_FILENO);
  } else {
    keyboard_ = std::make_unique<StreamKeyboard>(STDIN_FILENO);
  }
  console_ = std::make_unique<Console>(*display_, *keyboard_);
}

StandardConsole::~StandardConsole() = default;

ScriptedConsole::ScriptedConsole(std::string input) {
  auto sink = std::make_unique<StringSink>();
  transcript_ = &sink->text();
  display_ = std::make_unique<PlainDisplay>(std::move(sink));
  keyboard_ = std::make_unique<StreamKeyboard>(std::move(input));
  console_ = std::make_unique<Console>(*display_, *keyboard_);
}

ScriptedConsole::~ScriptedConsole() = default;

std::string ScriptedConsole::Transcript() {
  console_->Flush();
  return *transcript_;
}

std::string ScriptedConsole::RemainingInput() const {
  return static_cast<const StreamKeyboard&>(*keyboard_).RemainingInput();
}

}  // namespace common
