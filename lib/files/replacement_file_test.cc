/*
 * Drives the replacement of a file from creation through writing to its outcome: installed under
 * the final name, refused, or dropped. Bytes go straight to the temporary's descriptor, and the
 * tests then look at both sides, the contents at the name and the list of temporaries left in the
 * directory. File names are relative, so the ScopedTempDir has to be set up before any file is
 * made. Other tests cover the sweep that removes temporaries of ended runs, where a lock on the
 * file tells a live run from a dead one.
 */
#include "files/replacement_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/run_error.h"
#include "testing/error_kind_of.h"
#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

namespace fs = std::filesystem;

// An ASSERT inside a helper returns from the helper only: after a short write nothing is
// committed, the test is marked failed, and the calling test still goes on to its own checks.
void WriteAndCommit(const std::string& path, std::string_view bytes) {
  const auto file = ReplacementFile::Create(path);
  ASSERT_EQ(write(file->fd(), bytes.data(), bytes.size()),
            static_cast<ssize_t>(bytes.size()));
  file->Commit();
}

// The mask keeps set-user-ID, set-group-ID and sticky along with the nine ordinary bits, so mode
// 0100640 gives 0640 and 07755 stays whole. A link is followed. When stat fails, the zeroed struct
// gives 0 and the failure is recorded.
mode_t PermissionBits(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

TEST(ReplacementFileTest, TheNameKeepsTheOldFileUntilTheCommit) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("f.txt", "old");
  auto file = ReplacementFile::Create("f.txt");
  ASSERT_EQ(write(file->fd(), "new", 3), 3);
  // The new bytes are already in the temporary, as write() has no buffer of ours in between; only
  // the name still leads to the old contents.
  EXPECT_EQ(ScopedTempDir::ReadFile("f.txt"), "old");
  ASSERT_EQ(ScopedTempDir::Temporaries().size(), 1u);
  EXPECT_EQ(PermissionBits(ScopedTempDir::Temporaries()[0]), kTemporaryFileMode)
      << "nobody else reads a file that is not complete";
  file->Commit();
  EXPECT_EQ(ScopedTempDir::ReadFile("f.txt"), "new");
  EXPECT_EQ(ScopedTempDir::Temporaries(), std::vector<std::string>{});
  // The object outlives its commit, but its descriptor must no longer be offered for writing.
  EXPECT_EQ(file->fd(), -1);

  auto discarded = ReplacementFile::Create("f.txt");
  ASSERT_EQ(write(discarded->fd(), "lost", 4), 4);
  // Destroying a replacement that was not committed is the way to give it up: its temporary goes
  // and the name is untouched.
  discarded.reset();
  EXPECT_EQ(ScopedTempDir::ReadFile("f.txt"), "new");
  EXPECT_EQ(ScopedTempDir::Temporaries(), std::vector<std::string>{});
}

// A new file takes its name only where nothing has come meanwhile.
TEST(ReplacementFileTest, ANewFileNeverTakesTheNameOfAnother) {
  ScopedTempDir dir;
  auto file = ReplacementFile::Create("new.db");
  ASSERT_EQ(write(file->fd(), "mine", 4), 4);
  // The other file arrives after Create, so a look at the name at creation time would miss it; the
  // name has to be tested at the moment of installing.
  ScopedTempDir::WriteFile("new.db", "theirs");
  // A taken name is an ordinary answer here, returned as false and not thrown.
  EXPECT_FALSE(file->InstallAsNew());
  EXPECT_EQ(ScopedTempDir::ReadFile("new.db"), "theirs");
  file.reset();
  EXPECT_EQ(ScopedTempDir::Temporaries(), std::vector<std::string>{});

  fs::remove("new.db");
  file = ReplacementFile::Create("new.db");
  ASSERT_EQ(write(file->fd(), "mine", 4), 4);
  EXPECT_TRUE(file->InstallAsNew());
  EXPECT_EQ(ScopedTempDir::ReadFile("new.db"), "mine");
  // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 the expected bits are 0666 & ~022 = 0644.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(PermissionBits("new.db"), 0666 & ~mask) << "those of a new file";
  EXPECT_EQ(ScopedTempDir::Temporaries(), std::vector<std::string>{});
}

TEST(ReplacementFileTest,
     EachReplacementHasATemporaryOfItsOwnAndHoldsItLocked) {
  ScopedTempDir dir;
  auto first = ReplacementFile::Create("f.txt");
  auto second = ReplacementFile::Create("f.txt");
  const std::vector<std::string> temporaries = ScopedTempDir::Temporaries();
  ASSERT_EQ(temporaries.size(), 2u);
  for (const std::string& temporary : temporaries) {
    // The flag `true` asks for the whole name f.txt before the random part, not merely a name that
    // ends so.
    EXPECT_TRUE(IsTemporaryName(temporary, {{"f.txt", true}})) << temporary;
    // A second open() makes an open file description of its own, and flock() locks belong to
    // those, so the conflict shows even within one process.
    const int fd = open(temporary.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Without LOCK_NB this call would wait forever, because the holder of the lock is this very
    // test.
    EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0) << "held by its run";
    close(fd);
  }
  // A sweep meanwhile leaves both alone.
  RemoveLeftOverTemporaries({{"f.txt", true}});
  EXPECT_EQ(ScopedTempDir::Temporaries().size(), 2u);
  ASSERT_EQ(write(first->fd(), "1", 1), 1);
  ASSERT_EQ(write(second->fd(), "2", 1), 1);
  // Both replacements aim at the same name and neither notices the other: each commit puts its own
  // file there, so the contents are first "1" and then "2", the last commit winning.
  first->Commit();
  EXPECT_EQ(ScopedTempDir::ReadFile("f.txt"), "1");
  second->Commit();
  EXPECT_EQ(ScopedTempDir::ReadFile("f.txt"), "2");
}

TEST(ReplacementFileTest,
     FilesCommittedTogetherAreRenamedOnlyWhenAllArePrepared) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("a.txt", "old a");
  ScopedTempDir::WriteFile("b.txt", "old b");
  auto a = ReplacementFile::Create("a.txt");
  auto b = ReplacementFile::Create("b.txt");
  ASSERT_EQ(write(a->fd(), "new a", 5), 5);
  ASSERT_EQ(write(b->fd(), "new b", 5), 5);
  // The last work before the renames fails: neither name changes.
  EXPECT_EQ(KindOf([&] {
              // The callback stands for work that must succeed before any rename. Its error has to
              // come out of CommitTogether unchanged, with both names still on their old files.
              CommitTogether({a.get(), b.get()},
                             [] { throw RunError(ErrorKind::kDiskFull); });
            }),
            ErrorKind::kDiskFull);
  a.reset();
  b.reset();
  EXPECT_EQ(ScopedTempDir::ReadFile("a.txt"), "old a");
  EXPECT_EQ(ScopedTempDir::ReadFile("b.txt"), "old b");
  EXPECT_EQ(ScopedTempDir::Temporaries(), std::vector<std::string>{});
  // A file a run has no new contents for is passed over as null.
  a = ReplacementFile::Create("a.txt");
  ASSERT_EQ(write(a->fd(), "new a", 5), 5);
  // The null stands first in the list, so passing it over must not end the work on the entries
  // behind it.
  CommitTogether({nullptr, a.get()});
  EXPECT_EQ(ScopedTempDir::ReadFile("a.txt"), "new a");
  EXPECT_EQ(ScopedTempDir::ReadFile("b.txt"), "old b");
}

TEST(ReplacementFileTest, PermissionBitsAreKeptOrThoseOfANewFile) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("kept.txt", "old");
  // chmod() sets the bits exactly, whatever the umask of the process that runs the tests.
  ASSERT_EQ(chmod("kept.txt", 0640), 0);
  WriteAndCommit("kept.txt", "new");
  EXPECT_EQ(PermissionBits("kept.txt"), 0640u);

  // A name with no old file gets the bits of a newly created one: 0666 & ~027 = 0640. The mask
  // belongs to the whole process and is put back before anything is checked.
  const mode_t mask = umask(027);
  WriteAndCommit("fresh.txt", "new");
  umask(mask);
  EXPECT_EQ(PermissionBits("fresh.txt"), 0640u);

  // A copy of another file takes that file's bits, not those of the file
  // it replaces.
  ScopedTempDir::WriteFile("private.txt", "secret");
  ASSERT_EQ(chmod("private.txt", 0600), 0);
  ScopedTempDir::WriteFile("copy.txt", "open to all");
  ASSERT_EQ(chmod("copy.txt", 0666), 0);
  struct stat model {};
  ASSERT_EQ(stat("private.txt", &model), 0);
  // Nothing is written, as only the bits matter here. The model's 0600 must win over the 0666 of
  // the file being replaced.
  ReplacementFile::Create("copy.txt", model)->Commit();
  EXPECT_EQ(PermissionBits("copy.txt"), 0600u);

  // Set-user-ID, set-group-ID and sticky bits are never copied, from the
  // file replaced or from a model.
  ScopedTempDir::WriteFile("program", "#!/bin/sh\n");
  ASSERT_EQ(chmod("program", 07755), 0);
  // Makes sure that the special bits were really set; otherwise the checks below would pass
  // without showing anything.
  ASSERT_EQ(PermissionBits("program"), 07755u);
  ASSERT_EQ(stat("program", &model), 0);
  WriteAndCommit("program", "#!/bin/sh\n");
  EXPECT_EQ(PermissionBits("program"), 0755u);
  ReplacementFile::Create("copy.txt", model)->Commit();
  EXPECT_EQ(PermissionBits("copy.txt"), 0755u);
}

TEST(ReplacementFileTest, RootKeepsTheOwnerOfAReplacedFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a file away";
  ScopedTempDir dir;
  // Both IDs differ from root's 0, so a replacement left with its creator's owner would be
  // noticed.
  constexpr uid_t kSomeUser = 65534;
  constexpr gid_t kSomeGroup = 65534;
  ScopedTempDir::WriteFile("theirs.txt", "old");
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
  // Opening link.txt for writing would follow the link and destroy target.txt. The rename acts on
  // the link itself, which gives way to a regular file.
  fs::create_symlink("target.txt", "link.txt");
  WriteAndCommit("link.txt", "new");
  EXPECT_FALSE(fs::is_symlink("link.txt"));
  EXPECT_EQ(ScopedTempDir::ReadFile("link.txt"), "new");
  EXPECT_EQ(ScopedTempDir::ReadFile("target.txt"), "precious");

  fs::create_symlink("nowhere.txt", "dangling.txt");
  WriteAndCommit("dangling.txt", "new");
  // Writing through the dangling link would have created this file.
  EXPECT_FALSE(fs::exists("nowhere.txt"));
  EXPECT_EQ(ScopedTempDir::ReadFile("dangling.txt"), "new");
}

TEST(ReplacementFileTest, LeftOverTemporariesOfOneKindAreSweptAway) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("target.txt", "precious");
  // Letter case is ignored in the kind and both cases are allowed in the eight letters:
  // night.out.QwErTyUi.$$$ matches .OUT just as A.OUT.abcdEFGH.$$$ does.
  const char* const gone[] = {"A.OUT.abcdEFGH.$$$", "night.out.QwErTyUi.$$$",
                              "LIST.AOR.zzzzzzzz.$$$", "list.aor.AbCdEfGh.$$$"};
  const char* const kept[] = {
      "A.OUT.$$$",                 // not this form
      "C.PRN.abcdefgh.$$$",        // another kind
      "my-list.aor.abcdefgh.$$$",  // a look-alike of a whole name
      "A.OUT.abc1efgh.$$$",        // not letters
      "A.OUT.abcdefg.$$$",         // too few
      "A.OUT.abcdefghi.$$$",       // too many
      "A.OUTabcdefgh.$$$",         // no dot before them
      "A.OUT"};
  for (const char* name : gone) ScopedTempDir::WriteFile(name, "x");
  for (const char* name : kept) ScopedTempDir::WriteFile(name, "x");
  // The names of the folder and the link fit the pattern, so only their file type can spare them.
  fs::create_directory("D.OUT.abcdefgh.$$$");
  fs::create_symlink("target.txt", "E.OUT.abcdefgh.$$$");
  // A live run's temporary is locked.
  ScopedTempDir::WriteFile("F.OUT.abcdefgh.$$$", "live");
  // The descriptor stays open across the first sweep, since closing it would release the lock.
  const int live = open("F.OUT.abcdefgh.$$$", O_RDONLY);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  RemoveLeftOverTemporaries({{".OUT"}, {"list.aor", true}});
  for (const char* name : gone) EXPECT_FALSE(fs::exists(name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(name)) << name;
  EXPECT_TRUE(fs::is_directory("D.OUT.abcdefgh.$$$"));
  EXPECT_TRUE(fs::is_symlink("E.OUT.abcdefgh.$$$"));
  EXPECT_EQ(ScopedTempDir::ReadFile("target.txt"), "precious");
  EXPECT_TRUE(fs::exists("F.OUT.abcdefgh.$$$"));
  // Closing the only descriptor drops the lock, as the end of a run would, and the next sweep
  // takes the file.
  close(live);
  RemoveLeftOverTemporaries({{".OUT"}});
  EXPECT_FALSE(fs::exists("F.OUT.abcdefgh.$$$")) << "its run has ended";
}

TEST(ReplacementFileTest, NamesThatCannotBeReplaced) {
  ScopedTempDir dir;
  fs::create_directory("folder");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  EXPECT_EQ(KindOf([] { ReplacementFile::Create("folder"); }),
            ErrorKind::kPathFileAccessError);
  // The refusal comes from Create itself, before a caller has written anything.
  EXPECT_EQ(KindOf([] { ReplacementFile::Create("fifo"); }),
            ErrorKind::kPathFileAccessError);
  EXPECT_EQ(KindOf([] { ReplacementFile::Create("/dev/null"); }),
            ErrorKind::kPathFileAccessError);
  EXPECT_EQ(KindOf([] { ReplacementFile::Create("nodir/x.txt"); }),
            ErrorKind::kPathNotFound);
}

TEST(ReplacementFileTest, AFailedCommitLeavesTheOldFileAndNoTemporary) {
  ScopedTempDir dir;
  auto file = ReplacementFile::Create("f.txt");
  ASSERT_EQ(write(file->fd(), "new", 3), 3);
  // The folder appears after Create has accepted the name, so the failure comes only at the
  // commit: a rename cannot put a file over a folder.
  fs::create_directory("f.txt");
  fs::create_directory("f.txt/inside");
  EXPECT_NE(KindOf([&] { file->Commit(); }), ErrorKind::kDiskFull);
  EXPECT_TRUE(fs::is_directory("f.txt/inside"));
  // `file` is still alive here, so the failed commit itself must have removed the temporary, not
  // the destructor.
  EXPECT_EQ(ScopedTempDir::Temporaries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace common
