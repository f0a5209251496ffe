/*
 * Writes one filled and one empty channel through BankFile and checks their raw bytes after
 * Commit.
 */
#include "chanload/bank_file.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/scoped_temp_dir.h"

namespace chanload {
namespace {

using common::kBankFileName;
using common::ScopedTempDir;

TEST(BankFileTest, FilledAndEmptyChannelBytes) {
  ScopedTempDir dir;
  BankFile bank = BankFile::Open(kBankFileName);
  bank.MarkFilledChannels();
  // Thirty letters overrun the 25-byte field and are cut; -14512500 is 0xFF228E8C, stored low byte
  // first.
  bank.SetChannel(-14512500, "N", std::string(30, 'd'));
  bank.WriteRecord(1);
  bank.SetEmptyChannel();
  bank.WriteRecord(1600);
  bank.Commit();
  const std::string bytes = ScopedTempDir::ReadFile(kBankFileName);
  // Record 1600 ends at 1600 * 40 = 64000.
  ASSERT_EQ(bytes.size(), 64000u);
  EXPECT_EQ(bytes.substr(0, 40), std::string("\x8C\x8E\x22\xFF") + "NNN" +
                                     std::string(8, '\0') +
                                     std::string(25, 'd'));
  EXPECT_EQ(bytes.substr(63960, 40),
            std::string(4, '\0') + std::string(36, ' '));
}

}  // namespace
}  // namespace chanload
