// The terminal of a run.
//
// The run's terminal mode (TerminalMode) is set once when the run starts on
// a terminal and kept to the end, so keys typed while no read waits are
// never echoed.  The terminal's own mode is saved once and put back exactly
// when the run ends, while the program is stopped (the suspend actions of
// signal_flags.h: the run's mode is set again when it goes on), and when a
// signal ends the program by its default action (a crash, SIGQUIT or
// SIGABRT).
#ifndef DIALOGUE_TERMINAL_H_
#define DIALOGUE_TERMINAL_H_

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

namespace common {

// The smallest terminal the 80 x 25 screen is shown on (row 25 is used
// only now and then, and a 24-row terminal shows it on its last row).
inline constexpr int kLeastColumns = 80;
inline constexpr int kLeastRows = 24;

bool IsTerminal(int fd);

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// The size of the terminal `fd`; nothing when it is not a terminal or does
// not know its size.
std::optional<TerminalSize> SizeOf(int fd);
bool LargeEnough(TerminalSize size);
// The line that refuses to start on a terminal of `found`.
std::string SizeRefusal(std::string_view program, TerminalSize found);

// The run's mode on the terminal `fd` for the life of the object; does
// nothing when `fd` is not a terminal.  One at a time.
class TerminalMode {
 public:
  explicit TerminalMode(int fd);
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  // The mode a run keeps from its start to its end, made from `saved`.
  static termios RunMode(const termios& saved);

 private:
  int fd_;
  bool active_ = false;
};

}  // namespace common

#endif  // DIALOGUE_TERMINAL_H_
