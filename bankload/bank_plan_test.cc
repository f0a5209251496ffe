#include "bankload/bank_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/bank_record.h"

namespace bankload {
namespace {

using common::ChannelRecord;
using common::EmptyChannelRecord;

// A row with a fixed mode and description, so that cases differ only in line, channel and
// frequency.
CsvChannel Row(int line, int channel, int32_t frequency) {
  return {line, channel, ChannelRecord(frequency, 'N', " ROW")};
}

TEST(BankPlanTest, ReplacingEmptiesWhatTheCsvDoesNotFill) {
  // Channel 5 lands at index 4; channel 1 is given as empty and ends up like the channels not
  // named.
  const BankPlan plan =
      ReplacedBank({Row(2, 5, 14550000), {3, 1, EmptyChannelRecord()}});
  for (std::size_t i = 0; i < plan.records.size(); ++i) {
    EXPECT_EQ(plan.records[i], i == 4 ? ChannelRecord(14550000, 'N', " ROW")
                                      : EmptyChannelRecord())
        << i;
  }
  EXPECT_TRUE(plan.notes.empty());
}

TEST(BankPlanTest, MergingFillsEmptyChannelsWithFrequenciesNotYetThere) {
  BankRecords old;
  old.fill(EmptyChannelRecord());
  // A channel with bytes no program writes stays as it is; a stretch of
  // zeros, a stale description and frequency 0 behind another tool's bytes
  // are empty channels.
  common::BankRecord odd = ChannelRecord(14550000, 'X', " KEPT");
  odd.bytes[10] = 0x7A;
  old[0] = odd;
  old[2] = ChannelRecord(2718500, 'A', " CB");
  old[3] = common::BankRecord{};
  old[4] = EmptyChannelRecord();
  old[4].bytes[20] = 'Z';
  old[5] = ChannelRecord(44600625, 'N', " PMR");
  old[6] = ChannelRecord(46035001, 'N', " 460.35 OF AN OLD RUN");
  old[7] = ChannelRecord(0, 'N', " OTHER TOOL");
  for (std::size_t i = 10; i < 100; ++i) {
    old[i] = ChannelRecord(static_cast<int32_t>(20000000 + i), 'W', "");
  }
  // 869.0375 MHz as single precision stored it: two units off.
  old[97] = ChannelRecord(86903748, 'N', " UHF");
  const std::vector<CsvChannel> rows = {
      Row(2, 1, 14550000),           // in channel 1
      {3, 2, EmptyChannelRecord()},  // nothing to add
      Row(4, 3, 16247501),           // to channel 2
      Row(5, 4, 16247502),           // one unit from line 4's
      Row(6, 5, 2718500),            // in channel 3
      Row(7, 6, 46035000),           // one unit from channel 7's
      Row(8, 7, 44600626),           // one unit from channel 6's
      Row(9, 8, 44600627),           // two units: to channel 4
      Row(10, 9, 10000),             // to channels 5, 8, 9 and 10
      Row(11, 10, 10010),
      Row(12, 11, 10020),
      Row(13, 12, 10030),
      Row(14, 13, 10040),     // no room
      Row(15, 14, 20000099),  // in channel 100 (99 is one unit off)
      Row(16, 15, 86903750),  // in channel 98
  };
  const BankPlan plan = MergedBank(rows, old, "in.csv");
  BankRecords expected = old;
  expected[1] = ChannelRecord(16247501, 'N', " ROW");
  expected[3] = ChannelRecord(44600627, 'N', " ROW");
  expected[4] = ChannelRecord(10000, 'N', " ROW");
  expected[7] = ChannelRecord(10010, 'N', " ROW");
  expected[8] = ChannelRecord(10020, 'N', " ROW");
  expected[9] = ChannelRecord(10030, 'N', " ROW");
  for (std::size_t i = 0; i < plan.records.size(); ++i) {
    EXPECT_EQ(plan.records[i], expected[i]) << i;
  }
  EXPECT_EQ(plan.notes,
            (std::vector<std::string>{
                "in.csv:2: 145.50000 MHz left out: the bank holds it in "
                "channel 1",
                "in.csv:5: 162.47502 MHz left out: the bank holds it in "
                "channel 2 as 162.47501 MHz",
                "in.csv:6: 27.18500 MHz left out: the bank holds it in "
                "channel 3",
                "in.csv:7: 460.35000 MHz left out: the bank holds it in "
                "channel 7 as 460.35001 MHz",
                "in.csv:8: 446.00626 MHz left out: the bank holds it in "
                "channel 6 as 446.00625 MHz",
                "in.csv:14: 0.10040 MHz left out: no empty channel left",
                "in.csv:15: 200.00099 MHz left out: the bank holds it in "
                "channel 100",
                "in.csv:16: 869.03750 MHz left out: the bank holds it in "
                "channel 98 as 869.03748 MHz",
                "6 channels added, 7 left out as already there, 1 for lack "
                "of room"}));
  // The other way round: a row as single precision stored it finds the
  // exact channel; farther off is another channel.
  BankRecords exact;
  exact.fill(EmptyChannelRecord());
  exact[0] = ChannelRecord(86903750, 'N', " UHF");
  EXPECT_EQ(
      MergedBank({Row(2, 1, 86903748), Row(3, 2, 86903747)}, exact, "in.csv")
          .notes,
      (std::vector<std::string>{
          "in.csv:2: 869.03748 MHz left out: the bank holds it in "
          "channel 1 as 869.03750 MHz",
          "1 channel added, 1 left out as already there, 0 for lack of "
          "room"}));
}

TEST(BankPlanTest, ABankPastTheEndOfTheFileIsEmptyAndTheFileGrowsForIt) {
  // Forty bytes do not reach bank 2, so all its records are read from past the end.
  const common::BankImage image =
      common::ImageOfBytes("f", std::string(40, '\0'));
  const BankRecords old = RecordsOfBank(image, 2);
  EXPECT_TRUE(std::all_of(old.begin(), old.end(), common::IsEmptyChannel));
  BankRecords records;
  records.fill(EmptyChannelRecord());
  records[99] = ChannelRecord(10000, 'N', "");
  const common::BankImage grown = WithBank(image, 2, records);
  // Two banks of 100 records: the image grows just to the end of bank 2, and its first record is
  // untouched.
  ASSERT_EQ(grown.records.size(), 200u);
  EXPECT_EQ(grown.records[0], image.records[0]);
  EXPECT_EQ(grown.records[199], records[99]);
  EXPECT_EQ(RecordsOfBank(grown, 2), records);
}

}  // namespace
}  // namespace bankload
