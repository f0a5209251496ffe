// The listing: for each bank that holds a channel, a heading with the bank
// number and its channel count, then one line per channel:
//
//   Bank 3: 2 channels
//     1    162.47501  NFM   FIRE DISPATCH
//     2     27.18500   AM   CB
//
// With one bank chosen, the heading and all 100 channels, empty ones as
// "(empty)".  Banks are separated by a blank line.
#ifndef BANKLIST_LISTING_H_
#define BANKLIST_LISTING_H_

#include <optional>
#include <string>

#include "banklist/bank_image.h"

namespace banklist {

std::string FormatListing(const BankImage& image, std::optional<int> bank);

}  // namespace banklist

#endif  // BANKLIST_LISTING_H_
