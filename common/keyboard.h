// Where answers and keys come from.
//
// The stream keyboard reads standard input when it is not a terminal (and
// a string in tests): an answer is the bytes up to the next LF (the LF is
// consumed, a CR right before it dropped), read as UTF-8 into code page
// characters as code_page.h says (a character the code page lacks left
// out, a byte that is not UTF-8 taken as its own character), at most 255
// characters kept, echoed to the screen as if typed; a last line without
// LF is an answer too.  A key is exactly one byte and shows nothing.  Input
// that ends before an answer or a key could be read is the RunError "Input past
// end of file".
//
// The terminal keyboard reads a terminal that is in the run's mode
// (terminal.h).  Keys are decoded (key_decoder.h) and an answer is edited
// (line_editor.h) with its echo drawn into the screen model at the place
// where the answer started, following the text when the window scrolls.
// It reads one byte at a time and no more than the key or answer line
// needs, so keys typed ahead stay in the terminal for the next read or,
// after the program, for the shell; an escape sequence is never split into
// characters.  A lone ESC is taken as Esc when no byte follows within
// kEscapeWaitMs.  While it waits, a Ctrl-Z stops the program and after a
// stop or a size change the screen is repainted.
//
// Both report Ctrl-C (and a SIGINT that arrives while they wait) as a
// break; the run then ends with "*Break*".  SIGTERM and SIGHUP while they
// wait throw Interrupted.
#ifndef COMMON_KEYBOARD_H_
#define COMMON_KEYBOARD_H_

#include <cstdint>
#include <string>

#include "common/display.h"
#include "common/key_decoder.h"
#include "common/screen.h"

namespace common {

inline constexpr int kEscapeWaitMs = 50;
// The pause of WaitForAnyKey before keys typed ahead are discarded.
inline constexpr int kAnyKeyPauseMs = 300;

struct AnswerRead {
  std::string text;
  // Ctrl-C ended the answer; the cursor stands behind the answer text.
  bool broken = false;
};

struct KeyRead {
  // One byte, or two for a key the PC keyboard gives as 0 and a code.
  std::string bytes;
  bool broken = false;
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // An answer line read at the screen's cursor, its echo drawn into
  // `screen`; `display` is flushed while the operator types.
  virtual AnswerRead ReadAnswer(Screen& screen, Display& display) = 0;
  // One key, not shown; `screen` is what `display` repaints.
  virtual KeyRead ReadKey(const Screen& screen, Display& display) = 0;
  // A short pause, keys typed ahead discarded, then one key.  Never
  // throws; returns early when input ends or a signal arrives.
  virtual void WaitForAnyKey(const Screen& screen, Display& display) = 0;
};

class StreamKeyboard : public Keyboard {
 public:
  // Reads the file descriptor `fd`.
  explicit StreamKeyboard(int fd);
  // Reads the bytes of `input`.
  explicit StreamKeyboard(std::string input);

  AnswerRead ReadAnswer(Screen& screen, Display& display) override;
  KeyRead ReadKey(const Screen& screen, Display& display) override;
  void WaitForAnyKey(const Screen& screen, Display& display) override;

  // Input read from the source but not yet used (for a string: the rest).
  std::string RemainingInput() const { return buffer_.substr(position_); }

 private:
  enum class Next { kByte, kEnd, kBreak };
  // The next input byte.  With `signals_throw` false a signal ends the
  // input instead of throwing.
  Next NextByte(uint8_t& byte, bool signals_throw = true);

  int fd_ = -1;
  std::string buffer_;
  std::size_t position_ = 0;
};

class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(int fd, int escape_wait_ms = kEscapeWaitMs);

  AnswerRead ReadAnswer(Screen& screen, Display& display) override;
  KeyRead ReadKey(const Screen& screen, Display& display) override;
  void WaitForAnyKey(const Screen& screen, Display& display) override;

 private:
  // The next key; Ctrl-C also for a SIGINT noticed while waiting.
  Key NextKey(const Screen& screen, Display& display);
  // Waits up to `timeout_ms` (negative: without end) for input; false on
  // timeout.  A SIGINT returns true with `broken` set.  Stops and repaints
  // as asked while it waits.
  bool WaitForInput(int timeout_ms, bool& broken, const Screen& screen,
                    Display& display);
  // Appends the next byte of the terminal to the bytes of the key.
  void ReadByte();

  int fd_;
  int escape_wait_ms_;
  // Bytes of the key being read.
  std::string pending_;
};

}  // namespace common

#endif  // COMMON_KEYBOARD_H_
