/*
 * Checks how chains of symbolic links are walked, both by the path they yield and by the
 * descriptor they open. Links and files are made under relative names in a scratch folder that
 * each test sets up first. Refusals show up as error kinds in the path tests and as errno in the
 * open test. Cases with a stranger's link need root, which alone can give a link away.
 */
#include "files/trusted_link.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "base/run_error.h"
#include "testing/error_kind_of.h"
#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

namespace fs = std::filesystem;

TEST(TrustedLinkTest, OwnLinksLeadToTheEndOfTheirChain) {
  ScopedTempDir dir;
  fs::create_directory("sub");
  ScopedTempDir::WriteFile("sub/file", "x");
  // The text "file" counts from the link's own folder: "first" gives "sub/near", whose target is
  // joined to "sub" as "sub/file".
  fs::create_symlink("file", "sub/near");
  fs::create_symlink("sub/near", "first");
  fs::create_symlink("nowhere", "dangling");
  EXPECT_EQ(TrustedLinkTarget("first"), "sub/file");
  EXPECT_EQ(TrustedLinkTarget("sub/file"), "sub/file");
  EXPECT_EQ(TrustedLinkTarget("missing"), "missing");
  EXPECT_EQ(TrustedLinkTarget("dangling"), "nowhere");
  // Each pass reads the same name again until the walk gives up with ELOOP, which becomes the
  // access error because only EACCES counts as denied.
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
  // Gives away the link itself; chown would follow it and change the file.
  ASSERT_EQ(lchown("link", kStranger, kStranger), 0);
  EXPECT_EQ(KindOf([] { TrustedLinkTarget("link"); }),
            ErrorKind::kPermissionDenied);
  // One step further down a chain counts as well.
  fs::create_symlink("link", "mine");
  EXPECT_EQ(KindOf([] { TrustedLinkTarget("mine"); }),
            ErrorKind::kPermissionDenied);
  // The folder now has the link's owner, the last case the rule allows.
  ASSERT_EQ(chown(".", kStranger, kStranger), 0);
  EXPECT_EQ(TrustedLinkTarget("link"), "file");
}

TEST(TrustedLinkTest, AnOpenFollowsTrustedLinksAndADescriptorsLink) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("file", "through the chain");
  fs::create_symlink("file", "near");
  fs::create_symlink("near", "far");
  // A failed open passes -1 here, which reads as an empty string and so fails the comparison.
  const auto read_all = [](int fd) {
    std::string bytes(64, '\0');
    const ssize_t got = read(fd, bytes.data(), bytes.size());
    close(fd);
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
  };
  EXPECT_EQ(read_all(OpenThroughTrustedLinks("far", O_RDONLY)),
            "through the chain");
  // A pipe named by its descriptor's link, as a shell's <(...) names it.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "piped", 5), 5);
  close(ends[1]);
  // The link's text names no path, so this passes only if the final open follows it.
  const std::string name = "/dev/fd/" + std::to_string(ends[0]);
  EXPECT_EQ(read_all(OpenThroughTrustedLinks(name, O_RDONLY)), "piped");
  close(ends[0]);
  // Cleared so that the ENOENT below must come from this call.
  errno = 0;
  EXPECT_EQ(OpenThroughTrustedLinks("missing", O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
  fs::create_symlink("loop", "loop");
  EXPECT_EQ(OpenThroughTrustedLinks("loop", O_RDONLY), -1);
  EXPECT_EQ(errno, ELOOP);
  if (geteuid() != 0) return;
  // "far" stays trusted; the refusal comes from the second link.
  ASSERT_EQ(lchown("near", 65534, 65534), 0);
  EXPECT_EQ(OpenThroughTrustedLinks("far", O_RDONLY), -1);
  EXPECT_EQ(errno, EACCES);
}

}  // namespace
}  // namespace common
