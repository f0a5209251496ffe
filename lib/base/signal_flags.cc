#include "base/signal_flags.h"

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "base/run_error.h"

namespace common {
namespace {

// Atomic, as the worker threads of a run look at them too; lock-free, as a
// handler sets them.
using Flag = std::atomic<int>;
static_assert(Flag::is_always_lock_free);

Flag pending_signal = 0;
// The pending SIGINT came from the terminal: Ctrl-C.
Flag signal_from_terminal = 0;
Flag stop_requested = 0;
Flag continued = 0;
Flag repaint_requested = 0;

// For a thread that works for the main flow (MarkWorkerThread): set when
// the main flow gives its work up.
thread_local const std::atomic<bool>* worker_stop = nullptr;

// Used by the main flow only, never by a handler.
SuspendActions suspend_actions;

extern "C" void NoteSignal(int signal_number, siginfo_t* info, void*) {
  pending_signal = signal_number;
  signal_from_terminal =
      signal_number == SIGINT && info != nullptr && info->si_code == SI_KERNEL;
}

extern "C" void NoteStop(int) { stop_requested = 1; }

extern "C" void NoteContinue(int) {
  continued = 1;
  repaint_requested = 1;
}

extern "C" void NoteResize(int) { repaint_requested = 1; }

// The signals whose handlers set the flags.
constexpr int kNotedSignals[] = {SIGINT,  SIGTERM, SIGHUP,
                                 SIGTSTP, SIGCONT, SIGWINCH};

// No SA_RESTART: blocking calls return with EINTR.
void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_sigaction = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(signal_number, &action, nullptr);
  }
  Handle(SIGTSTP, NoteStop);
  Handle(SIGCONT, NoteContinue);
  Handle(SIGWINCH, NoteResize);
  Handle(SIGPIPE, SIG_IGN);
  Handle(SIGXFSZ, SIG_IGN);
}

int PendingSignal() { return pending_signal; }

void ClearPendingSignal() {
  pending_signal = 0;
  signal_from_terminal = 0;
}

void SetSuspendActions(SuspendActions actions) { suspend_actions = actions; }

void StopIfSuspended() {
  if (stop_requested != 0) {
    stop_requested = 0;
    suspend_actions.before_stop();
    // SIGTSTP's default action stops the program here until SIGCONT (in a
    // process group without a shell to continue it, it does nothing).
    Handle(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    Handle(SIGTSTP, NoteStop);
    continued = 1;
    repaint_requested = 1;
  }
  if (continued != 0) {
    continued = 0;
    // The shell may have changed the terminal while the program stood still.
    suspend_actions.after_continue();
  }
}

bool TakeRepaintRequest() {
  if (repaint_requested == 0) return false;
  repaint_requested = 0;
  return true;
}

namespace {

Wait WaitFor(pollfd* entries, std::size_t count, int timeout_ms,
             bool repaints) {
  const sigset_t noted = NotedSignals();
  sigset_t unblocked;
  pthread_sigmask(SIG_BLOCK, &noted, &unblocked);
  Wait result = Wait::kSignal;
  if ((stop_requested | continued | pending_signal) == 0 &&
      (!repaints || repaint_requested == 0)) {
    const timespec timeout{.tv_sec = timeout_ms / 1000,
                           .tv_nsec = timeout_ms % 1000 * 1000000L};
    const int ready =
        ppoll(entries, count, timeout_ms >= 0 ? &timeout : nullptr, &unblocked);
    // After a failure the read that follows tells what failed.
    if (ready > 0 || (ready < 0 && errno != EINTR)) result = Wait::kReady;
    if (ready == 0) result = Wait::kTimeout;
  }
  pthread_sigmask(SIG_SETMASK, &unblocked, nullptr);
  return result;
}

}  // namespace

Wait WaitForInput(int fd, int timeout_ms, bool repaints) {
  pollfd entry{.fd = fd, .events = POLLIN, .revents = 0};
  return WaitFor(&entry, fd >= 0 ? 1 : 0, timeout_ms, repaints);
}

Wait WaitForOutput(int fd) {
  pollfd entry{.fd = fd, .events = POLLOUT, .revents = 0};
  return WaitFor(&entry, 1, -1, false);
}

Wait WaitForEvents(pollfd* entries, std::size_t count, int timeout_ms) {
  return WaitFor(entries, count, timeout_ms, false);
}

sigset_t NotedSignals() {
  sigset_t noted;
  sigemptyset(&noted);
  for (const int signal_number : kNotedSignals) {
    sigaddset(&noted, signal_number);
  }
  return noted;
}

void MarkWorkerThread(const std::atomic<bool>& stop) { worker_stop = &stop; }

void ThrowIfInterrupted(bool leave_ctrl_c) {
  if (worker_stop != nullptr) {
    // The signal is left for the main flow to take.
    if (const int signal_number = pending_signal; signal_number != 0) {
      throw Interrupted(signal_number, signal_from_terminal != 0);
    }
    if (worker_stop->load(std::memory_order_relaxed)) throw WorkGivenUp();
    return;
  }
  // Called at every console and file operation: with nothing noted it
  // costs three loads.
  if ((stop_requested | continued | pending_signal) == 0) return;
  StopIfSuspended();
  const int signal_number = pending_signal;
  if (signal_number != 0) {
    const bool typed = signal_from_terminal != 0;
    if (typed && leave_ctrl_c) return;
    ClearPendingSignal();
    throw Interrupted(signal_number, typed);
  }
}

}  // namespace common
