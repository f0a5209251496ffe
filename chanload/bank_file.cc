#include "chanload/bank_file.h"

#include <cmath>
#include <limits>
#include <string>

#include "common/number_text.h"
#include "common/run_error.h"

namespace chanload {
namespace {

enum FieldIndex {
  kFrequency,
  kMode,
  kByte5,
  kByte6,
  kBytes7To14,
  kDescription
};

}  // namespace

int32_t FirstRecordOfBank(int bank) {
  return (bank - 1) * kChannelsPerBank + 1;
}

int32_t EncodeFrequency(std::string_view text,
                        const common::SourceLocation& where) {
  const double value = common::ParseNumber(text);
  // Far outside the 32-bit range before it is even scaled.
  if (std::fabs(value) > std::numeric_limits<float>::max()) {
    throw common::RunError(common::ErrorKind::kOverflow, where);
  }
  const float single = static_cast<float>(value);
  const double units = static_cast<double>(single) * kUnitsPerMegahertz;
  const std::optional<int32_t> stored = common::ToInt32(units);
  if (!stored) throw common::RunError(common::ErrorKind::kOverflow, where);
  return *stored;
}

BankFile::BankFile(std::unique_ptr<common::RecordFile> file)
    : file_(std::move(file)),
      fields_(file_->DefineFields({kFrequencyWidth, kModeWidth, kByte5Width,
                                   kByte6Width, kBytes7To14Width,
                                   kDescriptionWidth})) {}

BankFile BankFile::Open() {
  return BankFile(common::RecordFile::Open(kBankFileName, kBankRecordLength));
}

void BankFile::MarkFilledChannels() {
  common::SetLeft(fields_[kByte5], "N");
  common::SetLeft(fields_[kByte6], "N");
}

void BankFile::SetChannel(int32_t frequency, std::string_view mode,
                          std::string_view description) {
  common::SetLeft(fields_[kFrequency], common::Int32Bytes(frequency));
  common::SetLeft(fields_[kMode], mode);
  common::SetLeft(fields_[kDescription], description);
}

void BankFile::SetEmptyChannel() {
  common::SetLeft(fields_[kFrequency], common::Int32Bytes(0));
  common::SetLeft(fields_[kMode], " ");
  common::SetLeft(fields_[kByte5], " ");
  common::SetLeft(fields_[kByte6], " ");
  common::SetLeft(fields_[kBytes7To14], std::string(kBytes7To14Width, ' '));
  // A channel that holds nothing carries no stale text.
  common::SetLeft(fields_[kDescription], "");
}

void BankFile::WriteRecord(int32_t number) { file_->WriteRecord(number); }

}  // namespace chanload
