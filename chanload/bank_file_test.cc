#include "chanload/bank_file.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error_kind_of.h"
#include "common/run_error.h"
#include "common/scoped_temp_dir.h"

namespace chanload {
namespace {

using common::ScopedTempDir;

TEST(BankFileTest, FrequenciesGoThroughSinglePrecision) {
  struct Case {
    const char* text;
    int32_t stored;
  };
  const Case cases[] = {
      {"145.12500", 14512500},
      {"121.50000", 12150000},
      {"162.47500", 16247501},
      {"460.02500", 46002499},
      {"869.03750", 86903748},
      {"1234.56780", 123456775},
      {"1000.01563", 100001562},
      {"-145.12500", -14512500},
      {" 27.18500", 2718500},
      {"abc.", 0},
      {"", 0},
      {"1 4 5.5", 14550000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeFrequency(c.text), c.stored) << c.text;
  }
}

TEST(BankFileTest, FrequencyOutsideThirtyTwoBitsIsAnOverflow) {
  for (const char* text : {"21475", "-21475", "1E30", "1D300"}) {
    EXPECT_EQ(common::KindOf([text] { EncodeFrequency(text); }),
              common::ErrorKind::kOverflow)
        << text;
  }
  EXPECT_EQ(EncodeFrequency("21474"), 2147400000);
}

TEST(BankFileTest, BanksMapOntoRecords) {
  EXPECT_EQ(FirstRecordOfBank(1), 1);
  EXPECT_EQ(FirstRecordOfBank(3), 201);
  EXPECT_EQ(FirstRecordOfBank(16), 1501);
}

TEST(BankFileTest, FilledAndEmptyChannelBytes) {
  ScopedTempDir dir;
  BankFile bank = BankFile::Open();
  bank.MarkFilledChannels();
  bank.SetChannel(-14512500, "N", std::string(30, 'd'));
  bank.WriteRecord(1);
  bank.SetEmptyChannel();
  bank.WriteRecord(1600);
  bank.file().Close();
  const std::string bytes = ScopedTempDir::ReadFile(kBankFileName);
  ASSERT_EQ(bytes.size(), 64000u);
  EXPECT_EQ(bytes.substr(0, 40), std::string("\x8C\x8E\x22\xFF") + "NNN" +
                                     std::string(8, '\0') +
                                     std::string(25, 'd'));
  EXPECT_EQ(bytes.substr(63960, 40),
            std::string(4, '\0') + std::string(36, ' '));
}

}  // namespace
}  // namespace chanload
