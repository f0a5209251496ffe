/*
 * Judges a bank file's size from the image already read and words at most one warning about it.
 */
#include "banklist/bank_image.h"

#include "formats/bank_record.h"

namespace banklist {

constexpr uint64_t kRecordsInBanks =
    static_cast<uint64_t>(common::kBanks) * common::kChannelsPerBank;

std::optional<std::string> SizeWarning(const BankImage& image) {
  const std::string size = std::to_string(image.size) + " bytes";
  // Tested first, so a size that is both uneven and too large gets this message: 64041 bytes leave
  // a remainder of 1 and are not compared with 16 banks.
  if (image.size % common::kBankRecordLength != 0) {
    return image.name + ": size " + size +
           " is not a whole number of 40-byte records; the last " +
           std::to_string(image.size % common::kBankRecordLength) +
           " bytes are not listed";
  }
  if (image.records.size() > kRecordsInBanks) {
    return image.name + ": size " + size + " is more than 16 banks (" +
           std::to_string(kRecordsInBanks * common::kBankRecordLength) +
           " bytes)";
  }
  return std::nullopt;
}

}  // namespace banklist
