/*
 * Pins down the rounding of frequency texts, the 32-bit limits, the numbering of records and the
 * bytes of a channel. Most tests run a table of cases and print the failing case's text or name.
 * Records are built from raw bytes as well as through ChannelRecord, so reading is also checked
 * without relying on the writing code.
 */
#include "formats/bank_record.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_error.h"
#include "testing/bank_channels.h"
#include "testing/error_kind_of.h"

namespace common {
namespace {

// The decimal value exactly, rounded half to even to 10 Hz; the text read
// as every number is.
TEST(BankRecordTest, FrequenciesAreStoredExactly) {
  struct Case {
    const char* text;
    int32_t stored;
  };
  // Ties go to the even unit: 145.123445 is 14512344.5 units and becomes 14512344, while
  // 145.1234450001 lies just past the half and goes up. Likewise 0.000005 is half a unit and gives
  // 0, but 0.000015 is 1.5 and gives 2. The odd texts show how numbers are read: &H10 is
  // hexadecimal 16, blanks between digits are skipped, and text after the number is ignored.
  const Case cases[] = {
      {"145.12500", 14512500},
      {"460.35", 46035000},     // in single precision 46035001
      {"446.00625", 44600625},  // 44600626
      {"162.47500", 16247500},  // 16247501
      {"460.02500", 46002500},
      {"869.03750", 86903750},
      {"1234.56780", 123456780},
      {"1000.01563", 100001563},
      {"145.123455", 14512346},  // halves: to the even unit
      {"145.123445", 14512344},
      {"145.1234450001", 14512345},
      // Past the 18 digits a number keeps, a digit other than 0 still
      // lifts a half.
      {"145.12344500000000000000", 14512344},
      {"145.12344500000000000001", 14512345},
      {"0.000005", 0},
      {"0.000015", 2},
      {"-145.12500", -14512500},
      {"-145.123455", -14512346},
      {" 27.18500", 2718500},
      {"1.4555E2", 14555000},
      {"&H10", 1600000},
      {"abc.", 0},
      {"", 0},
      {"1 4 5.5", 14550000},
      {"146.52 MHz", 14652000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeFrequency(c.text), c.stored) << c.text;
  }
}

TEST(BankRecordTest, FrequencyOutsideThirtyTwoBitsIsAnOverflow) {
  // 21474.836475 overflows only through rounding: it is 2147483647.5 units, and the even neighbour
  // is one above INT32_MAX. -21474.83649 is a single unit below INT32_MIN.
  for (const char* text : {"21475", "-21475", "21474.836475", "-21474.83649",
                           "1E30", "1D300", "1E400"}) {
    EXPECT_EQ(common::KindOf([text] { EncodeFrequency(text); }),
              common::ErrorKind::kOverflow)
        << text;
  }
  EXPECT_EQ(EncodeFrequency("21474"), 2147400000);
  // Both ends of the range are still valid stored values.
  EXPECT_EQ(EncodeFrequency("21474.83647"), INT32_MAX);
  EXPECT_EQ(EncodeFrequency("-21474.83648"), INT32_MIN);
  // A zero stays 0 whatever its exponent, so a large exponent alone is no overflow.
  EXPECT_EQ(EncodeFrequency("0E100000"), 0);
  EXPECT_EQ(common::KindOf([] { EncodeFrequency("146.52%"); }),
            common::ErrorKind::kTypeMismatch);
}

TEST(BankRecordTest, BanksMapOntoRecords) {
  EXPECT_EQ(RecordNumber(1, 1), 1);
  EXPECT_EQ(RecordNumber(3, 1), 201);
  EXPECT_EQ(RecordNumber(3, 12), 212);
  // Fifteen banks of 100 records come before bank 16, so it runs from 1501 to 1600.
  EXPECT_EQ(RecordNumber(16, 1), 1501);
  EXPECT_EQ(RecordNumber(16, 100), 1600);
}

// Goes from text to units and back, so the text shown is the rounded value: 1000.015625 is
// 100001562.5 units, a tie that goes to the even 100001562 and shows as 1000.01562.
TEST(BankRecordTest, StoredFrequenciesReadBackAsMegahertz) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // What each frequency text of a report shows once stored and read back.
  const Case cases[] = {
      {"145.12500", "145.12500"},
      {"162.47500", "162.47500"},
      {"460.35", "460.35000"},
      {"446.00625", "446.00625"},
      {"869.03750", "869.03750"},
      {"1234.56780", "1234.56780"},
      {"1000.015625", "1000.01562"},
      {"-145.12500", "-145.12500"},
      {"0.00100", "0.00100"},
      {"-0.00100", "-0.00100"},
      {"", "0.00000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrequencyText(EncodeFrequency(c.text)), c.shown) << c.text;
  }
  EXPECT_EQ(FrequencyText(INT32_MAX), "21474.83647");
  // The one value whose magnitude does not fit in an int32_t.
  EXPECT_EQ(FrequencyText(INT32_MIN), "-21474.83648");
}

TEST(BankRecordTest, FrequencyBytesAreLittleEndianTwosComplement) {
  // Lowest byte first, these are 0xFF228E8C, which is -14512500 as a signed 32-bit number.
  const BankRecord record =
      BankRecord::FromBytes(std::string("\x8C\x8E\x22\xFF", 4));
  EXPECT_EQ(record.Frequency(), -14512500);
  // Only three bytes are given; the top byte stays zero, which makes 0x00DD7174, or 14512500.
  EXPECT_EQ(BankRecord::FromBytes("\x74\x71\xDD").Frequency(), 14512500);
}

// A 40-byte record from its parts.
std::string Record(std::string_view frequency, std::string_view fixed,
                   std::string_view description = "") {
  std::string bytes = std::string(frequency) + std::string(fixed);
  bytes += description;
  // Fills a short record with blanks, so a case may leave out the description or part of the fixed
  // bytes.
  bytes.resize(kBankRecordLength, ' ');
  return bytes;
}

TEST(BankRecordTest, JudgesEmptyChannelsAndUnexpectedBytes) {
  const std::string zero(4, '\0');
  // The length is passed because the constructor would otherwise stop at the first zero byte.
  const std::string one("\x01\x00\x00\x00", 4);
  // The eleven bytes at offsets 4 to 14: mode N, the two marks and the eight zeros.
  const std::string filled = std::string("NNN") + std::string(8, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    bool empty;
    std::vector<UnexpectedField> unexpected;
  };
  // Expected fields are pairs of offset and width. In "control mode, odd marks" 07h lands on
  // offset 4, Y on 5, N on 6 and Z on 14, so offset 6 passes while the Z alone makes the whole
  // field at 7 unexpected. An unknown printable mode such as X is not reported.
  const Case cases[] = {
      {"written empty", Record(zero, std::string(11, ' ')), true, {}},
      {"never written", std::string(40, '\0'), true, {}},
      {"empty with an old description",
       Record(zero, std::string(11, ' '), " FIRE"),
       true,
       {}},
      {"filled",
       Record(std::string("\x74\x71\xDD\x00", 4), filled, " FIRE"),
       false,
       {}},
      // Frequency 0 is an empty channel, whatever the rest holds.
      {"frequency 0 behind the marks of a channel",
       Record(zero, filled),
       true,
       {}},
      {"frequency 0, a mode and a description",
       Record(zero, "XNN" + std::string(8, '\0'), " OTHER TOOL"),
       true,
       {}},
      {"frequency 0, odd bytes", Record(zero, "\x07YZ"), true, {}},
      {"a frequency, unknown mode",
       Record(one, "XNN" + std::string(8, '\0')),
       false,
       {}},
      {"blank fixed bytes behind a frequency",
       Record(one, std::string(11, ' ')),
       false,
       {{5, 1}, {6, 1}, {7, 8}}},
      {"control mode, odd marks",
       Record(one, std::string("\x07YN", 3) + std::string(7, '\0') + "Z"),
       false,
       {{4, 1}, {5, 1}, {7, 8}}},
      {"half blank, half zero",
       Record(one, std::string(5, ' ') + std::string(6, '\0')),
       false,
       {{5, 1}, {6, 1}, {7, 8}}},
      {"a negative frequency",
       Record(std::string(4, '\xFF'), filled),
       false,
       {}},
  };
  for (const Case& c : cases) {
    const BankRecord record = BankRecord::FromBytes(c.bytes);
    EXPECT_EQ(IsEmptyChannel(record), c.empty) << c.what;
    EXPECT_EQ(UnexpectedFields(record), c.unexpected) << c.what;
  }
}

TEST(BankRecordTest, EmptyChannelsAreTheSameWhateverTheirDescription) {
  const BankRecord blank =
      BankRecord::FromBytes(Record(std::string(4, '\0'), std::string(11, ' ')));
  const BankRecord stale = BankRecord::FromBytes(
      Record(std::string(4, '\0'), std::string(11, ' '), " OLD TEXT"));
  // No data at all gives forty zeros, the same as a stretch never written.
  const BankRecord hole = BankRecord::FromBytes("");
  const BankRecord marked = BankRecord::FromBytes(
      Record(std::string(4, '\0'), "NNN" + std::string(8, '\0'), " OLD"));
  EXPECT_TRUE(SameChannel(blank, stale));
  EXPECT_TRUE(SameChannel(hole, blank));
  EXPECT_TRUE(SameChannel(marked, blank));
  const BankRecord one = BankRecord::FromBytes(Record(
      std::string("\x01\x00\x00\x00", 4), "NNN" + std::string(8, '\0'), " A"));
  BankRecord other = one;
  // The last byte of the description: between filled channels a single differing byte is enough.
  other.bytes[39] = 'x';
  EXPECT_TRUE(SameChannel(one, one));
  EXPECT_FALSE(SameChannel(one, other));
  EXPECT_FALSE(SameChannel(one, blank));
}

TEST(BankRecordTest, EncodesChannelsAsChanloadWritesThem) {
  struct Case {
    int32_t frequency;
    char mode;
    std::string description;
  };
  // Covers a negative frequency, an empty description, one that fills all 25 bytes, and one with
  // bytes outside printable ASCII, which must be stored unchanged.
  const Case cases[] = {
      {16247501, 'N', " FIRE DISPATCH"},
      {-1, 'A', ""},
      {203600000, 'W', std::string(25, 'x')},
      {10000, 'U', "CAF\x82 \x01"},
  };
  for (const Case& c : cases) {
    const BankRecord record = ChannelRecord(c.frequency, c.mode, c.description);
    EXPECT_EQ(record, BankRecord::FromBytes(banklist::testing::Channel(
                          c.frequency, c.mode, c.description)));
    EXPECT_EQ(record.Frequency(), c.frequency);
    // Holds for the description with a control byte too, since controls are looked for in the mode
    // only.
    EXPECT_TRUE(UnexpectedFields(record).empty());
  }
  // Cut at 25 bytes.
  EXPECT_EQ(ChannelRecord(1, 'N', std::string(24, 'a') + "bc")
                .Field(kDescriptionOffset, kDescriptionWidth),
            std::string(24, 'a') + "b");
  EXPECT_EQ(EmptyChannelRecord(),
            BankRecord::FromBytes(banklist::testing::EmptyChannel()));
  EXPECT_TRUE(IsEmptyChannel(EmptyChannelRecord()));
}

}  // namespace
}  // namespace common
