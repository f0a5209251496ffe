/*
 * Checks in what order open files are closed, what a failure leaves open, and which names then
 * exist on disk. The fake files are backed by real temporaries: a shared log shows which were
 * written out, and the folder shows which were committed.
 */
#include "files/open_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "files/replacement_file.h"
#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

namespace fs = std::filesystem;

struct Temporary {
  int fd;
  std::unique_ptr<ReplacementFile> file;
};

Temporary NewTemporary(const std::string& name) {
  std::unique_ptr<ReplacementFile> file = ReplacementFile::Create(name);
  // Read before the move, which leaves `file` empty, so that the caller gets both the number and
  // its owner.
  const int fd = file->fd();
  return {fd, std::move(file)};
}

// A file rewritten whole that notes its writing out in a shared log and,
// when it `fails`, fails there as a full disk.
class FakeFile : public OpenFile {
 public:
  FakeFile(const std::string& name, std::vector<std::string>& log,
           bool fails = false)
      : FakeFile(NewTemporary(name), name, log, fails) {}
  bool closed() const { return fd_ < 0; }

 private:
  // The base is built first and gets a copy of the name, which is then still whole to be moved
  // into the member.
  FakeFile(Temporary temporary, std::string name, std::vector<std::string>& log,
           bool fails)
      : OpenFile(temporary.fd, name, std::move(temporary.file)),
        name_(std::move(name)),
        log_(log),
        fails_(fails) {}
  int WriteOut() noexcept override {
    log_.push_back(name_);
    return fails_ ? ENOSPC : 0;
  }

  std::string name_;
  std::vector<std::string>& log_;
  bool fails_;
};

TEST(CloseAllFilesTest, ClosesInOpeningOrderWhatIsStillOpen) {
  ScopedTempDir dir;
  std::vector<std::string> log;
  FakeFile a("a", log), b("b", log), c("c", log), d("d", log);
  b.Close(common::SourceLocation::current());
  d.CloseQuietly();
  { FakeFile gone("gone", log); }
  // Only a and c are left by now: b was committed, while d and gone were discarded without
  // reaching the log.
  CloseAllFiles();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
  CloseAllFiles();  // nothing left open
  EXPECT_EQ(log.size(), 3u);
  EXPECT_TRUE(fs::exists("a") && fs::exists("b") && fs::exists("c"));
  EXPECT_FALSE(fs::exists("d") || fs::exists("gone"));
  EXPECT_EQ(ScopedTempDir::Temporaries(), std::vector<std::string>{});
}

TEST(CloseAllFilesTest, FirstFailureRaisesOnceThatFileIsClosed) {
  ScopedTempDir dir;
  std::vector<std::string> log;
  FakeFile a("a", log), b("b", log, true), c("c", log, true);
  const common::SourceLocation here = common::SourceLocation::current();
  try {
    CloseAllFiles(here);
    ADD_FAILURE() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::kDiskFull);
    EXPECT_EQ(error.where().line(), here.line());
  }
  EXPECT_TRUE(b.closed());
  // The failure of b ended the loop before c, which would have failed as well.
  EXPECT_FALSE(c.closed());
  CloseAllFilesQuietly();
  EXPECT_TRUE(c.closed());
  // Closed quietly, c was not written out and keeps no new file.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  // Committed before b failed, and not undone by that failure.
  EXPECT_TRUE(fs::exists("a"));
  EXPECT_FALSE(fs::exists("b") || fs::exists("c"));
  EXPECT_EQ(ScopedTempDir::Temporaries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace common
