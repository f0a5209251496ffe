// Showing the screen model to the operator.
//
// A display is told of every change of the model (ScreenObserver) and shows
// it on a byte sink: standard output, or a string in tests.  The plain
// display (plain_display.h) writes a stream of text for a pipe or file; the
// terminal display (terminal_display.h) redraws a terminal.
#ifndef COMMON_DISPLAY_H_
#define COMMON_DISPLAY_H_

#include <string>
#include <string_view>

#include "common/screen.h"

namespace common {

// Where a display's bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// Writes to a file descriptor, all of it, retrying after a signal.  Write
// errors (a closed pipe, a full disk behind a redirection) are ignored: the
// screen output of a run is not worth ending it for.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  void Write(std::string_view bytes) override;

 private:
  int fd_;
};

// Collects the bytes in a string.
class StringSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { text_.append(bytes); }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

class Display : public ScreenObserver {
 public:
  // Shows the model now.  Called before every read and at the end.
  virtual void Flush(const Screen& screen) = 0;
  // Called after output; shows the model when it is due (a terminal is
  // redrawn at most about 60 times a second, a stream when much is
  // buffered).
  virtual void MaybeFlush(const Screen& screen) = 0;
  virtual void Bell() = 0;
  // Shows the whole model anew, as after the terminal was used by someone
  // else (the program was stopped) or changed its size.  A stream has
  // nothing to repaint.
  virtual void Repaint(const Screen&) {}
  // The last Flush of a run; leaves the output ready for the shell.
  // Further calls do nothing.
  virtual void Finish(const Screen& screen) = 0;
};

}  // namespace common

#endif  // COMMON_DISPLAY_H_
