/*
 * Tests the refusal of clashing outputs and the opening of inputs on real files. Each test makes
 * its files under relative names while a ScopedTempDir lives, and compares the text FailureOf
 * gives, where an empty text means that nothing was raised.
 */
#include "cli/tool_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/tool.h"
#include "testing/scoped_temp_dir.h"
#include "testing/tool_message_of.h"

namespace common {
namespace {

namespace fs = std::filesystem;

// The message of the failure that `operation` raises; "" for none.
template <typename Operation>
std::string FailureOf(const Operation& operation) {
  return ToolMessageOf(operation);
}

TEST(ToolFilesTest, AnOutputIsNeverAnInputNorAnotherOutput) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("in.prn", "x");
  ScopedTempDir::WriteFile("other.prn", "x");
  fs::create_directory("sub");
  // The symbolic link is followed to in.prn and the hard link shares its inode, so both count as
  // in.prn although their paths differ.
  fs::create_symlink("in.prn", "alias");
  fs::create_hard_link("in.prn", "sub/hard");
  // stat fails on this link, so its identity is the link's own inode from lstat.
  fs::create_symlink("nowhere", "dangling");
  const struct {
    std::vector<std::string> outputs;
    std::vector<std::string> inputs;
    std::string message;
  } cases[] = {
      {{"out"}, {"in.prn", "other.prn"}, ""},
      {{"in.prn"},
       {"other.prn", "in.prn"},
       "output in.prn is the same file as input in.prn"},
      {{"alias"}, {"in.prn"}, "output alias is the same file as input in.prn"},
      {{"./sub/hard"},
       {"alias"},
       "output ./sub/hard is the same file as input alias"},
      {{"IN.PRN"},
       {"in.prn"},  // found ignoring case
       "output IN.PRN is the same file as input in.prn"},
      {{"new", "sub/../new"},
       {},  // nothing there yet: the same name
       "output sub/../new is the same file as output new"},
      {{"new", "sub/new"}, {}, ""},
      {{"dangling", "./dangling"},
       {},
       "output ./dangling is the same file as output dangling"},
      {{"out", "missing/x"},
       {"missing/x"},
       ""},  // a folder that is not there: the open says why
  };
  for (const auto& c : cases) {
    std::vector<ToolFile> outputs;
    std::vector<ToolFile> inputs;
    for (const std::string& name : c.outputs) {
      // Finding the name already settles its case: "IN.PRN" reaches the check with the path of
      // in.prn but keeps its spelling for the message.
      outputs.push_back(FindToolFile(name));
    }
    for (const std::string& name : c.inputs) {
      inputs.push_back(FindToolFile(name));
    }
    EXPECT_EQ(FailureOf([&] { CheckOutputsAreNotInputs(outputs, inputs); }),
              c.message)
        << c.outputs.front();
  }
}

TEST(ToolFilesTest, AnInputIsOpenedOrNamedWithTheSystemsReason) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("Night.prn", "x");
  fs::create_directory("folder");
  const int fd = OpenToolInput(FindToolFile("NIGHT.PRN"));
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(FailureOf([] { OpenToolInput(FindToolFile("none")); }),
            "none: No such file or directory");
  // The open itself succeeds on a folder; the reason comes from the fstat behind it.
  EXPECT_EQ(FailureOf([] { OpenToolInput(FindToolFile("folder")); }),
            "folder: Is a directory");
  // Giving a link to another owner takes root's rights, so the rest is left out for other users.
  if (geteuid() != 0) return;
  fs::create_symlink("Night.prn", "theirs");
  // lchown changes the link and not Night.prn, so the refusal can only come from the link's owner.
  ASSERT_EQ(lchown("theirs", 65534, 65534), 0);
  EXPECT_EQ(FailureOf([] { OpenToolInput(FindToolFile("theirs")); }),
            "theirs: Permission denied");
}

}  // namespace
}  // namespace common
