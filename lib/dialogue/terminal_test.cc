#include "dialogue/terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "base/signal_flags.h"

namespace common {
namespace {

using namespace std::chrono_literals;

// A pseudo-terminal; the program's side is `slave`.
class PtyTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &own_), 0);
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  termios Now() const {
    termios now{};
    EXPECT_EQ(tcgetattr(slave_, &now), 0);
    return now;
  }
  static void ExpectSame(const termios& a, const termios& b) {
    EXPECT_EQ(a.c_iflag, b.c_iflag);
    EXPECT_EQ(a.c_oflag, b.c_oflag);
    EXPECT_EQ(a.c_cflag, b.c_cflag);
    EXPECT_EQ(a.c_lflag, b.c_lflag);
    for (std::size_t i = 0; i < NCCS; ++i) EXPECT_EQ(a.c_cc[i], b.c_cc[i]) << i;
  }
  int master_ = -1;
  int slave_ = -1;
  termios own_{};
};

TEST_F(PtyTest, RunModeClearsTheNamedFlagsOnlyAndIsPutBack) {
  {
    TerminalMode mode(slave_);
    const termios during = Now();
    const tcflag_t local = ICANON | ECHO | IEXTEN;
    const tcflag_t input = IXON | ICRNL;
    EXPECT_EQ(during.c_lflag, (own_.c_lflag & ~local) | NOFLSH);
    EXPECT_NE(during.c_lflag & ISIG, 0u) << "Ctrl-C and Ctrl-Z signal";
    EXPECT_EQ(during.c_iflag, own_.c_iflag & ~input);
    EXPECT_EQ(during.c_oflag, own_.c_oflag) << "output stays as it was";
    EXPECT_EQ(during.c_cflag, own_.c_cflag);
    EXPECT_EQ(during.c_cc[VMIN], 1);
    EXPECT_EQ(during.c_cc[VTIME], 0);
    EXPECT_EQ(during.c_cc[VQUIT], _POSIX_VDISABLE);
    EXPECT_EQ(during.c_cc[VINTR], own_.c_cc[VINTR]);
    EXPECT_EQ(during.c_cc[VSUSP], own_.c_cc[VSUSP]);
  }
  ExpectSame(Now(), own_);
}

// On a pipe the mode takes over nothing: no handler of a fatal signal is
// installed, so a crash is not caught on its way out.
TEST(TerminalModeTest, NothingHappensOnAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(IsTerminal(fds[0]));
  EXPECT_FALSE(SizeOf(fds[0]).has_value());
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGQUIT, nullptr, &before), 0);
  {
    TerminalMode mode(fds[0]);
    struct sigaction during {};
    ASSERT_EQ(sigaction(SIGQUIT, nullptr, &during), 0);
    EXPECT_EQ(during.sa_handler, before.sa_handler);
  }
  close(fds[0]);
  close(fds[1]);
}

// Ctrl-Z in a child of its own process group (so that the stop is not
// discarded): the terminal's own mode while it is stopped, the run's mode
// and a repaint request after SIGCONT.  A crash puts the own mode back too.
TEST_F(PtyTest, StoppedWithTheOwnModeContinuedWithTheRunMode) {
  const termios run = TerminalMode::RunMode(own_);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);
    InstallSignalHandlers();
    TerminalMode mode(slave_);
    TakeRepaintRequest();
    raise(SIGTSTP);
    if (TakeRepaintRequest()) _exit(10);  // only noted so far
    StopIfSuspended();                    // stops here
    termios now{};
    tcgetattr(slave_, &now);
    if (now.c_lflag != run.c_lflag) _exit(11);
    if (!TakeRepaintRequest() || TakeRepaintRequest()) _exit(12);
    // SIGWINCH asks for a repaint and changes nothing else.
    raise(SIGWINCH);
    StopIfSuspended();
    if (!TakeRepaintRequest()) _exit(13);
    // A stop from outside: the shell may have changed the mode meanwhile.
    raise(SIGSTOP);
    StopIfSuspended();
    tcgetattr(slave_, &now);
    if (now.c_lflag != run.c_lflag) _exit(14);
    std::abort();  // its default action, after the own mode is back
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  ExpectSame(Now(), own_);
  kill(child, SIGCONT);

  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status))
      << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  EXPECT_EQ(WSTOPSIG(status), SIGSTOP);
  // Something else changes the mode while the program stands still.
  termios changed = own_;
  changed.c_lflag |= ECHO | ICANON;
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &changed), 0);
  kill(child, SIGCONT);

  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status))
      << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  ExpectSame(Now(), own_);
}

TEST(TerminalSizeTest, TheRefusalNamesBothSizes) {
  struct Case {
    TerminalSize size;
    bool enough;
  };
  for (const Case& c :
       {Case{{80, 24}, true}, Case{{80, 25}, true}, Case{{200, 60}, true},
        Case{{79, 25}, false}, Case{{80, 23}, false}, Case{{60, 20}, false}}) {
    EXPECT_EQ(LargeEnough(c.size), c.enough)
        << c.size.columns << "x" << c.size.rows;
  }
  EXPECT_EQ(SizeRefusal("logtally", {60, 20}),
            "logtally: needs a terminal of at least 80 columns and 24 rows; "
            "this one has 60 columns and 20 rows");
}

}  // namespace
}  // namespace common
