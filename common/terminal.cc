#include "common/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>

#include "common/run_error.h"

namespace common {
namespace {

volatile std::sig_atomic_t pending_signal = 0;

extern "C" void NoteSignal(int signal_number) {
  pending_signal = signal_number;
}

}  // namespace

bool IsTerminal(int fd) { return isatty(fd) == 1; }

RawMode::RawMode(int fd) : fd_(fd) {
  if (tcgetattr(fd_, &saved_) != 0) return;
  termios raw = saved_;
  // Keys come one by one, not as edited lines.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  // The program shows typed characters itself.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // Ctrl-C arrives as a byte, so the answer line can show "*Break*".
  raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  // Ctrl-V and Ctrl-O arrive as bytes instead of being taken by the driver.
  raw.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
  // Ctrl-S and Ctrl-Q do not stop and start the output.
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON);
  // Enter arrives as CR, told apart from Ctrl-J.
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
  // A read returns as soon as one byte is there.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSANOW keeps keys typed ahead.
  active_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
}

RawMode::~RawMode() {
  if (active_) tcsetattr(fd_, TCSANOW, &saved_);
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: blocking calls return with EINTR
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(signal_number, &action, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

int PendingSignal() { return pending_signal; }

void ClearPendingSignal() { pending_signal = 0; }

void ThrowIfInterrupted() {
  const int signal_number = pending_signal;
  if (signal_number != 0) {
    pending_signal = 0;
    throw Interrupted(signal_number);
  }
}

bool PollReadable(int fd, int timeout_ms) {
  if (timeout_ms < 0 || timeout_ms > kPollSliceMs) timeout_ms = kPollSliceMs;
  pollfd entry{.fd = fd, .events = POLLIN, .revents = 0};
  const int ready = poll(&entry, 1, timeout_ms);
  return ready > 0;
}

}  // namespace common
