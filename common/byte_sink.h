// Where the screen goes: a display shows the screen model, and writes its
// bytes to a sink (standard output, or a string in tests).
//
// There is one display for each way the output is shown.  The plain display
// (plain_display.h), for a pipe or file, is told of every change of the
// model (ScreenObserver) and writes the text as a stream.  The terminal
// display (terminal_display.h) compares the model with what it drew last
// and redraws the terminal.  The console is given the one that fits its
// output when the run starts.
#ifndef COMMON_DISPLAY_H_
#define COMMON_DISPLAY_H_

#include <string_view>

#include "common/screen.h"
#include "common/source_location.h"

namespace common {

class Display {
 public:
  virtual ~Display() = default;
  // The observer the screen is to tell of every change; none for a display
  // that looks at the model when it draws.
  virtual ScreenObserver* observer() { return nullptr; }
  // Shows `screen` now.  Called before every read.
  virtual void Flush(const Screen& screen) = 0;
  // Called after output; shows `screen` when it is due.
  virtual void MaybeFlush(const Screen& screen) = 0;
  // The program is about to end: the last showing, which leaves the output
  // at the start of a line.
  virtual void Finish(const Screen& screen) = 0;
  // A terminal's bell and repaint of the whole model; a plain transcript
  // has neither.
  virtual void Bell() {}
  virtual void Repaint(const Screen& /*screen*/) {}
  // A row rewritten in place again and again is shown only in its last
  // state.
  virtual bool ShowsOnlyLastRewrite() const { return false; }
};

// Where a display's bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// Writes to a file descriptor, all of it, retrying after a signal.  The
// first write that fails (a closed or broken pipe, a full disk behind a
// redirection) is remembered for OutputFailure and nothing more is written.
// A descriptor that is not open at all counts as failed from the start, and
// /dev/null is put in its place so that no file the run opens takes its
// number and receives the screen.
class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd);
  void Write(std::string_view bytes) override;

 private:
  int fd_;
};

// The errno of the first failed write of the screen output, 0 while there
// is none.  Process-wide: the screen is the run's standard output.
int OutputFailure();
// "Disk full", "Device I/O error" and the like once the screen output has
// failed: a run the operator cannot follow ends through the error report
// (error_report.h sends its message to standard error then).
void ThrowIfOutputFailed(
    const common::SourceLocation& where = common::SourceLocation::current());

}  // namespace common

#endif  // COMMON_DISPLAY_H_
