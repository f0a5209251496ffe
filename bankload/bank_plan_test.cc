/*
 * Checks the replacing and merging of a bank's records and their way into an image and back. The
 * merge test uses one crowded bank to bring out each reason for leaving a row out, with the exact
 * notes.
 */
#include "bankload/bank_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bank_record.h"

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
  // zeros and a stale description are empty channels.
  common::BankRecord odd = ChannelRecord(14550000, 'X', " KEPT");
  odd.bytes[10] = 0x7A;
  old[0] = odd;
  old[2] = ChannelRecord(2718500, 'A', " CB");
  old[3] = common::BankRecord{};
  old[4] = EmptyChannelRecord();
  old[4].bytes[20] = 'Z';
  old[5] = ChannelRecord(44600625, 'N', " PMR");
  // Channels 11 to 100 are full, with frequencies 20000010 to 20000099. That leaves seven empty
  // channels: 2, 4, 5, 7, 8, 9 and 10.
  for (std::size_t i = 10; i < 100; ++i) {
    old[i] = ChannelRecord(static_cast<int32_t>(20000000 + i), 'W', "");
  }
  // The channel numbers in these rows play no part in the merge; only their order does.
  const std::vector<CsvChannel> rows = {
      Row(2, 1, 14550000),           // in channel 1
      {3, 2, EmptyChannelRecord()},  // nothing to add
      Row(4, 3, 16247501),           // to channel 2
      Row(5, 4, 16247501),           // came in with line 4
      Row(6, 5, 2718500),            // in channel 3
      Row(7, 6, 10000),              // to channels 4 to 10
      Row(8, 7, 10001),
      Row(9, 8, 10002),
      Row(10, 9, 10003),
      Row(11, 10, 10004),
      Row(12, 11, 10005),
      Row(13, 12, 10006),     // no room
      Row(14, 13, 20000099),  // in channel 100, though no room
  };
  const BankPlan plan = MergedBank(rows, old, "in.csv");
  // The odd record must come through byte for byte, though a row has the same frequency.
  EXPECT_EQ(plan.records[0], odd);
  EXPECT_EQ(plan.records[1], ChannelRecord(16247501, 'N', " ROW"));
  EXPECT_EQ(plan.records[2], old[2]);
  EXPECT_EQ(plan.records[3], ChannelRecord(10000, 'N', " ROW"));
  EXPECT_EQ(plan.records[4], ChannelRecord(10001, 'N', " ROW"));
  EXPECT_EQ(plan.records[5], old[5]);
  EXPECT_EQ(plan.records[9], ChannelRecord(10005, 'N', " ROW"));
  for (std::size_t i = 10; i < 100; ++i) EXPECT_EQ(plan.records[i], old[i]);
  EXPECT_EQ(plan.notes,
            (std::vector<std::string>{
                "in.csv:2: 145.50000 MHz left out: the bank holds it in "
                "channel 1",
                "in.csv:5: 162.47501 MHz left out: the bank holds it in "
                "channel 2",
                "in.csv:6: 27.18500 MHz left out: the bank holds it in "
                "channel 3",
                "in.csv:13: 0.10006 MHz left out: no empty channel left",
                "in.csv:14: 200.00099 MHz left out: the bank holds it in "
                "channel 100",
                "7 channels added, 4 left out as already there, 1 for lack "
                "of room"}));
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
