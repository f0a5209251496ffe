#include "files/file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/run_error.h"
#include "testing/error_kind_of.h"
#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

namespace fs = std::filesystem;

bool SomeoneWaitsForALock() {
  std::ifstream locks("/proc/locks");
  const std::string text((std::istreambuf_iterator<char>(locks)),
                         std::istreambuf_iterator<char>());
  return text.find("->") != std::string::npos;
}

TEST(FileLockTest, AFolderIsHeldByOneRunAtATime) {
  ScopedTempDir dir;
  {
    const FileLock held = FileLock::LockFolder(".");
    // A lock belongs to its open folder: a second one is another run.
    EXPECT_EQ(KindOf([] { FileLock::LockFolder("."); }),
              ErrorKind::kPermissionDenied);
    EXPECT_TRUE(fs::is_empty(".")) << "the lock creates nothing";
  }
  const FileLock again = FileLock::LockFolder(".");
  EXPECT_GE(again.fd(), 0);
  EXPECT_EQ(KindOf([] { FileLock::LockFolder("missing"); }),
            ErrorKind::kFileNotFound);
}

TEST(FileLockTest, TheLockOfAFileFollowsItsReplacement) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("bank", "old");
  FileLock held = FileLock::LockFileAt("bank");
  const pid_t child = fork();
  if (child == 0) {
    // The copy of the parent's descriptor goes: the lock stays the
    // parent's.  Waits for it, then must see the file that replaced "old".
    held.Release();
    const FileLock mine = FileLock::LockFileAt("bank");
    char byte = 0;
    const bool new_file = pread(mine.fd(), &byte, 1, 0) == 1 && byte == 'n';
    _exit(new_file ? 0 : 1);
  }
  // Once the child waits for the lock (the system lists a waiter with
  // "->"), the file is replaced under it by a rename, as a run that
  // finishes does.
  for (int poll = 0; poll < 1000 && !SomeoneWaitsForALock(); ++poll) {
    usleep(10000);
  }
  ScopedTempDir::WriteFile("bank.new", "new");
  ASSERT_EQ(std::rename("bank.new", "bank"), 0);
  held.Release();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(FileLockTest, AMissingFileIsCreatedAndAFifoRefused) {
  ScopedTempDir dir;
  { const FileLock lock = FileLock::LockFileAt("bank"); }
  EXPECT_TRUE(fs::is_regular_file("bank"));
  EXPECT_EQ(fs::file_size("bank"), 0u);
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  EXPECT_EQ(KindOf([] { FileLock::LockFileAt("fifo"); }),
            ErrorKind::kPathFileAccessError);
  fs::create_symlink("nowhere", "dangling");
  EXPECT_EQ(KindOf([] { FileLock::LockFileAt("dangling"); }),
            ErrorKind::kPathFileAccessError);
  EXPECT_FALSE(fs::exists("nowhere"));
}

}  // namespace
}  // namespace common
