// The display for a terminal: redraws the screen model with ECMA-48
// control sequences.
//
// A redraw compares the model with what was drawn last and writes, in one
// write, a cursor placement and the characters of each changed stretch of a
// row, then places the terminal's cursor where the model's is (in column 80
// during a pending wrap).  The first redraw clears the terminal first.
// Characters are written as UTF-8 of their code page 437 glyphs, so a
// control byte of a text never acts on the terminal.  The terminal's own
// screen is used (no alternate screen), so the output stays in view when
// the program ends.
//
// A repaint clears the terminal and draws every cell and the cursor from the
// model.  On a terminal that has become smaller than 80 x 24 it waits: the
// program goes on, and the repaint after the terminal has grown again shows
// the model whole.
#ifndef DIALOGUE_TERMINAL_DISPLAY_H_
#define DIALOGUE_TERMINAL_DISPLAY_H_

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "base/byte_sink.h"
#include "dialogue/screen.h"

namespace common {

class TerminalDisplay : public Display {
 public:
  // `size_fd` is the terminal whose size a repaint checks; -1 for none.
  explicit TerminalDisplay(std::unique_ptr<ByteSink> sink, int size_fd = -1)
      : sink_(std::move(sink)), size_fd_(size_fd) {}

  void Flush(const Screen& screen) override;
  // Called after output; redraws at most about 60 times a second.
  void MaybeFlush(const Screen& screen) override;
  void Bell() override { sink_->Write("\a"); }
  // Shows the whole model anew, as after the terminal was used by someone
  // else (the program was stopped) or changed its size.
  void Repaint(const Screen& screen) override;
  // A last redraw, then CR LF when the cursor is not in column 1, so that
  // the shell's prompt starts on a line of its own.  Further calls, and
  // repaints after it, do nothing.
  void Finish(const Screen& screen) override;

 private:
  using Clock = std::chrono::steady_clock;

  // The bytes of a redraw from what was drawn last to `screen`; empty when
  // nothing changed.  Records `screen` as drawn.
  std::string Redraw(const Screen& screen);

  std::unique_ptr<ByteSink> sink_;
  int size_fd_;
  std::array<std::array<uint8_t, Screen::kColumns>, Screen::kRows> drawn_{};
  bool drawn_once_ = false;
  int drawn_row_ = 0;
  int drawn_column_ = 0;
  uint64_t drawn_version_ = 0;
  Clock::time_point last_redraw_{};
  bool finished_ = false;
};

}  // namespace common

#endif  // DIALOGUE_TERMINAL_DISPLAY_H_
