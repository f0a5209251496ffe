#include "banklist/bank_image.h"

#include "base/message_text.h"
#include "cli/tool.h"
#include "cli/tool_files.h"

namespace banklist {

constexpr uint64_t kRecordsInBanks =
    static_cast<uint64_t>(common::kBanks) * common::kChannelsPerBank;

BankImage ReadBankImage(const std::string& name) {
  // Found as chanload finds ar3000.frr, opened as a tool opens what it
  // reads.
  const common::InputFile file(
      common::OpenToolInput(common::FindToolFile(name)), name);
  return ImageOfBytes(common::MessageName(name), file.ReadToEnd());
}

std::optional<std::string> SizeWarning(const BankImage& image) {
  const std::string size = std::to_string(image.size) + " bytes";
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
