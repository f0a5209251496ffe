// Where answers and keys come from: a keyboard, of the kind that fits
// standard input, chosen once when the run starts.
//
// A keyboard only reads.  It gives keys, or whole lines where answers come
// whole, and says when a read ended in a break; what is shown of them, the
// editing of an answer and the bell are the console's (console.h).  While
// it waits it takes a Ctrl-Z (the program stops); the terminal keyboard
// then, and after a size change, calls the repaint it is given, which draws
// the screen anew.
//
// The stream keyboard reads standard input when it is not a terminal and
// gives whole lines and single bytes.  A line is the bytes up to the next
// LF (the LF is consumed, a CR right before it dropped), read as UTF-8 into
// code page characters as code_page.h says (a character the code page lacks
// left out, a byte that is not UTF-8 taken as its own character), at most
// as many characters kept as the reader asks for; a last line without LF is
// a line too.  A key is exactly one byte, given as the character of that byte
// whatever it is.  It reads one byte at a time, so what a line or key does
// not need stays in the input for whoever reads it next (the next program
// of a script).  Input that ends before a line or a key could be read is
// the RunError "Input past end of file".
//
// The terminal keyboard reads a terminal that is in the run's mode
// (terminal.h) and gives decoded keys (key_decoder.h), from which the
// console edits an answer.  It reads one byte at a time and no more than
// the key needs, so keys typed ahead stay in the terminal for the next read
// or, after the program, for the shell; an escape sequence is never split
// into characters.  A lone ESC is taken as Esc when no byte follows within
// 50 ms.
//
// A SIGINT that arrives while they wait is a break, as Ctrl-C typed at the
// terminal is: a key read gives Ctrl-C, a line read the text so far marked
// broken.  SIGTERM and SIGHUP while they wait throw Interrupted.
#ifndef DIALOGUE_KEYBOARD_H_
#define DIALOGUE_KEYBOARD_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/signal_flags.h"
#include "dialogue/key_decoder.h"

namespace common {

class Keyboard {
 public:
  // Draws the screen anew; called while the keyboard waits, after a stop
  // or a size change.
  using Repaint = std::function<void()>;

  // An answer that came whole.
  struct Line {
    std::string text;
    // A break came before the line's end: `text` is what came before it.
    bool broken = false;
  };

  virtual ~Keyboard() = default;
  // The next answer line, at most `max_length` characters kept, where
  // answers come whole; nothing (and nothing read) where they are typed
  // key by key and the reader edits them from ReadKey.
  virtual std::optional<Line> ReadLine(std::size_t max_length) = 0;
  // The next key; Ctrl-C for a break.
  virtual Key ReadKey(const Repaint& repaint) = 0;
  // The error report's wait: a short pause at a terminal, keys typed ahead
  // discarded, then one key.  Never throws; returns early when input ends
  // or a signal arrives.
  virtual void WaitForAnyKey(const Repaint& repaint) = 0;
};

class StreamKeyboard : public Keyboard {
 public:
  explicit StreamKeyboard(int fd) : fd_(fd) {}

  std::optional<Line> ReadLine(std::size_t max_length) override;
  // A stream is never repainted.
  Key ReadKey(const Repaint& repaint) override;
  // One byte, if there is one.
  void WaitForAnyKey(const Repaint& repaint) override;

 private:
  enum class Next { kByte, kEnd, kBreak };
  // The next input byte.
  Next NextByte(uint8_t& byte);

  int fd_;
};

class TerminalKeyboard : public Keyboard {
 public:
  explicit TerminalKeyboard(int fd) : fd_(fd) {}

  // Answers are typed key by key: always nothing.
  std::optional<Line> ReadLine(std::size_t max_length) override;
  Key ReadKey(const Repaint& repaint) override;
  void WaitForAnyKey(const Repaint& repaint) override;

 private:
  // Waits up to `timeout_ms` (negative: without end) for input; kSignal
  // for a SIGINT.  Stops and repaints while it waits.
  Wait WaitForByte(int timeout_ms, const Repaint& repaint);
  // Appends the next byte of the terminal to the bytes of the key.
  void ReadByte();

  int fd_;
  // Bytes of the key being read.
  std::string pending_;
};

}  // namespace common

#endif  // DIALOGUE_KEYBOARD_H_
