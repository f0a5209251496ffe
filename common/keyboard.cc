#include "common/keyboard.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <utility>

#include "common/code_page.h"
#include "common/line_editor.h"
#include "common/run_error.h"
#include "common/terminal.h"

namespace common {
namespace {

constexpr uint8_t kLf = '\n';
constexpr uint8_t kCr = '\r';
constexpr std::size_t kReadChunk = 4096;
// The most bytes one character takes in UTF-8.
constexpr std::size_t kMaxUtf8Length = 4;

// A SIGINT while waiting for input counts as Ctrl-C; SIGTERM and SIGHUP
// throw Interrupted.
bool BreakSignalled() {
  if (PendingSignal() == SIGINT) {
    ClearPendingSignal();
    return true;
  }
  ThrowIfInterrupted();
  return false;
}

// Draws an answer line into the screen model at the place where it
// started.  The answer's character i stands i cells behind the start,
// counted along the rows; when the text window scrolls, the start moves up
// with it.  Row 25 does not scroll: an answer there wraps within its row.
class Echo {
 public:
  explicit Echo(Screen& screen)
      : screen_(screen),
        start_row_(screen.row()),
        start_column_(screen.column()),
        start_scrolls_(screen.scroll_count()) {}

  // Shows `text` with the cursor at `cursor`.
  void Show(const std::string& text, std::size_t cursor) {
    if (text == shown_ && cursor == shown_cursor_) return;
    const bool append = text.size() > shown_.size() &&
                        text.starts_with(shown_) &&
                        shown_cursor_ == shown_.size() && cursor == text.size();
    if (append) {
      screen_.Write(std::string_view(text).substr(shown_.size()));
    } else if (text == shown_) {
      PlaceCursor(cursor, text.size());
    } else {
      PlaceAtCell(0);
      screen_.Write(text);
      if (shown_.size() > text.size()) {
        screen_.Write(std::string(shown_.size() - text.size(), ' '));
      }
      PlaceCursor(cursor, text.size());
    }
    shown_ = text;
    shown_cursor_ = cursor;
  }

  // The cursor behind the answer text.
  void MoveToEnd() {
    if (shown_cursor_ != shown_.size())
      PlaceCursor(shown_.size(), shown_.size());
    shown_cursor_ = shown_.size();
  }

 private:
  int StartRow() const {
    if (start_row_ > Screen::kWindowRows) return start_row_;
    const auto scrolled =
        static_cast<int64_t>(screen_.scroll_count() - start_scrolls_);
    return static_cast<int>(std::max<int64_t>(1, start_row_ - scrolled));
  }

  // Row and column of the cell `index` cells behind the start.
  std::pair<int, int> CellAt(std::size_t index) const {
    const std::size_t along =
        static_cast<std::size_t>(start_column_ - 1) + index;
    const int column = static_cast<int>(along % Screen::kColumns) + 1;
    if (start_row_ > Screen::kWindowRows) return {start_row_, column};
    const int row = StartRow() + static_cast<int>(along / Screen::kColumns);
    return {std::min(row, Screen::kWindowRows), column};
  }

  void PlaceAtCell(std::size_t index) {
    const auto [row, column] = CellAt(index);
    screen_.Place(row, column);
  }

  // Behind the last character, a text that fills its row leaves the cursor
  // in the pending wrap, as typing it would.
  void PlaceCursor(std::size_t cursor, std::size_t length) {
    if (length == 0) {
      screen_.Place(StartRow(), start_column_);
    } else if (cursor < length) {
      PlaceAtCell(cursor);
    } else {
      const auto [row, column] = CellAt(length - 1);
      screen_.Place(row, column + 1);
    }
  }

  Screen& screen_;
  int start_row_;
  int start_column_;
  uint64_t start_scrolls_;
  std::string shown_;
  std::size_t shown_cursor_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// StreamKeyboard

StreamKeyboard::StreamKeyboard(int fd) : fd_(fd) {}

StreamKeyboard::StreamKeyboard(std::string input) : buffer_(std::move(input)) {}

StreamKeyboard::Next StreamKeyboard::NextByte(uint8_t& byte,
                                              bool signals_throw) {
  while (position_ == buffer_.size()) {
    if (fd_ < 0) return Next::kEnd;
    if (signals_throw) {
      if (BreakSignalled()) return Next::kBreak;
    } else if (PendingSignal() != 0) {
      return Next::kEnd;
    }
    if (!PollReadable(fd_, kPollSliceMs)) continue;
    char chunk[kReadChunk];
    const ssize_t count = ::read(fd_, chunk, sizeof chunk);
    if (count > 0) {
      buffer_.assign(chunk, static_cast<std::size_t>(count));
      position_ = 0;
    } else if (count == 0) {
      return Next::kEnd;
    } else if (errno != EINTR && errno != EAGAIN) {
      if (!signals_throw) return Next::kEnd;
      throw RunError(ErrorKind::kDeviceIoError);
    }
  }
  byte = static_cast<uint8_t>(buffer_[position_++]);
  return Next::kByte;
}

AnswerRead StreamKeyboard::ReadAnswer(Screen& screen, Display&) {
  AnswerRead answer;
  // The bytes of as many UTF-8 characters as an answer holds and one more,
  // so that a CR before the LF can be told from a byte beyond them.
  const std::size_t kept = kMaxUtf8Length * kMaxAnswerLength + 1;
  std::size_t length = 0;
  uint8_t last = 0;
  for (;;) {
    uint8_t byte = 0;
    const Next next = NextByte(byte);
    if (next == Next::kBreak) {
      answer.broken = true;
      break;
    }
    if (next == Next::kEnd) {
      if (length == 0) throw RunError(ErrorKind::kInputPastEndOfFile);
      break;
    }
    ++length;
    if (byte == kLf) {
      if (last == kCr && length - 1 <= kept) answer.text.pop_back();
      break;
    }
    if (answer.text.size() < kept) answer.text += static_cast<char>(byte);
    last = byte;
  }
  // Piped answers are UTF-8 like typed keys; a character the code page
  // lacks is left out, as a typed one is refused.
  answer.text = Utf8TextToCp437(answer.text, std::nullopt);
  if (answer.text.size() > kMaxAnswerLength) {
    answer.text.resize(kMaxAnswerLength);
  }
  screen.Write(answer.text);
  return answer;
}

KeyRead StreamKeyboard::ReadKey(const Screen&, Display&) {
  KeyRead key;
  uint8_t byte = 0;
  switch (NextByte(byte)) {
    case Next::kByte:
      key.bytes = std::string(1, static_cast<char>(byte));
      break;
    case Next::kBreak:
      key.broken = true;
      break;
    case Next::kEnd:
      throw RunError(ErrorKind::kInputPastEndOfFile);
  }
  return key;
}

void StreamKeyboard::WaitForAnyKey(const Screen&, Display&) {
  uint8_t byte = 0;
  NextByte(byte, /*signals_throw=*/false);
}

// ---------------------------------------------------------------------------
// TerminalKeyboard

TerminalKeyboard::TerminalKeyboard(int fd, int escape_wait_ms)
    : fd_(fd), escape_wait_ms_(escape_wait_ms) {}

bool TerminalKeyboard::WaitForInput(int timeout_ms, bool& broken,
                                    const Screen& screen, Display& display) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (BreakSignalled()) {
      broken = true;
      return true;
    }
    if (TakeRepaintRequest()) display.Repaint(screen);
    int slice = kPollSliceMs;
    if (timeout_ms >= 0) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      slice = static_cast<int>(std::min<int64_t>(left.count(), kPollSliceMs));
    }
    if (PollReadable(fd_, slice)) return true;
  }
}

void TerminalKeyboard::ReadByte() {
  char byte = 0;
  const ssize_t count = ::read(fd_, &byte, 1);
  if (count > 0) {
    pending_ += byte;
  } else if (count == 0) {
    throw RunError(ErrorKind::kInputPastEndOfFile);
  } else if (errno != EINTR && errno != EAGAIN) {
    throw RunError(ErrorKind::kDeviceIoError);
  }
}

Key TerminalKeyboard::NextKey(const Screen& screen, Display& display) {
  for (;;) {
    bool broken = false;
    if (pending_.empty()) {
      WaitForInput(-1, broken, screen, display);
    } else {
      const DecodedKey decoded = DecodeKey(pending_);
      if (decoded.complete) {
        pending_.erase(0, decoded.length);
        return decoded.key;
      }
      // The start of a key: its rest comes at once or never.
      if (!WaitForInput(escape_wait_ms_, broken, screen, display)) {
        const DecodedKey decided = DecodeKey(pending_, false);
        pending_.erase(0, decided.length);
        return decided.key;
      }
    }
    if (broken) return Key{.code = KeyCode::kCtrlC};
    ReadByte();
  }
}

AnswerRead TerminalKeyboard::ReadAnswer(Screen& screen, Display& display) {
  LineEditor editor;
  Echo echo(screen);
  for (;;) {
    display.Flush(screen);
    const LineEditor::Step step = editor.Feed(NextKey(screen, display));
    if (step.bell) display.Bell();
    echo.Show(editor.text(), editor.cursor());
    if (step.outcome != LineEditor::Outcome::kEditing) {
      echo.MoveToEnd();
      return AnswerRead{.text = editor.text(),
                        .broken = step.outcome == LineEditor::Outcome::kBreak};
    }
  }
}

KeyRead TerminalKeyboard::ReadKey(const Screen& screen, Display& display) {
  for (;;) {
    const Key key = NextKey(screen, display);
    if (key.code == KeyCode::kCtrlC)
      return KeyRead{.bytes = {}, .broken = true};
    std::string bytes = PcKeyBytes(key);
    if (!bytes.empty()) return KeyRead{.bytes = std::move(bytes)};
    if (key.code == KeyCode::kUnrepresentable) display.Bell();
  }
}

void TerminalKeyboard::WaitForAnyKey(const Screen& screen, Display& display) {
  const auto serve = [&] {
    StopIfSuspended();
    if (TakeRepaintRequest()) display.Repaint(screen);
  };
  // The pause, in slices that are cut short by a signal.
  using Clock = std::chrono::steady_clock;
  const auto pause_end =
      Clock::now() + std::chrono::milliseconds(kAnyKeyPauseMs);
  while (PendingSignal() == 0) {
    serve();
    const auto left =
        std::chrono::ceil<std::chrono::microseconds>(pause_end - Clock::now());
    if (left.count() <= 0) break;
    ::usleep(static_cast<useconds_t>(left.count()));
  }
  tcflush(fd_, TCIFLUSH);
  pending_.clear();
  while (PendingSignal() == 0) {
    serve();
    if (!PollReadable(fd_, kPollSliceMs)) continue;
    // The key and the rest of its escape sequence, and nothing behind it,
    // so none of it reaches the shell and what follows does.
    std::string key;
    do {
      char byte = 0;
      if (::read(fd_, &byte, 1) <= 0) return;
      key += byte;
    } while (!DecodeKey(key).complete && PollReadable(fd_, escape_wait_ms_));
    return;
  }
}

}  // namespace common
