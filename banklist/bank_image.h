// Reading a bank file whole, without changing it (its records as
// formats/bank_image.h takes them).
#ifndef BANKLIST_BANK_IMAGE_H_
#define BANKLIST_BANK_IMAGE_H_

#include <optional>
#include <string>

#include "formats/bank_image.h"

namespace banklist {

using common::BankImage;
using common::ImageOfBytes;

// Reads the file `name`, a name of the command line (cli/tool_files.h:
// its letter case need not match, its bytes are the file system's); a
// Failure naming the file and the system's reason when it cannot be read.
BankImage ReadBankImage(const std::string& name);

// The warning for a size that is not whole records or more than 16 banks.
std::optional<std::string> SizeWarning(const BankImage& image);

}  // namespace banklist

#endif  // BANKLIST_BANK_IMAGE_H_
