/*
 * Runs TrustedLinkTarget on real links in a scratch directory. The first test uses links of the
 * running user; the second gives a link to another user, which takes root, and is skipped
 * otherwise.
 */
#include "common/trusted_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/run_error.h"
#include "testing/error_kind_of.h"
#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

namespace fs = std::filesystem;

TEST(TrustedLinkTest, OwnLinksLeadToTheEndOfTheirChain) {
  ScopedTempDir dir;
  fs::create_directory("sub");
  ScopedTempDir::WriteFile("sub/file", "x");
  fs::create_symlink("file", "sub/near");
  // The chain is first, sub/near, sub/file: the last target, "file", is relative to "sub".
  fs::create_symlink("sub/near", "first");
  fs::create_symlink("nowhere", "dangling");
  EXPECT_EQ(TrustedLinkTarget("first"), "sub/file");
  EXPECT_EQ(TrustedLinkTarget("sub/file"), "sub/file");
  EXPECT_EQ(TrustedLinkTarget("missing"), "missing");
  EXPECT_EQ(TrustedLinkTarget("dangling"), "nowhere");
  fs::create_symlink("loop", "loop");
  EXPECT_EQ(KindOf([] { TrustedLinkTarget("loop"); }),
            ErrorKind::kPathFileAccessError);
}

TEST(TrustedLinkTest, AStrangersLinkIsRefusedUnlessTheFolderIsTheirs) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a link away";
  constexpr uid_t kStranger = 65534;
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("file", "x");
  fs::create_symlink("file", "link");
  // lchown changes the owner of the link itself; chown would follow it to "file".
  ASSERT_EQ(lchown("link", kStranger, kStranger), 0);
  EXPECT_EQ(KindOf([] { TrustedLinkTarget("link"); }),
            ErrorKind::kPermissionDenied);
  // One step further down a chain counts as well.
  fs::create_symlink("link", "mine");
  EXPECT_EQ(KindOf([] { TrustedLinkTarget("mine"); }),
            ErrorKind::kPermissionDenied);
  // Now the folder has the same owner as the link, so the link refused above is followed.
  ASSERT_EQ(chown(".", kStranger, kStranger), 0);
  EXPECT_EQ(TrustedLinkTarget("link"), "file");
}

}  // namespace
}  // namespace common
