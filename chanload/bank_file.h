// The receiver's bank file: 16 banks of 100 memory channels.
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
// The mode letter is the one a report line names (common/report_line.h).
// A frequency is held in single precision before it is scaled:
// the text's value is rounded to a 32-bit float, multiplied by 100000 and
// rounded half to even (162.47500 is stored as 16247501).
#ifndef CHANLOAD_BANK_FILE_H_
#define CHANLOAD_BANK_FILE_H_

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "common/record_file.h"
#include "common/source_location.h"

namespace chanload {

inline constexpr char kBankFileName[] = "ar3000.frr";
inline constexpr int kBankRecordLength = 40;
inline constexpr int kBanks = 16;
inline constexpr int kChannelsPerBank = 100;
inline constexpr int kFrequencyWidth = 4;
inline constexpr int kModeWidth = 1;
inline constexpr int kByte5Width = 1;
inline constexpr int kByte6Width = 1;
inline constexpr int kBytes7To14Width = 8;
inline constexpr int kDescriptionWidth = 25;
inline constexpr double kUnitsPerMegahertz = 100000;

int32_t FirstRecordOfBank(int bank);

// The stored frequency for a frequency text; "Overflow" when it lies
// outside the signed 32-bit range.
int32_t EncodeFrequency(
    std::string_view text,
    const common::SourceLocation& where = common::SourceLocation::current());

class BankFile {
 public:
  // Opens ar3000.frr for reading and writing, creating it empty.
  static BankFile Open();

  // A channel filled from a report: frequency, mode letter, description.
  // Byte5, Byte6 and Bytes7To14 keep what the buffer holds.
  void SetChannel(int32_t frequency, std::string_view mode,
                  std::string_view description);
  // Byte5 and Byte6 to "N", once before the first filled channel.
  void MarkFilledChannels();
  // Every field of an empty channel.
  void SetEmptyChannel();
  void WriteRecord(int32_t number);

  common::RecordFile& file() { return *file_; }

 private:
  explicit BankFile(std::unique_ptr<common::RecordFile> file);

  std::unique_ptr<common::RecordFile> file_;
  std::vector<common::RecordField> fields_;
};

}  // namespace chanload

#endif  // CHANLOAD_BANK_FILE_H_
