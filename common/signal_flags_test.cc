#include "common/signal_flags.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "common/run_error.h"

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

TEST(SignalTest, AStopRunsTheSuspendActionsAroundIt) {
  static int before = 0;
  static int after = 0;
  InstallSignalHandlers();
  SetSuspendActions(
      {.before_stop = [] { ++before; }, .after_continue = [] { ++after; }});
  // A SIGCONT from outside: only the continuation.
  std::raise(SIGCONT);
  StopIfSuspended();
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(TakeRepaintRequest());
  StopIfSuspended();
  EXPECT_EQ(after, 1);
  SetSuspendActions({});
  std::raise(SIGCONT);
  StopIfSuspended();
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(TakeRepaintRequest());
}

}  // namespace
}  // namespace common
