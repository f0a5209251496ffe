// Where a display's bytes go: a sink, which is standard output in a run
// (a string in tests), and the failure of the run's screen output.
#ifndef BASE_BYTE_SINK_H_
#define BASE_BYTE_SINK_H_

#include <string_view>

#include "base/source_location.h"

namespace common {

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

#endif  // BASE_BYTE_SINK_H_
