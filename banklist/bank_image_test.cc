#include "banklist/bank_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "cli/tool.h"
#include "testing/bank_channels.h"
#include "testing/scoped_temp_dir.h"
#include "testing/tool_message_of.h"

namespace banklist {
namespace {

using common::ScopedTempDir;
using testing::Channel;

TEST(BankImageTest, SizesAreTakenAsWholeRecords) {
  struct Case {
    std::size_t size;
    std::size_t records;
    const char* warning;  // nullptr: none
  };
  const Case cases[] = {
      {0, 0, nullptr},
      {39, 0,
       "f: size 39 bytes is not a whole number of 40-byte records; the last "
       "39 bytes are not listed"},
      {40, 1, nullptr},
      {12001, 300,
       "f: size 12001 bytes is not a whole number of 40-byte records; the "
       "last 1 bytes are not listed"},
      {64000, 1600, nullptr},
      {64040, 1601, "f: size 64040 bytes is more than 16 banks (64000 bytes)"},
      {64039, 1600,
       "f: size 64039 bytes is not a whole number of 40-byte records; the "
       "last 39 bytes are not listed"},
  };
  for (const Case& c : cases) {
    const BankImage image = ImageOfBytes("f", std::string(c.size, 'x'));
    EXPECT_EQ(image.size, c.size);
    EXPECT_EQ(image.records.size(), c.records) << c.size;
    const auto warning = SizeWarning(image);
    EXPECT_EQ(warning.has_value(), c.warning != nullptr) << c.size;
    if (warning && c.warning) {
      EXPECT_EQ(*warning, c.warning);
    }
  }
}

TEST(BankImageTest, ReadsAFileWithoutRegardToLetterCase) {
  ScopedTempDir dir;
  const std::string bytes = Channel(16247501, 'N', " FIRE") + "tail";
  ScopedTempDir::WriteFile("AR3000.FRR", bytes);
  const BankImage image = ReadBankImage("ar3000.frr");
  EXPECT_EQ(image.name, "ar3000.frr");
  EXPECT_EQ(image.size, bytes.size());
  ASSERT_EQ(image.records.size(), 1u);
  EXPECT_EQ(image.records[0].Frequency(), 16247501);
  // Read, never changed.
  EXPECT_EQ(ScopedTempDir::ReadFile("AR3000.FRR"), bytes);
}

TEST(BankImageTest, AFileThatCannotBeReadNamesItsReason) {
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
    EXPECT_EQ(common::ToolMessageOf([&] { ReadBankImage(c.name); }), c.message);
  }
  // Nothing was created.
  EXPECT_FALSE(std::filesystem::exists("missing.frr"));
}

}  // namespace
}  // namespace banklist
