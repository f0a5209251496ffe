// banklist showing arbitrary bank file bytes as a listing, as CSV and as a
// difference from an empty file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "banklist/bank_image.h"
#include "banklist/csv.h"
#include "banklist/listing.h"
#include "base/code_page.h"
#include "formats/bank_diff.h"

namespace {

// Every byte of `text` belongs to a whole UTF-8 sequence.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const int length =
        common::Utf8SequenceLength(static_cast<uint8_t>(text[i]));
    if (length == 0 || i + length > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 70000) return -1;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const banklist::BankImage image = banklist::ImageOfBytes("f", bytes);
  if (image.records.size() != size / 40) std::abort();
  // The first byte picks one bank or all of them.
  std::optional<int> bank;
  if (size > 0 && data[0] % 17 != 0) bank = data[0] % 17;

  const std::string listing = banklist::FormatListing(image, bank);
  if (!IsUtf8(listing)) std::abort();
  // No control byte of a description reaches the terminal.
  for (const char c : listing) {
    if (static_cast<uint8_t>(c) < 0x20 && c != '\n') std::abort();
  }
  std::vector<std::string> notes;
  const std::string csv = banklist::FormatCsv(image, bank, notes);
  if (!IsUtf8(csv)) std::abort();

  const common::Difference difference =
      common::DiffImages(banklist::ImageOfBytes("e", ""), image, bank);
  const long lines =
      std::count(difference.text.begin(), difference.text.end(), '\n');
  if (lines != difference.channels + 1) std::abort();
  return 0;
}
