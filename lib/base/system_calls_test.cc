/*
 * Runs the wrappers on real descriptors (temporary files, pipes, /dev/full and /dev/null) and
 * compares the bytes, counts and errno values they give. The tests on files make a ScopedTempDir
 * before calling FileWith, which names its file by a relative path. No test sends a signal, so the
 * retries after EINTR are not covered here.
 */
#include "base/system_calls.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

// A file of the temporary folder holding `bytes`, open for reading and
// writing.
int FileWith(const std::string& bytes) {
  ScopedTempDir::WriteFile("file", bytes);
  return open("file", O_RDWR | O_CLOEXEC);
}

TEST(SystemCallsTest, ReadAllAtStopsOnlyAtTheEnd) {
  const ScopedTempDir dir;
  const int fd = FileWith("0123456789");
  ASSERT_GE(fd, 0);
  struct Case {
    off_t offset;
    std::size_t size;
    std::string expected;
  };
  // The third case crosses the end, so 8 bytes asked for at 6 give 4. Starting at the end (10) or
  // beyond it (25) gives a count of 0, not an error.
  for (const Case& c : {Case{0, 10, "0123456789"}, Case{4, 3, "456"},
                        Case{6, 8, "6789"}, Case{10, 4, ""}, Case{25, 4, ""}}) {
    char buffer[16] = {};
    const ssize_t got = ReadAllAt(fd, buffer, c.size, c.offset);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), c.expected)
        << c.offset;
  }
  close(fd);
  char byte;
  EXPECT_EQ(ReadAllAt(fd, &byte, 1, 0), -1);
  EXPECT_EQ(errno, EBADF);
}

TEST(SystemCallsTest, WriteAllTellsTheFailure) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  EXPECT_EQ(WriteAll(full, "x", 1), ENOSPC);
  close(full);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  // SIGPIPE ignored, as in a run.
  signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(WriteAll(fds[1], "x", 1), EPIPE);
  close(fds[1]);
  EXPECT_EQ(WriteAll(fds[1], "x", 1), EBADF);
  // With no bytes to write the loop is never entered, so even a closed descriptor gives 0.
  EXPECT_EQ(WriteAll(fds[1], "", 0), 0);
}

TEST(SystemCallsTest, WriteAllWaitsForANonBlockingPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
  // Far more than a pipe holds.
  std::string bytes(1 << 20, 'a');
  for (std::size_t i = 0; i < bytes.size(); i += 4096) bytes[i] = 'b';
  std::string received;
  // The reader must run alongside: WriteAll returns only when every byte is in the pipe, which
  // needs someone to drain it.
  std::thread reader([&] {
    char chunk[4096];
    ssize_t got;
    while ((got = read(fds[0], chunk, sizeof chunk)) > 0) {
      received.append(chunk, static_cast<std::size_t>(got));
    }
  });
  EXPECT_EQ(WriteAll(fds[1], bytes.data(), bytes.size()), 0);
  // Closing the write end makes the reader's read return 0; joining before that would wait
  // forever.
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_TRUE(received == bytes) << received.size();
}

TEST(SystemCallsTest, WriteAllAtLeavesTheRestOfTheFile) {
  const ScopedTempDir dir;
  const int fd = FileWith("0123456789");
  ASSERT_GE(fd, 0);
  EXPECT_EQ(WriteAllAt(fd, "ab", 2, 3), 0);
  // Writing at 12 in a file of 10 bytes leaves a gap at 10 and 11 that reads as zeros. The
  // expected string is therefore given its length, 14, as it would otherwise end at the first NUL.
  EXPECT_EQ(WriteAllAt(fd, "yz", 2, 12), 0);
  close(fd);
  EXPECT_EQ(ScopedTempDir::ReadFile("file"),
            std::string("012ab56789\0\0yz", 14));
}

TEST(SystemCallsTest, CloseReportingClosesAndTellsABadDescriptor) {
  const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(CloseReporting(fd), 0);
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  EXPECT_EQ(CloseReporting(fd), EBADF);
}

TEST(SystemCallsTest, FolderOfAPath) {
  struct Case {
    const char* path;
    const char* folder;
  };
  for (const Case& c : {Case{"NIGHT.OUT", "."}, Case{"/NIGHT.OUT", "/"},
                        Case{"a/b/NIGHT.OUT", "a/b"}}) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
  }
}

}  // namespace
}  // namespace common
