#include "formats/bank_diff.h"

#include <algorithm>

#include "formats/channel_text.h"

namespace common {

Difference DiffImages(const BankImage& older, const BankImage& newer,
                      std::optional<int> bank) {
  Difference difference;
  const std::size_t records =
      std::max(older.records.size(), newer.records.size());
  for (int b = FirstBank(bank); b <= LastBank(bank, records); ++b) {
    for (int c = 1; c <= kChannelsPerBank; ++c) {
      const int64_t number = RecordNumber(b, c);
      const BankRecord before = older.Record(number);
      const BankRecord after = newer.Record(number);
      if (SameChannel(before, after)) continue;
      ++difference.channels;
      difference.text += "bank " + std::to_string(b) + " channel " +
                         std::to_string(c) + ": " + ChannelLine(before) +
                         "  ->  " + ChannelLine(after) + "\n";
    }
  }
  difference.text +=
      std::to_string(difference.channels) +
      (difference.channels == 1 ? " channel differs\n" : " channels differ\n");
  return difference;
}

}  // namespace common
