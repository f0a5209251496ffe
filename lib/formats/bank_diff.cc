/*
 * Turns each pair of records that ForEachChannel hands over into a line of the report when the two
 * differ, and closes with the count.
 */
#include "formats/bank_diff.h"

#include "formats/channel_text.h"

namespace common {

Difference DiffImages(const BankImage& older, const BankImage& newer,
                      std::optional<int> bank) {
  Difference difference;
  ForEachChannel(
      older, newer, bank,
      [&](int b, int c, const BankRecord& before, const BankRecord& after) {
        if (SameChannel(before, after)) return;
        ++difference.channels;
        difference.text += "bank " + std::to_string(b) + " channel " +
                           std::to_string(c) + ": " + ChannelLine(before) +
                           "  ->  " + ChannelLine(after) + "\n";
      });
  // Added even when nothing differs, so the text is never empty: "0 channels differ".
  difference.text +=
      std::to_string(difference.channels) +
      (difference.channels == 1 ? " channel differs\n" : " channels differ\n");
  return difference;
}

}  // namespace common
