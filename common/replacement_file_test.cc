/*
 * Replaces files in a scratch folder and checks what is found at the name, at its temporary name
 * and at link targets around a commit. Most cases go through WriteAndCommit; those that look at
 * the state before the commit, or at a failing one, hold the ReplacementFile themselves. Names are
 * mostly relative to the working directory, so a test makes its ScopedTempDir before it touches a
 * file.
 */
#include "common/replacement_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/run_error.h"
#include "testing/error_kind_of.h"
#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

namespace fs = std::filesystem;

// A failed ASSERT only returns from this helper: the file is then destroyed without a commit, and
// the calling test goes on to its own checks.
void WriteAndCommit(const std::string& path, std::string_view bytes) {
  const auto file = ReplacementFile::Create(path);
  ASSERT_EQ(write(file->fd(), bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  file->Commit();
}

mode_t PermissionBits(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  // The mask drops the file type but keeps the set-ID and sticky bits, so a stray one of those
  // fails a comparison too.
  return status.st_mode & 07777;
}

TEST(ReplacementFileTest, TheNameKeepsTheOldFileUntilTheCommit) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("f.txt", "old");
  auto file = ReplacementFile::Create("f.txt");
  ASSERT_EQ(write(file->fd(), "new", 3), 3);
  EXPECT_EQ(ScopedTempDir::ReadFile("f.txt"), "old");
  EXPECT_EQ(PermissionBits(TemporaryNameFor("f.txt")), kTemporaryFileMode)
      << "nobody else reads a file that is not complete";
  file->Commit();
  EXPECT_EQ(ScopedTempDir::ReadFile("f.txt"), "new");
  EXPECT_FALSE(fs::exists(TemporaryNameFor("f.txt")));
  // The commit gives up the descriptor, so nothing can be written to the file once it stands under
  // its name.
  EXPECT_EQ(file->fd(), -1);

  auto discarded = ReplacementFile::Create("f.txt");
  ASSERT_EQ(write(discarded->fd(), "lost", 4), 4);
  // Destroying the object without a commit is what discards it; the name keeps the "new" of the
  // earlier commit.
  discarded.reset();
  EXPECT_EQ(ScopedTempDir::ReadFile("f.txt"), "new");
  EXPECT_FALSE(fs::exists(TemporaryNameFor("f.txt")));
}

TEST(ReplacementFileTest, PermissionBitsAreKeptOrThoseOfANewFile) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("kept.txt", "old");
  ASSERT_EQ(chmod("kept.txt", 0640), 0);
  WriteAndCommit("kept.txt", "new");
  EXPECT_EQ(PermissionBits("kept.txt"), 0640u);

  // A new file is expected to get 0666 less the umask: 0666 without 027 is 0640.
  const mode_t mask = umask(027);
  WriteAndCommit("fresh.txt", "new");
  // The umask belongs to the whole process, so it is put back before any check.
  umask(mask);
  EXPECT_EQ(PermissionBits("fresh.txt"), 0640u);
}

TEST(ReplacementFileTest, RootKeepsTheOwnerOfAReplacedFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a file away";
  ScopedTempDir dir;
  constexpr uid_t kSomeUser = 65534;
  constexpr gid_t kSomeGroup = 65534;
  ScopedTempDir::WriteFile("theirs.txt", "old");
  // Giving a file to another user needs root, hence the skip above.
  ASSERT_EQ(chown("theirs.txt", kSomeUser, kSomeGroup), 0);
  WriteAndCommit("theirs.txt", "new");
  struct stat status {};
  ASSERT_EQ(stat("theirs.txt", &status), 0);
  EXPECT_EQ(status.st_uid, kSomeUser);
  EXPECT_EQ(status.st_gid, kSomeGroup);
}

TEST(ReplacementFileTest, ALinkAtTheNameIsReplacedNeverWrittenThrough) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("target.txt", "precious");
  fs::create_symlink("target.txt", "link.txt");
  WriteAndCommit("link.txt", "new");
  // Both checks are needed: reading link.txt follows links, so it would give "new" even if the
  // bytes had gone through to the target.
  EXPECT_FALSE(fs::is_symlink("link.txt"));
  EXPECT_EQ(ScopedTempDir::ReadFile("link.txt"), "new");
  EXPECT_EQ(ScopedTempDir::ReadFile("target.txt"), "precious");

  fs::create_symlink("nowhere.txt", "dangling.txt");
  WriteAndCommit("dangling.txt", "new");
  // A write through the dangling link would have created this file.
  EXPECT_FALSE(fs::exists("nowhere.txt"));
  EXPECT_EQ(ScopedTempDir::ReadFile("dangling.txt"), "new");
}

TEST(ReplacementFileTest, ALeftOverTemporaryIsRemovedNotFollowed) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("target.txt", "precious");
  // A killed run's temporary, and a link planted at a temporary's name.
  ScopedTempDir::WriteFile(TemporaryNameFor("a.txt"), "cut in the midd");
  // Opening this name for writing without care would follow the link and change target.txt, which
  // the last check would show.
  fs::create_symlink("target.txt", TemporaryNameFor("b.txt"));
  WriteAndCommit("a.txt", "a");
  WriteAndCommit("b.txt", "b");
  EXPECT_EQ(ScopedTempDir::ReadFile("a.txt"), "a");
  EXPECT_EQ(ScopedTempDir::ReadFile("b.txt"), "b");
  EXPECT_EQ(ScopedTempDir::ReadFile("target.txt"), "precious");
}

TEST(ReplacementFileTest, LeftOverTemporariesOfOneKindAreSweptAway) {
  ScopedTempDir dir;
  for (const char* name :
       {"A.OUT.$$$", "B.OUT.$$$", "C.PRN.$$$", "A.OUT", "list.aor.$$$"}) {
    ScopedTempDir::WriteFile(name, "x");
  }
  fs::create_directory("D.OUT.$$$");
  // ".OUT" covers the temporaries of all names with that ending, "list.aor" that of one whole
  // name. A.OUT stays because it is no temporary, and D.OUT.$$$ because it is a folder, although
  // its name fits.
  RemoveLeftOverTemporaries({".OUT", "list.aor"});
  EXPECT_FALSE(fs::exists("A.OUT.$$$"));
  EXPECT_FALSE(fs::exists("B.OUT.$$$"));
  EXPECT_FALSE(fs::exists("list.aor.$$$")) << "the name itself";
  EXPECT_TRUE(fs::exists("C.PRN.$$$"));
  EXPECT_TRUE(fs::exists("A.OUT"));
  EXPECT_TRUE(fs::is_directory("D.OUT.$$$"));
}

TEST(ReplacementFileTest, NamesThatCannotBeReplaced) {
  ScopedTempDir dir;
  fs::create_directory("folder");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  EXPECT_EQ(KindOf([] { ReplacementFile::Create("folder"); }),
            ErrorKind::kPathFileAccessError);
  // An open of a FIFO for writing can wait for a reader, so the refusal must come without such a
  // wait.
  EXPECT_EQ(KindOf([] { ReplacementFile::Create("fifo"); }),
            ErrorKind::kPathFileAccessError);
  EXPECT_EQ(KindOf([] { ReplacementFile::Create("/dev/null"); }),
            ErrorKind::kPathFileAccessError);
  // ErrorKindFromErrno turns ENOENT into kFileNotFound, so a missing folder has to be told apart
  // to give kPathNotFound.
  EXPECT_EQ(KindOf([] { ReplacementFile::Create("nodir/x.txt"); }),
            ErrorKind::kPathNotFound);
  // A folder where the temporary belongs is not removed.
  fs::create_directory(TemporaryNameFor("x.txt"));
  EXPECT_EQ(KindOf([] { ReplacementFile::Create("x.txt"); }),
            ErrorKind::kPathFileAccessError);
}

TEST(ReplacementFileTest, AFailedCommitLeavesTheOldFileAndNoTemporary) {
  ScopedTempDir dir;
  auto file = ReplacementFile::Create("f.txt");
  ASSERT_EQ(write(file->fd(), "new", 3), 3);
  // Made only after Create, which refuses a name that is already a folder; this way the failure
  // comes from Commit.
  fs::create_directory("f.txt");
  fs::create_directory("f.txt/inside");
  EXPECT_NE(KindOf([&] { file->Commit(); }), ErrorKind::kDiskFull);
  EXPECT_TRUE(fs::is_directory("f.txt/inside"));
  // The object still exists here, so it is the failed Commit, not the destructor, that has removed
  // the temporary.
  EXPECT_FALSE(fs::exists(TemporaryNameFor("f.txt")));
}

}  // namespace
}  // namespace common
