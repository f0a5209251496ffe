#include "common/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

#include "common/run_error.h"

namespace common {
namespace {

volatile std::sig_atomic_t pending_signal = 0;
// The pending SIGINT came from the terminal: Ctrl-C.
volatile std::sig_atomic_t signal_from_terminal = 0;
volatile std::sig_atomic_t stop_requested = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t repaint_requested = 0;

// The terminal whose own mode is to be put back, and that mode.  Written
// before the handlers that read them are installed.
volatile std::sig_atomic_t mode_fd = -1;
termios own_mode{};
termios run_mode{};

// Signals whose default action ends the program; while a run mode is set,
// their handler puts the terminal's own mode back first.
constexpr int kFatalSignals[] = {SIGQUIT,   SIGILL,  SIGTRAP,  SIGABRT, SIGBUS,
                                 SIGFPE,    SIGSEGV, SIGUSR1,  SIGUSR2, SIGALRM,
                                 SIGXCPU,   SIGXFSZ, SIGSYS,   SIGPROF, SIGIO,
                                 SIGVTALRM, SIGPWR,  SIGSTKFLT};
constexpr std::size_t kFatalSignalCount = std::size(kFatalSignals);
struct sigaction fatal_before[kFatalSignalCount];
bool fatal_installed[kFatalSignalCount] = {};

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

// Installed with SA_RESETHAND and SA_NODEFER: the signal raised again gets
// its default action at once.
extern "C" void RestoreAndEnd(int signal_number) {
  const int fd = mode_fd;
  if (fd >= 0) tcsetattr(fd, TCSANOW, &own_mode);
  raise(signal_number);
}

void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: blocking calls return with EINTR
  sigaction(signal_number, &action, nullptr);
}

void SetRunMode() {
  if (mode_fd >= 0) tcsetattr(mode_fd, TCSANOW, &run_mode);
}

void SetOwnMode() {
  if (mode_fd >= 0) tcsetattr(mode_fd, TCSANOW, &own_mode);
}

}  // namespace

bool IsTerminal(int fd) { return isatty(fd) == 1; }

std::optional<TerminalSize> SizeOf(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return std::nullopt;
  // A terminal that does not know its size tells 0 x 0.
  if (size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return TerminalSize{.columns = size.ws_col, .rows = size.ws_row};
}

bool LargeEnough(TerminalSize size) {
  return size.columns >= kLeastColumns && size.rows >= kLeastRows;
}

std::string SizeRefusal(std::string_view program, TerminalSize found) {
  return std::string(program) + ": needs a terminal of at least " +
         std::to_string(kLeastColumns) + " columns and " +
         std::to_string(kLeastRows) + " rows; this one has " +
         std::to_string(found.columns) + " columns and " +
         std::to_string(found.rows) + " rows";
}

termios TerminalMode::RunMode(const termios& saved) {
  termios mode = saved;
  // Keys come one by one, not as edited lines.
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  // The program shows typed characters itself, and nothing typed while no
  // read waits reaches the screen.
  mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // Ctrl-V and Ctrl-O arrive as bytes instead of being taken by the driver.
  mode.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
  // Ctrl-S and Ctrl-Q do not stop and start the output.
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
  // Enter arrives as CR, told apart from Ctrl-J.
  mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
  // ISIG stays: Ctrl-C and Ctrl-Z reach the program as signals at any
  // moment, also while it works and reads nothing.  They do not throw away
  // keys typed ahead or screen output on its way.
  mode.c_lflag |= NOFLSH;
  // Ctrl-\ is a key as at the prompts, not a quit.
  mode.c_cc[VQUIT] = _POSIX_VDISABLE;
  // A read returns as soon as one byte is there.
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return mode;
}

TerminalMode::TerminalMode(int fd) : fd_(fd) {
  termios saved{};
  if (mode_fd >= 0 || tcgetattr(fd_, &saved) != 0) return;
  own_mode = saved;
  run_mode = RunMode(saved);
  mode_fd = fd_;
  active_ = true;
  for (std::size_t i = 0; i < kFatalSignalCount; ++i) {
    // A signal the program was told to ignore or that a tool catches (a
    // sanitizer) stays as it is.
    if (sigaction(kFatalSignals[i], nullptr, &fatal_before[i]) != 0 ||
        fatal_before[i].sa_handler != SIG_DFL ||
        (fatal_before[i].sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = RestoreAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    fatal_installed[i] = sigaction(kFatalSignals[i], &action, nullptr) == 0;
  }
  // TCSANOW keeps keys typed ahead.
  SetRunMode();
}

TerminalMode::~TerminalMode() {
  if (!active_) return;
  SetOwnMode();
  mode_fd = -1;
  for (std::size_t i = 0; i < kFatalSignalCount; ++i) {
    if (fatal_installed[i])
      sigaction(kFatalSignals[i], &fatal_before[i], nullptr);
    fatal_installed[i] = false;
  }
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_sigaction = NoteSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: blocking calls return with EINTR.
  action.sa_flags = SA_SIGINFO;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(signal_number, &action, nullptr);
  }
  Handle(SIGTSTP, NoteStop);
  Handle(SIGCONT, NoteContinue);
  Handle(SIGWINCH, NoteResize);
  Handle(SIGPIPE, SIG_IGN);
}

int PendingSignal() { return pending_signal; }

void ClearPendingSignal() {
  pending_signal = 0;
  signal_from_terminal = 0;
}

void StopIfSuspended() {
  if (stop_requested != 0) {
    stop_requested = 0;
    SetOwnMode();
    // SIGTSTP's default action stops the program here until SIGCONT (in a
    // process group without a shell to continue it, it does nothing).
    struct sigaction stop {};
    struct sigaction noting {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &noting);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &noting, nullptr);
    continued = 1;
    repaint_requested = 1;
  }
  if (continued != 0) {
    continued = 0;
    // The shell may have changed the mode while the program stood still.
    SetRunMode();
  }
}

bool TakeRepaintRequest() {
  if (repaint_requested == 0) return false;
  repaint_requested = 0;
  return true;
}

void ThrowIfInterrupted(bool leave_ctrl_c) {
  StopIfSuspended();
  const int signal_number = pending_signal;
  if (signal_number != 0) {
    const bool typed = signal_from_terminal != 0;
    if (typed && leave_ctrl_c) return;
    ClearPendingSignal();
    throw Interrupted(signal_number, typed);
  }
}

bool PollReadable(int fd, int timeout_ms) {
  if (timeout_ms < 0 || timeout_ms > kPollSliceMs) timeout_ms = kPollSliceMs;
  pollfd entry{.fd = fd, .events = POLLIN, .revents = 0};
  const int ready = poll(&entry, 1, timeout_ms);
  return ready > 0;
}

}  // namespace common
