// What banklist says of a bank file's size (its records as
// formats/bank_image.h takes them, read by cli/bank_input.h).
#ifndef BANKLIST_BANK_IMAGE_H_
#define BANKLIST_BANK_IMAGE_H_

#include <optional>
#include <string>

#include "formats/bank_image.h"

namespace banklist {

using common::BankImage;
using common::ImageOfBytes;

// The warning for a size that is not whole records or more than 16 banks.
std::optional<std::string> SizeWarning(const BankImage& image);

}  // namespace banklist

#endif  // BANKLIST_BANK_IMAGE_H_
