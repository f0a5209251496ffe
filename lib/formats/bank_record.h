// The receiver's bank file and its 40-byte channel record.
//
// ar3000.frr is a plain sequence of 40-byte BankRecords, without header,
// trailer or separators.  Record r (from 1) occupies the 40 bytes from
// offset (r - 1) * 40.  Bank b (1 to 16) is records (b - 1) * 100 + 1 to
// b * 100, so channel c of bank b lies at offset ((b - 1) * 100 + c - 1) *
// 40: bank 1 is bytes 0 to 3,999, bank 16 bytes 60,000 to 63,999.
//
//   offset width field       filled channel          empty channel
//        0     4 Frequency   10 Hz units, signed     0
//                            32-bit little-endian
//        4     1 Mode        mode letter             a blank
//        5     1 Byte5       "N"                     a blank
//        6     1 Byte6       "N"                     a blank
//        7     8 Bytes7To14  eight zero bytes        eight blanks
//       15    25 Description left-justified,         25 blanks
//                            blank-filled, cut at 25
//
// The mode letter is the one a report line names (formats/report_line.h).
// A frequency text is stored exactly: its decimal value in MHz, never
// through binary floating point, rounded half to even to whole 10 Hz units
// (base/exact_decimal.h): 460.35 is stored as 46035000, 446.00625 as
// 44600625, 145.123455 as 14512346.
//
// Reading a record back: a record of Frequency 0 is an empty channel
// whatever its other bytes hold (a stretch of the file never written is
// zeros, older bank files carry the previous channel's description there,
// other tools write "NNN" or zeros behind the frequency).  Every other
// record is a channel; in it a Byte5 or Byte6 other than "N", a Bytes7To14
// other than zeros and a control byte as the mode are unexpected bytes.
#ifndef FORMATS_BANK_RECORD_H_
#define FORMATS_BANK_RECORD_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/exact_decimal.h"
#include "base/number_text.h"
#include "base/source_location.h"

namespace common {

inline constexpr char kBankFileName[] = "ar3000.frr";
inline constexpr int kBankRecordLength = 40;
inline constexpr int kBanks = 16;
inline constexpr int kChannelsPerBank = 100;
inline constexpr int kFrequencyOffset = 0;
inline constexpr int kModeOffset = 4;
inline constexpr int kModeWidth = 1;
inline constexpr int kByte5Offset = 5;
inline constexpr int kByte5Width = 1;
inline constexpr int kByte6Offset = 6;
inline constexpr int kByte6Width = 1;
inline constexpr int kBytes7To14Offset = 7;
inline constexpr int kBytes7To14Width = 8;
inline constexpr int kDescriptionOffset = 15;
inline constexpr int kDescriptionWidth = 25;
inline constexpr double kUnitsPerMegahertz = 100000;
// The stored frequency's unit, 10 Hz, is the fifth decimal of a MHz.
inline constexpr int kFrequencyDecimals = 5;

// Where the bank file `name` (ar3000.frr unless another is named, in the
// file system's bytes, as a command line gives it) is, found as every
// program finds it, without regard to letter case (files/file_name.h
// ResolvePath): the name itself when it is there,
// else the first in byte order of the names that differ from it only in
// the case of the letters a to z ("AR3000.FRR" before "Ar3000.frr"), else
// the name as it is, for a new file.
std::string FindBankFile(std::string_view name = kBankFileName);

// The number of the record of channel `channel` of bank `bank`.
int32_t RecordNumber(int bank, int channel);

// The 10 Hz units of a frequency in MHz, exactly as its text has it
// (base/exact_decimal.h), rounded as above: the one rule of every program
// that stores a frequency.  Nothing when the units reach 10^18 in
// magnitude.
std::optional<int64_t> FrequencyUnits(const ExactDecimal& megahertz);
// The same for a scanned frequency (base/number_text.h ScanNumber), also
// nothing when the scan found an "Overflow".
std::optional<int64_t> FrequencyUnits(const NumberScan& scan);

// The stored frequency for a frequency text, read as every number is
// (base/number_text.h: a text without a number is 0) and rounded as
// above; "Overflow" when it lies outside the signed 32-bit range, "Type
// mismatch" for a type mark that does not fit the number.
int32_t EncodeFrequency(
    std::string_view text,
    const common::SourceLocation& where = common::SourceLocation::current());

// A stored frequency as MHz with five decimals: 16247501 is "162.47501",
// -14512500 "-145.12500", 0 "0.00000".
std::string FrequencyText(int32_t units);

// One channel as it lies in the file.
struct BankRecord {
  std::array<uint8_t, kBankRecordLength> bytes{};

  // The record from the first 40 bytes of `data` (zeros past its end).
  static BankRecord FromBytes(std::string_view data);

  int32_t Frequency() const;
  char Mode() const;
  std::string_view Field(int offset, int width) const;

  bool operator==(const BankRecord&) const = default;
};

// A channel as the programs write it: the frequency, the mode letter,
// Byte5 and Byte6 "N", eight zero bytes, the description blank-filled or
// cut at 25 bytes.
BankRecord ChannelRecord(int32_t frequency, char mode,
                         std::string_view description);
// An empty channel as the programs write it: frequency 0, then blanks.
BankRecord EmptyChannelRecord();

bool IsEmptyChannel(const BankRecord& record);

// A fixed field of a channel that holds bytes the programs never write.
struct UnexpectedField {
  int offset;
  int width;
  bool operator==(const UnexpectedField&) const = default;
};
// The unexpected fields of a channel in record order; none for an empty one.
std::vector<UnexpectedField> UnexpectedFields(const BankRecord& record);

// Two records hold the same channel: both empty, or byte for byte equal.
bool SameChannel(const BankRecord& a, const BankRecord& b);

}  // namespace common

#endif  // FORMATS_BANK_RECORD_H_
