/*
 * Checks raw mode, the pending signal and the input poll against real kernel objects: a
 * pseudo-terminal pair supplies terminal flags to compare, and pipes stand for input that is no
 * terminal. The handlers installed by the signal test stay in force for the rest of the process,
 * because nothing here puts the earlier ones back.
 */
#include "common/terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <csignal>

#include "common/run_error.h"

namespace common {
namespace {

TEST(RawModeTest, ClearsTheNamedFlagsOnlyAndRestoresThem) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(IsTerminal(slave));
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  {
    // The inner block ends this object's life before the flags are read again, so its destructor
    // has to be what restores them.
    RawMode raw(slave);
    termios during{};
    ASSERT_EQ(tcgetattr(slave, &during), 0);
    const tcflag_t local = ICANON | ECHO | ISIG | IEXTEN;
    const tcflag_t input = IXON | ICRNL;
    EXPECT_EQ(during.c_lflag, before.c_lflag & ~local);
    EXPECT_EQ(during.c_iflag, before.c_iflag & ~input);
    EXPECT_EQ(during.c_oflag, before.c_oflag) << "output stays as it was";
    EXPECT_EQ(during.c_cflag, before.c_cflag);
    // With VMIN 1 and VTIME 0 a read waits for one byte and has no time limit.
    EXPECT_EQ(during.c_cc[VMIN], 1);
    EXPECT_EQ(during.c_cc[VTIME], 0);
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  close(master);
  close(slave);
}

TEST(RawModeTest, NothingHappensOnAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(IsTerminal(fds[0]));
  { RawMode raw(fds[0]); }
  close(fds[0]);
  close(fds[1]);
}

TEST(SignalTest, APendingSignalIsThrownOnce) {
  InstallSignalHandlers();
  EXPECT_NO_THROW(ThrowIfInterrupted());
  // raise() returns only after the handler has run, so the signal can be checked at once.
  std::raise(SIGHUP);
  EXPECT_EQ(PendingSignal(), SIGHUP);
  try {
    ThrowIfInterrupted();
    FAIL() << "not thrown";
  } catch (const Interrupted& interrupted) {
    EXPECT_EQ(interrupted.signal_number(), SIGHUP);
  }
  EXPECT_NO_THROW(ThrowIfInterrupted());
  // A write to a pipe without reader fails instead of ending the program.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With the only reader closed, the write below would raise SIGPIPE, whose default action ends
  // the process.
  close(fds[0]);
  EXPECT_EQ(write(fds[1], "x", 1), -1);
  close(fds[1]);
}

TEST(PollReadableTest, TellsWhetherInputIsThere) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // A timeout of 0 asks without waiting.
  EXPECT_FALSE(PollReadable(fds[0], 0));
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_TRUE(PollReadable(fds[0], 0));
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace common
