/*
 * Runs RewriteBankFile on real files in a temporary folder and checks the written bytes and the
 * backup. The first rewrite starts from an empty file, the second from a full one in a subfolder.
 */
#include "common/bank_file.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/scoped_temp_dir.h"

namespace common {
namespace {

TEST(BankFileTest, WritesRecordsIntoACopyAndKeepsTheOldFile) {
  ScopedTempDir dir;
  const BankRecord filled = ChannelRecord(-14512500, 'N', std::string(30, 'd'));
  RewriteBankFile(kBankFileName, [&](BankFile& bank) {
    EXPECT_TRUE(bank.old_contents().empty());
    bank.WriteChannel(1, filled);
    bank.WriteChannel(1600, EmptyChannelRecord());
  });
  const std::string bytes = ScopedTempDir::ReadFile(kBankFileName);
  ASSERT_EQ(bytes.size(), 64000u);
  // The frequency is stored low byte first in four bytes, and the 30-letter description is cut to
  // 25: 4 + 3 + 8 + 25 = 40.
  EXPECT_EQ(bytes.substr(0, 40), std::string("\x8C\x8E\x22\xFF") + "NNN" +
                                     std::string(8, '\0') +
                                     std::string(25, 'd'));
  // Record 1600 starts at 1599 * 40 = 63960.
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
  // The backup holds the bytes from before record 2 was written.
  EXPECT_EQ(ScopedTempDir::ReadFile("sub/ar3000.bak"), bytes);
  EXPECT_EQ(ScopedTempDir::ReadFile("sub/x.frr").substr(40, 40),
            bytes.substr(0, 40));
  EXPECT_FALSE(std::filesystem::exists(kBankBackupName));
}

}  // namespace
}  // namespace common
