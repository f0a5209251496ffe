#include "dialogue/keyboard.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <utility>

#include "base/code_page.h"
#include "base/run_error.h"
#include "base/signal_flags.h"

namespace common {
namespace {

constexpr int kEscapeWaitMs = 50;
// The pause of WaitForAnyKey before keys typed ahead are discarded.
constexpr int kAnyKeyPauseMs = 300;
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

using Clock = std::chrono::steady_clock;

// The milliseconds left until `deadline`, rounded up; 0 once it is past.
int MsUntil(Clock::time_point deadline) {
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<int64_t>(left.count(), 0));
}

}  // namespace

// One byte at a time: a read never takes bytes that the line or key does
// not need.
StreamKeyboard::Next StreamKeyboard::NextByte(uint8_t& byte) {
  for (;;) {
    if (BreakSignalled()) return Next::kBreak;
    if (WaitForInput(fd_, -1, /*repaints=*/false) != Wait::kReady) continue;
    const ssize_t count = ::read(fd_, &byte, 1);
    if (count > 0) return Next::kByte;
    if (count == 0) return Next::kEnd;
    if (errno != EINTR && errno != EAGAIN) {
      throw RunError(ErrorKind::kDeviceIoError);
    }
  }
}

std::optional<Keyboard::Line> StreamKeyboard::ReadLine(std::size_t max_length) {
  std::string line;
  bool broken = false;
  // The bytes of as many UTF-8 characters as an answer holds and one more,
  // so that a CR before the LF can be told from a byte beyond them.
  const std::size_t kept = kMaxUtf8Length * max_length + 1;
  std::size_t length = 0;
  for (;;) {
    uint8_t byte = 0;
    const Next next = NextByte(byte);
    if (next != Next::kByte) {
      if (next == Next::kEnd && length == 0) {
        throw RunError(ErrorKind::kInputPastEndOfFile);
      }
      broken = next == Next::kBreak;
      break;
    }
    if (byte == '\n') {
      // Nothing was cut off: the last byte kept is the one before the LF.
      if (length <= kept && line.ends_with('\r')) line.pop_back();
      break;
    }
    ++length;
    if (line.size() < kept) line += static_cast<char>(byte);
  }
  // Piped answers are UTF-8 like typed keys; a character the code page
  // lacks is left out, as a typed one is refused.
  line = Utf8TextToCp437(line, std::nullopt);
  if (line.size() > max_length) line.resize(max_length);
  return Line{.text = std::move(line), .broken = broken};
}

Key StreamKeyboard::ReadKey(const Repaint& /*repaint*/) {
  uint8_t byte = 0;
  const Next next = NextByte(byte);
  if (next == Next::kBreak) return Key{.code = KeyCode::kCtrlC};
  if (next == Next::kEnd) throw RunError(ErrorKind::kInputPastEndOfFile);
  return Key{.code = KeyCode::kCharacter, .byte = byte};
}

void StreamKeyboard::WaitForAnyKey(const Repaint& /*repaint*/) {
  uint8_t byte = 0;
  for (;;) {
    StopIfSuspended();
    if (PendingSignal() != 0) return;
    if (WaitForInput(fd_, -1, /*repaints=*/false) == Wait::kReady &&
        (::read(fd_, &byte, 1) >= 0 || (errno != EINTR && errno != EAGAIN))) {
      return;
    }
  }
}

Wait TerminalKeyboard::WaitForByte(int timeout_ms, const Repaint& repaint) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (BreakSignalled()) return Wait::kSignal;
    if (TakeRepaintRequest()) repaint();
    const Wait wait = WaitForInput(fd_, timeout_ms < 0 ? -1 : MsUntil(deadline),
                                   /*repaints=*/true);
    if (wait != Wait::kSignal) return wait;
  }
}

void TerminalKeyboard::ReadByte() {
  char byte = 0;
  const ssize_t count = ::read(fd_, &byte, 1);
  if (count == 0) throw RunError(ErrorKind::kInputPastEndOfFile);
  if (count < 0 && errno != EINTR && errno != EAGAIN) {
    throw RunError(ErrorKind::kDeviceIoError);
  }
  if (count > 0) pending_ += byte;
}

std::optional<Keyboard::Line> TerminalKeyboard::ReadLine(
    std::size_t /*max_length*/) {
  return std::nullopt;
}

Key TerminalKeyboard::ReadKey(const Repaint& repaint) {
  for (;;) {
    const DecodedKey decoded = DecodeKey(pending_);
    if (decoded.complete) {
      pending_.erase(0, decoded.length);
      return decoded.key;
    }
    // The start of a key: its rest comes at once or never.
    const Wait wait =
        WaitForByte(pending_.empty() ? -1 : kEscapeWaitMs, repaint);
    if (wait == Wait::kSignal) return Key{.code = KeyCode::kCtrlC};
    if (wait == Wait::kTimeout) {
      const DecodedKey decided = DecodeKey(pending_, false);
      pending_.erase(0, decided.length);
      return decided.key;
    }
    ReadByte();
  }
}

void TerminalKeyboard::WaitForAnyKey(const Repaint& repaint) {
  const auto serve = [&] {
    StopIfSuspended();
    if (TakeRepaintRequest()) repaint();
  };
  // The pause, cut short by a signal.
  const auto pause_end =
      Clock::now() + std::chrono::milliseconds(kAnyKeyPauseMs);
  while (PendingSignal() == 0) {
    serve();
    const int left = MsUntil(pause_end);
    if (left == 0) break;
    WaitForInput(-1, left, /*repaints=*/true);
  }
  tcflush(fd_, TCIFLUSH);
  pending_.clear();
  do {
    if (PendingSignal() != 0) return;
    serve();
  } while (WaitForInput(fd_, -1, /*repaints=*/true) != Wait::kReady);
  // The key and the rest of its escape sequence, and nothing behind it,
  // so none of it reaches the shell and what follows does.
  std::string key;
  do {
    char byte = 0;
    if (::read(fd_, &byte, 1) <= 0) return;
    key += byte;
  } while (!DecodeKey(key).complete &&
           WaitForInput(fd_, kEscapeWaitMs, /*repaints=*/false) ==
               Wait::kReady);
}

}  // namespace common
