#include "banklist/listing.h"

#include <cstdio>

#include "formats/channel_text.h"

namespace banklist {
namespace {

std::string Heading(int bank, int channels) {
  return "Bank " + std::to_string(bank) + ": " + std::to_string(channels) +
         (channels == 1 ? " channel\n" : " channels\n");
}

std::string NumberedLine(int channel, const std::string& text) {
  char number[8];
  std::snprintf(number, sizeof number, "%3d", channel);
  return std::string(number) + "  " + text + "\n";
}

}  // namespace

std::string FormatListing(const BankImage& image, std::optional<int> bank) {
  std::string listing;
  for (int b = common::FirstBank(bank);
       b <= common::LastBank(bank, image.records.size()); ++b) {
    std::string lines;
    int channels = 0;
    for (int c = 1; c <= common::kChannelsPerBank; ++c) {
      const common::BankRecord record =
          image.Record(common::RecordNumber(b, c));
      const bool empty = common::IsEmptyChannel(record);
      if (!empty) ++channels;
      if (!empty || bank) lines += NumberedLine(c, common::ChannelLine(record));
    }
    if (channels == 0 && !bank) continue;
    if (!listing.empty()) listing += "\n";
    listing += Heading(b, channels) + lines;
  }
  return listing;
}

}  // namespace banklist
