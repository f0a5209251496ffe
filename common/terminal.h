// The terminal and the signals of a run.
//
// Raw mode is switched on only while a key or an answer line is read and
// is switched off again when the read ends, also when it ends by an
// exception.  The handlers of SIGINT, SIGTERM and SIGHUP only note the
// signal; the program notices it at its next console or file operation
// (ThrowIfInterrupted) or while it waits for input.  SIGPIPE is ignored, so
// a write to a closed pipe fails with EPIPE instead of ending the program.
#ifndef COMMON_TERMINAL_H_
#define COMMON_TERMINAL_H_

#include <termios.h>

namespace common {

// Waits for input in slices of this length, so a signal is noticed soon.
inline constexpr int kPollSliceMs = 100;

bool IsTerminal(int fd);

// Raw mode on `fd` for the life of the object.  Does nothing when `fd` is
// not a terminal.
class RawMode {
 public:
  explicit RawMode(int fd);
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
};

// SIGINT, SIGTERM and SIGHUP set the pending signal (without SA_RESTART, so
// a blocking call returns with EINTR); SIGPIPE is ignored.
void InstallSignalHandlers();

// The signal noted last and not yet taken; 0 when none.
int PendingSignal();
// Forgets the pending signal.
void ClearPendingSignal();

// Throws Interrupted for a pending signal (and forgets it).
void ThrowIfInterrupted();

// One poll() for input on `fd`, at most `timeout_ms` (a negative timeout
// and one longer than a slice wait one slice).  True when input (or the end
// of input) is there; false on timeout or when a signal interrupted it.
bool PollReadable(int fd, int timeout_ms);

}  // namespace common

#endif  // COMMON_TERMINAL_H_
