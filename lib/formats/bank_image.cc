/*
 * Cuts a file's bytes into 40-byte records up front, then walks them by bank and channel. Both
 * ForEachChannel overloads share ForEachPlace, which yields places only; each fetches its records
 * through BankImage::Record, so the walk itself needs no check for places past the end.
 */
#include "formats/bank_image.h"

#include <algorithm>

namespace common {
namespace {

// Every channel's record number of the banks shown for `record_count`
// records, in order, to `visit(bank, channel, number)`.
void ForEachPlace(std::optional<int> bank, std::size_t record_count,
                  const std::function<void(int, int, int64_t)>& visit) {
  const std::size_t per_bank = kChannelsPerBank;
  const int first = bank.value_or(1);
  // Rounded up, so the bank a file ends in is walked whole: 150 records give (150 + 99) / 100 = 2
  // banks. No records give 0, and the loop does not run.
  const int last =
      bank ? *bank : static_cast<int>((record_count + per_bank - 1) / per_bank);
  for (int b = first; b <= last; ++b) {
    for (int c = 1; c <= kChannelsPerBank; ++c) visit(b, c, RecordNumber(b, c));
  }
}

}  // namespace

BankRecord BankImage::Record(int64_t number) const {
  if (number < 1 || number > static_cast<int64_t>(records.size())) return {};
  return records[static_cast<std::size_t>(number - 1)];
}

BankImage ImageOfBytes(std::string name, std::string_view bytes) {
  BankImage image{.name = std::move(name), .size = bytes.size(), .records = {}};
  const std::size_t whole = bytes.size() / kBankRecordLength;
  image.records.reserve(whole);
  for (std::size_t i = 0; i < whole; ++i) {
    // The view passed reaches to the end of the file; FromBytes takes just its first 40 bytes.
    image.records.push_back(
        BankRecord::FromBytes(bytes.substr(i * kBankRecordLength)));
  }
  return image;
}

void ForEachChannel(const BankImage& image, std::optional<int> bank,
                    const ChannelVisit& visit) {
  ForEachPlace(bank, image.records.size(), [&](int b, int c, int64_t number) {
    visit(b, c, image.Record(number));
  });
}

void ForEachChannel(const BankImage& older, const BankImage& newer,
                    std::optional<int> bank, const ChannelPairVisit& visit) {
  ForEachPlace(bank, std::max(older.records.size(), newer.records.size()),
               [&](int b, int c, int64_t number) {
                 visit(b, c, older.Record(number), newer.Record(number));
               });
}

}  // namespace common
