/*
 * Runs whole rewrites of bank files in a scratch folder and compares the resulting bytes, then
 * checks backup names and a backup that cannot be put in place. The fill callback sees the old
 * contents and writes records into the copy; the files are read back only after the rewrite
 * returns, since the new contents take the name at the commit.
 */
#include "formats/bank_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

TEST(BankFileTest, WritesRecordsIntoACopyAndKeepsTheOldFile) {
  ScopedTempDir dir;
  // The number is stored low byte first in two's complement: -14512500 is FF228E8C, hence 8C 8E 22
  // FF below. The 30 letters are cut to the 25 that fit.
  const BankRecord filled = ChannelRecord(-14512500, 'N', std::string(30, 'd'));
  RewriteBankFile(kBankFileName, [&](BankFile& bank) {
    EXPECT_TRUE(bank.old_contents().empty());
    bank.WriteChannel(1, filled);
    // Record 1600 starts at 1599 * 40 = 63960, so writing it brings the file to 64000 bytes though
    // the records between were never written.
    bank.WriteChannel(1600, EmptyChannelRecord());
  });
  const std::string bytes = ScopedTempDir::ReadFile(kBankFileName);
  ASSERT_EQ(bytes.size(), 64000u);
  EXPECT_EQ(bytes.substr(0, 40), std::string("\x8C\x8E\x22\xFF") + "NNN" +
                                     std::string(8, '\0') +
                                     std::string(25, 'd'));
  EXPECT_EQ(bytes.substr(63960, 40),
            std::string(4, '\0') + std::string(36, ' '));
  // No backup of an empty file.
  EXPECT_FALSE(std::filesystem::exists(kBankBackupName));

  // A bank file in another folder keeps its backup there.
  std::filesystem::create_directory("sub");
  ScopedTempDir::WriteFile("sub/x.frr", bytes);
  RewriteBankFile("sub/x.frr", [&](BankFile& bank) {
    EXPECT_EQ(bank.old_contents().size(), 64000u);
    bank.WriteChannel(2, filled);
  });
  // The backup holds the bytes from before this rewrite, without the new record 2.
  EXPECT_EQ(ScopedTempDir::ReadFile("sub/x.bak"), bytes);
  EXPECT_EQ(ScopedTempDir::ReadFile("sub/x.frr").substr(40, 40),
            bytes.substr(0, 40));
  EXPECT_FALSE(std::filesystem::exists(kBankBackupName));
  EXPECT_FALSE(std::filesystem::exists("sub/ar3000.bak"));
}

TEST(BankFileTest, EachBankFileHasABackupOfItsOwn) {
  const struct {
    const char* bank_file;
    const char* backup;
  } cases[] = {
      {"ar3000.frr", "ar3000.bak"},
      {"AR3000.FRR", "ar3000.bak"},
      {"sub/Ar3000.frr", "sub/ar3000.bak"},
      {"other.frr", "other.bak"},
      {"caf\xC3\xA9.FRR", "caf\xC3\xA9.bak"},
      {"a.b/banks", "a.b/banks.bak"},
      {".hidden", ".hidden.bak"},
      {"old.BAK", "old.BAK.bak"},
      {"/x/ar3000.frr.2", "/x/ar3000.frr.bak"},
  };
  // Only the part after the last slash is looked at: in "a.b/banks" the name is "banks", which has
  // no dot, so the ending is added.
  for (const auto& c : cases) {
    EXPECT_EQ(BackupPathOf(c.bank_file), c.backup) << c.bank_file;
  }
}

// The backup, its temporaries and the commit are the bank file's change:
// their failures name the bank file.
TEST(BankFileTest, AFailedBackupNamesTheBankFile) {
  ScopedTempDir dir;
  // Must not be empty, or no backup would be attempted and nothing would fail.
  ScopedTempDir::WriteFile("sub.frr", std::string(40, 'x'));
  // A file cannot be renamed over a folder, so the backup cannot take this name.
  std::filesystem::create_directory("sub.bak");
  try {
    RewriteBankFile("sub.frr", [](BankFile&) {});
    ADD_FAILURE() << "written";
  } catch (const RunError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::kPathFileAccessError);
    EXPECT_EQ(error.files(), std::vector<std::string>{"sub.frr"});
  }
  // The backup takes its name before the new bank file does, so its failure leaves the old file in
  // place.
  EXPECT_EQ(ScopedTempDir::ReadFile("sub.frr"), std::string(40, 'x'));
}

}  // namespace
}  // namespace common
