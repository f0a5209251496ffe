/*
 * Reads files from a temporary directory through FindToolFile and ReadBankFile and compares the
 * image or the failure's message. The two uses differ on a missing file: to be shown it is a
 * failure, to be rewritten it is an image without records. Each test makes its ScopedTempDir
 * before it touches a relative name.
 */
#include "cli/bank_input.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "testing/bank_channels.h"
#include "testing/scoped_temp_dir.h"
#include "testing/tool_message_of.h"

namespace common {
namespace {

using banklist::testing::Channel;

TEST(BankInputTest, ReadsAFileWithoutRegardToLetterCase) {
  ScopedTempDir dir;
  // The four bytes after the channel make no record of their own, yet they count in the image's
  // size.
  const std::string bytes = Channel(16247501, 'N', " FIRE") + "tail";
  ScopedTempDir::WriteFile("AR3000.FRR", bytes);
  const BankImage image =
      ReadBankFile(FindToolFile("ar3000.frr"), BankFileUse::kShown);
  // The image bears the name as it was asked for, not the upper-case one on disk.
  EXPECT_EQ(image.name, "ar3000.frr");
  EXPECT_EQ(image.size, bytes.size());
  ASSERT_EQ(image.records.size(), 1u);
  EXPECT_EQ(image.records[0].Frequency(), 16247501);
  // Read, never changed.
  EXPECT_EQ(ScopedTempDir::ReadFile("AR3000.FRR"), bytes);
}

TEST(BankInputTest, AFileThatCannotBeReadNamesItsReason) {
  ScopedTempDir dir;
  mkdir("folder.frr", 0755);
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"missing.frr", "missing.frr: No such file or directory"},
      {"folder.frr", "folder.frr: Is a directory"},
      {"no/such/dir.frr", "no/such/dir.frr: No such file or directory"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToolMessageOf([&] {
                ReadBankFile(FindToolFile(c.name), BankFileUse::kShown);
              }),
              c.message);
  }
  // Nothing was created.
  EXPECT_FALSE(std::filesystem::exists("missing.frr"));
}

TEST(BankInputTest, ABankFileToRewriteMayBeMissingButMustBeAFile) {
  ScopedTempDir dir;
  ScopedTempDir::WriteFile("ar3000.frr", Channel(16247501, 'N', " FIRE"));
  mkdir("folder.frr", 0755);
  // Nothing ever writes to this FIFO, so an open that waited for a writer would hang the test.
  mkfifo("fifo.frr", 0644);
  struct Case {
    const char* name;
    std::size_t records;
    const char* message;  // nullptr: read
  };
  const Case cases[] = {
      {"AR3000.FRR", 1, nullptr},
      {"missing.frr", 0, nullptr},
      {"folder.frr", 0, "folder.frr: Is a directory"},
      // Not waited for: the run goes on.
      {"fifo.frr", 0, "fifo.frr: not a regular file"},
  };
  for (const Case& c : cases) {
    // Fresh for each case: when the read throws, the assignment is skipped and the image must
    // still have no records, not those of the case before.
    BankImage image;
    const std::string message = ToolMessageOf([&] {
      image = ReadBankFile(FindToolFile(c.name), BankFileUse::kRewritten);
    });
    // An empty message stands for a read that went through.
    EXPECT_EQ(message, c.message == nullptr ? "" : c.message) << c.name;
    EXPECT_EQ(image.records.size(), c.records) << c.name;
  }
  // Nothing was created.
  EXPECT_FALSE(std::filesystem::exists("missing.frr"));
}

}  // namespace
}  // namespace common
