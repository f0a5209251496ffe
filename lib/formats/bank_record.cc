/*
 * Turns frequency text into a 32-bit count of 10 Hz units and back, and builds, reads and judges
 * the 40-byte records that hold it. EncodeFrequency goes through ScanNumber and FrequencyUnits and
 * adds the range check. UnexpectedFields and SameChannel both ask IsEmptyChannel first, since the
 * other bytes count for nothing when the frequency is 0.
 */
#include "formats/bank_record.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "base/little_endian.h"
#include "base/number_text.h"
#include "base/run_error.h"
#include "files/file_name.h"

namespace common {
namespace {

constexpr char kFilledMark = 'N';
constexpr char kBlank = ' ';

// Unsigned on purpose of the comparison: as a negative char, a byte from 0x80 up would pass the
// first test and count as a control.
bool IsControl(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

bool AllBytesAre(std::string_view bytes, char value) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [value](char byte) { return byte == value; });
}

}  // namespace

std::string FindBankFile(std::string_view name) { return ResolvePath(name); }

int32_t RecordNumber(int bank, int channel) {
  return (bank - 1) * kChannelsPerBank + channel;
}

std::optional<int64_t> FrequencyUnits(const ExactDecimal& megahertz) {
  return RoundToUnits(megahertz, kFrequencyDecimals, Rounding::kHalfEven);
}

std::optional<int64_t> FrequencyUnits(const NumberScan& scan) {
  if (scan.status == NumberScan::Status::kOverflow) return std::nullopt;
  return FrequencyUnits(scan.exact);
}

int32_t EncodeFrequency(std::string_view text,
                        const common::SourceLocation& where) {
  const NumberScan scan = ScanNumber(text);
  // Tested before the rounding, because FrequencyUnits turns away only an overflow.
  if (scan.status == NumberScan::Status::kTypeMismatch) {
    throw RunError(ErrorKind::kTypeMismatch, where);
  }
  const std::optional<int64_t> units = FrequencyUnits(scan);
  // The units are 64 bits wide here, so the range must be tested before the cast narrows them:
  // 21475 MHz is 2,147,500,000 units, above the limit of 2,147,483,647.
  if (!units || *units < std::numeric_limits<int32_t>::min() ||
      *units > std::numeric_limits<int32_t>::max()) {
    throw RunError(ErrorKind::kOverflow, where);
  }
  return static_cast<int32_t>(*units);
}

std::string FrequencyText(int32_t units) {
  // Widened first, because the magnitude of INT32_MIN does not fit in 32 bits.
  const int64_t whole = units;
  const int64_t magnitude = std::llabs(whole);
  const int64_t per_megahertz = static_cast<int64_t>(kUnitsPerMegahertz);
  char text[24];
  // The sign is printed apart from the digits, or it would be lost when the whole part is 0: -100
  // units give "-", 0 and 00100, so "-0.00100".
  std::snprintf(text, sizeof text, "%s%lld.%05lld", whole < 0 ? "-" : "",
                static_cast<long long>(magnitude / per_megahertz),
                static_cast<long long>(magnitude % per_megahertz));
  return text;
}

BankRecord BankRecord::FromBytes(std::string_view data) {
  BankRecord record;
  const std::size_t length =
      std::min<std::size_t>(data.size(), kBankRecordLength);
  // Short data leaves the rest of the record at the zeros it was initialized with.
  std::copy_n(data.begin(), length, record.bytes.begin());
  return record;
}

int32_t BankRecord::Frequency() const {
  return LoadInt32(&bytes[kFrequencyOffset]);
}

char BankRecord::Mode() const { return static_cast<char>(bytes[kModeOffset]); }

// The view points into this record's own bytes, so it must not outlive the record.
std::string_view BankRecord::Field(int offset, int width) const {
  return {reinterpret_cast<const char*>(bytes.data()) + offset,
          static_cast<std::size_t>(width)};
}

BankRecord ChannelRecord(int32_t frequency, char mode,
                         std::string_view description) {
  // Starting from blanks pads a short description; the 15 bytes before it are all overwritten
  // below.
  BankRecord record = EmptyChannelRecord();
  StoreInt32(frequency, &record.bytes[kFrequencyOffset]);
  record.bytes[kModeOffset] = static_cast<uint8_t>(mode);
  record.bytes[kByte5Offset] = kFilledMark;
  record.bytes[kByte6Offset] = kFilledMark;
  std::fill_n(record.bytes.begin() + kBytes7To14Offset, kBytes7To14Width, 0);
  std::copy_n(description.begin(),
              std::min<std::size_t>(description.size(), kDescriptionWidth),
              record.bytes.begin() + kDescriptionOffset);
  return record;
}

BankRecord EmptyChannelRecord() {
  BankRecord record;
  std::fill(record.bytes.begin() + kModeOffset, record.bytes.end(), kBlank);
  return record;
}

bool IsEmptyChannel(const BankRecord& record) {
  return record.Frequency() == 0;
}

std::vector<UnexpectedField> UnexpectedFields(const BankRecord& record) {
  std::vector<UnexpectedField> fields;
  if (IsEmptyChannel(record)) return fields;
  // Listed by offset, which gives the result its record order.
  const std::pair<UnexpectedField, bool> checks[] = {
      {{kModeOffset, kModeWidth}, IsControl(record.bytes[kModeOffset])},
      {{kByte5Offset, kByte5Width}, record.bytes[kByte5Offset] != kFilledMark},
      {{kByte6Offset, kByte6Width}, record.bytes[kByte6Offset] != kFilledMark},
      {{kBytes7To14Offset, kBytes7To14Width},
       !AllBytesAre(record.Field(kBytes7To14Offset, kBytes7To14Width), '\0')}};
  for (const auto& [field, unexpected] : checks) {
    if (unexpected) fields.push_back(field);
  }
  return fields;
}

bool SameChannel(const BankRecord& a, const BankRecord& b) {
  // Needed because a zeroed record and a blank-filled one are both empty yet differ in their
  // bytes.
  if (IsEmptyChannel(a) && IsEmptyChannel(b)) return true;
  return a == b;
}

}  // namespace common
