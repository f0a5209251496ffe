#include "chanload/bank_file.h"

#include <string>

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

BankFile::BankFile(std::unique_ptr<common::RecordFile> file)
    : file_(std::move(file)),
      fields_(file_->DefineFields({common::kFrequencyWidth, common::kModeWidth,
                                   common::kByte5Width, common::kByte6Width,
                                   common::kBytes7To14Width,
                                   common::kDescriptionWidth})) {}

BankFile BankFile::Open() {
  return BankFile(common::RecordFile::Open(common::kBankFileName,
                                           common::kBankRecordLength));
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
  common::SetLeft(fields_[kBytes7To14],
                  std::string(common::kBytes7To14Width, ' '));
  // A channel that holds nothing carries no stale text.
  common::SetLeft(fields_[kDescription], "");
}

void BankFile::WriteRecord(int32_t number) { file_->WriteRecord(number); }

}  // namespace chanload
