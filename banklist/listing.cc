/*
 * Builds the text listing of a bank image by gathering a bank's lines first and putting the
 * heading before them once the count is known. The walk has to reach channel 100 of each bank,
 * since only there is the bank written out and the count set back.
 */
#include "banklist/listing.h"

#include <cstdio>

#include "formats/channel_text.h"

namespace banklist {
namespace {

std::string Heading(int bank, int channels) {
  return "Bank " + std::to_string(bank) + ": " + std::to_string(channels) +
         (channels == 1 ? " channel\n" : " channels\n");
}

// Width 3 lines up the channel numbers 1 to 100.
std::string NumberedLine(int channel, const std::string& text) {
  char number[8];
  std::snprintf(number, sizeof number, "%3d", channel);
  return std::string(number) + "  " + text + "\n";
}

}  // namespace

std::string FormatListing(const BankImage& image, std::optional<int> bank) {
  std::string listing;
  std::string lines;
  int channels = 0;
  common::ForEachChannel(
      image, bank, [&](int b, int c, const common::BankRecord& record) {
        const bool empty = common::IsEmptyChannel(record);
        if (!empty) ++channels;
        if (!empty || bank) {
          lines += NumberedLine(c, common::ChannelLine(record));
        }
        if (c < common::kChannelsPerBank) return;
        // The bank's last channel: the bank, unless it is shown for
        // nothing.
        if (channels > 0 || bank) {
          // The blank line goes between banks, so none comes before the first one shown.
          if (!listing.empty()) listing += "\n";
          listing += Heading(b, channels) + lines;
        }
        lines.clear();
        channels = 0;
      });
  return listing;
}

}  // namespace banklist
