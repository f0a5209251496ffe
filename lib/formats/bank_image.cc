#include "formats/bank_image.h"

namespace common {

BankRecord BankImage::Record(int64_t number) const {
  if (number < 1 || number > static_cast<int64_t>(records.size())) return {};
  return records[static_cast<std::size_t>(number - 1)];
}

BankImage ImageOfBytes(std::string name, std::string_view bytes) {
  BankImage image{.name = std::move(name), .size = bytes.size(), .records = {}};
  const std::size_t whole = bytes.size() / kBankRecordLength;
  image.records.reserve(whole);
  for (std::size_t i = 0; i < whole; ++i) {
    image.records.push_back(
        BankRecord::FromBytes(bytes.substr(i * kBankRecordLength)));
  }
  return image;
}

}  // namespace common
