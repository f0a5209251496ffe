/*
 * Tests the registry of open files with fakes that register when built and write their name to a
 * shared log when closed, so the log shows the order and the way of closing. The log must be
 * declared before the fakes, because their destructors may still write to it.
 */
#include "common/open_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/run_error.h"
#include "common/text_file.h"
#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

// A file that notes its closing in a shared log.
class FakeFile : public OpenFile {
 public:
  FakeFile(std::string name, std::vector<std::string>& log, bool fails = false)
      : name_(std::move(name)), log_(log), fails_(fails) {
    RegisterOpenFile(this);
  }
  ~FakeFile() override { CloseQuietly(); }
  void Close(const common::SourceLocation& where) override {
    if (closed_) return;
    closed_ = true;
    // Unregistering comes before the throw: CloseAllFiles does not reach its own unregistering
    // when Close throws, and a later round would meet this file again.
    UnregisterOpenFile(this);
    log_.push_back(name_);
    if (fails_) throw RunError(ErrorKind::kDiskFull, where);
  }
  void CloseQuietly() noexcept override {
    if (closed_) return;
    closed_ = true;
    UnregisterOpenFile(this);
    log_.push_back(name_ + " quietly");
  }
  const std::string& path() const override { return name_; }
  bool closed() const { return closed_; }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  bool fails_;
  bool closed_ = false;
};

TEST(CloseAllFilesTest, ClosesInOpeningOrder) {
  std::vector<std::string> log;
  FakeFile a("a", log), b("b", log), c("c", log);
  // Closing the middle file early shows that the remaining ones keep their order.
  b.Close(common::SourceLocation::current());
  CloseAllFiles();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
  CloseAllFiles();  // nothing left open
  EXPECT_EQ(log.size(), 3u);
}

TEST(CloseAllFilesTest, FirstFailureRaisesOnceThatFileIsClosed) {
  std::vector<std::string> log;
  // Both b and c would fail, so the log tells whether the loop really stopped at b.
  FakeFile a("a", log), b("b", log, true), c("c", log, true);
  const common::SourceLocation here = common::SourceLocation::current();
  try {
    CloseAllFiles(here);
    ADD_FAILURE() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::kDiskFull);
    // The error carries the location handed to CloseAllFiles, not one inside it.
    EXPECT_EQ(error.where().line(), here.line());
  }
  EXPECT_TRUE(b.closed());
  EXPECT_FALSE(c.closed());
  // Only c is still registered, and the quiet close does not raise although c is set to fail.
  CloseAllFilesQuietly();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c quietly"}));
}

TEST(IsFileOpenTest, ComparesTheFilesNotTheNames) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("other.txt", "");
  {
    auto file = TextFile::Open("open.txt", TextFile::Mode::kWrite);
    EXPECT_TRUE(IsFileOpen("open.txt"));
    EXPECT_TRUE(IsFileOpen("./open.txt"));
    EXPECT_TRUE(IsFileOpen((dir.path() / "open.txt").string()));
    EXPECT_FALSE(IsFileOpen("other.txt"));
    // No such file exists, so stat fails and the normalized paths are compared instead.
    EXPECT_FALSE(IsFileOpen("missing.txt"));
    file->Close();
    // The file is still on disk, but it is no longer registered.
    EXPECT_FALSE(IsFileOpen("open.txt"));
  }
}

}  // namespace
}  // namespace common
