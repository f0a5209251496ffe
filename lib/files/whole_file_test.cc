/*
 * Reads small fixtures through real descriptors to check the three ways a read ends early: the
 * bound, a failed read and a noted signal. Each test closes the descriptor itself, as the reader
 * leaves it open.
 */
#include "files/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "base/run_error.h"
#include "base/signal_flags.h"
#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

// A descriptor of a file that holds `bytes`, standing at `offset`.
int OpenHolding(const std::string& bytes, off_t offset = 0) {
  ScopedTempDir::WriteFile("fixture", bytes);
  const int fd = open("fixture", O_RDONLY);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(lseek(fd, offset, SEEK_SET), offset);
  return fd;
}

TEST(WholeFileTest, ReadsUpToTheBoundAndNoFurther) {
  ScopedTempDir dir;
  // Past one block of reading, so that the bound is met across reads.
  const std::string big(100 * 1024, 'x');
  struct Case {
    std::string bytes;
    off_t offset;
    std::size_t limit;
    bool too_large;
  };
  // The bound applies to what is left after the offset: "abcdef" from 2 has four bytes and fits a
  // limit of 4. The big file is 102400 bytes, more than one block of 65536.
  const Case cases[] = {
      {"", 0, 0, false},           {"abc", 0, 3, false},
      {"abc", 0, 2, true},         {"abcdef", 2, 4, false},
      {big, 0, big.size(), false}, {big, 0, big.size() - 1, true},
  };
  for (const Case& c : cases) {
    const int fd = OpenHolding(c.bytes, c.offset);
    const WholeFile file = ReadWholeFile(fd, c.limit);
    close(fd);
    EXPECT_EQ(file.error, 0);
    EXPECT_EQ(file.too_large, c.too_large) << c.limit;
    if (!c.too_large) {
      EXPECT_EQ(file.bytes, c.bytes.substr(static_cast<std::size_t>(c.offset)));
    }
    EXPECT_LE(file.bytes.size(), c.limit);
  }
}

TEST(WholeFileTest, AFailedReadGivesItsError) {
  ScopedTempDir dir;
  // A folder can be opened for reading, but read then fails with EISDIR.
  const int fd = open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  const WholeFile file = ReadWholeFile(fd, 10);
  close(fd);
  EXPECT_EQ(file.error, EISDIR);
  EXPECT_FALSE(file.too_large);
}

TEST(WholeFileTest, ASignalNotedIsTakenAfterARead) {
  // Must come before the raise, as SIGTERM would otherwise end the test program.
  InstallSignalHandlers();
  ScopedTempDir dir;
  const int fd = OpenHolding("abc");
  std::raise(SIGTERM);
  EXPECT_THROW(ReadWholeFile(fd, 10), Interrupted);
  close(fd);
}

}  // namespace
}  // namespace common
