// The signals of a run, as flags that the main flow takes.
//
// Signal handlers only note the signal; the main flow takes it at its next
// console or file operation (ThrowIfInterrupted) or while it waits for
// input:
//   - SIGINT, SIGTERM, SIGHUP: the pending signal, which ends the run.  A
//     SIGINT that the terminal sent (Ctrl-C) counts as typed at the
//     keyboard, whenever it comes.
//   - SIGTSTP (Ctrl-Z): a pending stop.  Taken, it runs the suspend
//     actions' `before_stop` (the terminal's own mode put back) and stops
//     the program; after SIGCONT `after_continue` runs (the run's mode set
//     again) and a repaint is asked for.
//   - SIGCONT (also after a stop from outside) and SIGWINCH: `after_continue`
//     runs and a repaint is asked for (TakeRepaintRequest).
// SIGPIPE is ignored, so a write to a closed pipe fails with EPIPE instead
// of ending the program, and so is SIGXFSZ, so a write beyond the file size
// limit fails with EFBIG ("Disk full").
//
// A wait for input (WaitForInput) blocks in ppoll with these signals
// blocked except while ppoll waits: a signal noted before the wait ends it
// at once, and one that arrives during it ends it too, so none slips in
// between a look at the flags and the wait.
#ifndef BASE_SIGNAL_FLAGS_H_
#define BASE_SIGNAL_FLAGS_H_

#include <atomic>
#include <csignal>
#include <cstddef>

struct pollfd;

namespace common {

// Installs the handlers described above.
void InstallSignalHandlers();

// The signal noted last and not yet taken; 0 when none.
int PendingSignal();
void ClearPendingSignal();

// What taking a stop does around the standstill; by default nothing.  The
// run's terminal mode (terminal.h) sets them for its life.
struct SuspendActions {
  void (*before_stop)() = [] {};
  void (*after_continue)() = [] {};
};
void SetSuspendActions(SuspendActions actions);

// Takes a pending stop (Ctrl-Z) and the continuation after a SIGCONT; see
// above.
void StopIfSuspended();
// True once after a stop, a SIGCONT or a size change: the screen is to be
// drawn anew.
bool TakeRepaintRequest();

enum class Wait { kReady, kTimeout, kSignal };
// Waits up to `timeout_ms` (negative: without end) for input, or its end,
// on `fd` (none when `fd` is negative: a pause).  kSignal when a signal is
// or becomes noted: a pending signal, stop or continuation, and with
// `repaints` a repaint request; the caller takes it and may wait again.
Wait WaitForInput(int fd, int timeout_ms, bool repaints);
// The same for room to write on `fd`, without end and without repaints.
Wait WaitForOutput(int fd);
// The same for the events each of `entries` asks for (their revents set),
// up to `timeout_ms`, without repaints.
Wait WaitForEvents(pollfd* entries, std::size_t count, int timeout_ms);

// Takes a pending stop, then throws Interrupted for a pending signal (and
// forgets it); a SIGINT from the terminal is thrown as typed at the
// keyboard.  With `leave_ctrl_c` that one is left pending.  In a worker
// thread it throws for a pending signal but takes neither it nor a stop
// (the main flow takes them), and throws WorkGivenUp once the main flow
// has given up the thread's work.
void ThrowIfInterrupted(bool leave_ctrl_c = false);

// A thread that works for the main flow (base/worker_threads.h) is started
// with the signals above blocked, so that they reach the main flow, and
// marks itself a worker thread whose work ends when `stop` is set.
sigset_t NotedSignals();
void MarkWorkerThread(const std::atomic<bool>& stop);

// What a worker thread's work ends with when the main flow no longer
// waits for it (after a failure); never reported.
struct WorkGivenUp {};

}  // namespace common

#endif  // BASE_SIGNAL_FLAGS_H_
