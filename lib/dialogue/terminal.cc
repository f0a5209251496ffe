#include "dialogue/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

#include "base/signal_flags.h"

namespace common {
namespace {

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
struct sigaction fatal_before[std::size(kFatalSignals)];
bool fatal_installed[std::size(kFatalSignals)] = {};

void SetRunMode() {
  const int fd = mode_fd;
  if (fd >= 0) tcsetattr(fd, TCSANOW, &run_mode);
}

// Also called from a signal handler: tcsetattr is async-signal-safe.
void SetOwnMode() {
  const int fd = mode_fd;
  if (fd >= 0) tcsetattr(fd, TCSANOW, &own_mode);
}

// Installed with SA_RESETHAND and SA_NODEFER: the signal raised again gets
// its default action at once.
extern "C" void RestoreAndEnd(int signal_number) {
  SetOwnMode();
  raise(signal_number);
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
  // Keys come one by one, not as edited lines (ICANON); the program shows
  // typed characters itself, and nothing typed while no read waits reaches
  // the screen (ECHO); Ctrl-V and Ctrl-O arrive as bytes instead of being
  // taken by the driver (IEXTEN).
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  // Ctrl-S and Ctrl-Q do not stop and start the output (IXON); Enter
  // arrives as CR, told apart from Ctrl-J (ICRNL).
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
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
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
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
  // The own mode while the program is stopped, the run's mode again when
  // it goes on.
  SetSuspendActions({.before_stop = SetOwnMode, .after_continue = SetRunMode});
  // TCSANOW keeps keys typed ahead.
  SetRunMode();
}

TerminalMode::~TerminalMode() {
  if (!active_) return;
  SetSuspendActions({});
  SetOwnMode();
  mode_fd = -1;
  for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (fatal_installed[i])
      sigaction(kFatalSignals[i], &fatal_before[i], nullptr);
    fatal_installed[i] = false;
  }
}

}  // namespace common
