#include "base/signal_flags.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "base/run_error.h"

namespace common {
namespace {

TEST(SignalTest, APendingSignalIsThrownOnce) {
  InstallSignalHandlers();
  EXPECT_NO_THROW(ThrowIfInterrupted());
  std::raise(SIGHUP);
  EXPECT_EQ(PendingSignal(), SIGHUP);
  try {
    ThrowIfInterrupted();
    FAIL() << "not thrown";
  } catch (const Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal_number(), SIGHUP);
    EXPECT_FALSE(interrupted.at_keyboard());
  }
  EXPECT_NO_THROW(ThrowIfInterrupted());
  // A SIGINT sent by a program is not Ctrl-C.
  std::raise(SIGINT);
  try {
    ThrowIfInterrupted();
    FAIL() << "not thrown";
  } catch (const Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal_number(), SIGINT);
    EXPECT_FALSE(interrupted.at_keyboard());
  }
  // A write to a pipe without reader fails instead of ending the program.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  EXPECT_EQ(write(fds[1], "x", 1), -1);
  close(fds[1]);
}

// Ctrl-Z in a child of its own process group (so that the stop is not
// discarded): `before_stop` runs before it stands still, `after_continue`
// only after SIGCONT; a SIGCONT from outside runs only the continuation.
TEST(SignalTest, AStopRunsTheSuspendActionsAroundIt) {
  int actions[2];
  ASSERT_EQ(pipe(actions), 0);
  static int action_fd = -1;
  action_fd = actions[1];
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);
    InstallSignalHandlers();
    SetSuspendActions(
        {.before_stop = [] { (void)!write(action_fd, "b", 1); },
         .after_continue = [] { (void)!write(action_fd, "a", 1); }});
    raise(SIGTSTP);
    StopIfSuspended();  // stops here
    if (!TakeRepaintRequest()) _exit(10);
    raise(SIGCONT);
    StopIfSuspended();
    if (!TakeRepaintRequest()) _exit(11);
    SetSuspendActions({});
    raise(SIGCONT);
    StopIfSuspended();
    _exit(0);
  }
  close(actions[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  char while_stopped[2] = {};
  ASSERT_EQ(read(actions[0], while_stopped, 2), 1);
  EXPECT_EQ(while_stopped[0], 'b');
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  char after[4] = {};
  EXPECT_EQ(read(actions[0], after, sizeof after), 2);
  EXPECT_EQ(std::string(after, 2), "aa");
  close(actions[0]);
}

// A wait ends for input, for its timeout and for a signal, also for one
// noted before it began.
TEST(SignalTest, AWaitEndsForInputTimeoutAndSignals) {
  InstallSignalHandlers();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_EQ(WaitForInput(fds[0], 0, false), Wait::kTimeout);
  EXPECT_EQ(WaitForInput(-1, 10, false), Wait::kTimeout);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(WaitForInput(fds[0], -1, false), Wait::kReady);
  char byte = 0;
  ASSERT_EQ(read(fds[0], &byte, 1), 1);

  std::raise(SIGHUP);  // noted before the wait: no wait at all
  EXPECT_EQ(WaitForInput(fds[0], -1, false), Wait::kSignal);
  ClearPendingSignal();
  std::raise(SIGWINCH);  // a repaint ends only a wait that repaints
  EXPECT_EQ(WaitForInput(fds[0], 0, false), Wait::kTimeout);
  EXPECT_EQ(WaitForInput(fds[0], -1, true), Wait::kSignal);
  EXPECT_TRUE(TakeRepaintRequest());

  // A signal that comes while the wait blocks ends it.
  const pthread_t waiting = pthread_self();
  std::thread signaller([waiting] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pthread_kill(waiting, SIGTERM);
  });
  EXPECT_EQ(WaitForInput(fds[0], -1, false), Wait::kSignal);
  signaller.join();
  EXPECT_EQ(PendingSignal(), SIGTERM);
  ClearPendingSignal();
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace common
