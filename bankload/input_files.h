// Reading the files a load starts from, without changing them.
#ifndef BANKLOAD_INPUT_FILES_H_
#define BANKLOAD_INPUT_FILES_H_

#include <string>

#include "common/bank_image.h"

namespace bankload {

// The bytes of the CSV file `name` as it is given ("-": standard input);
// a Failure naming the file as `shown` and the system's reason when it
// cannot be read, or "larger than 4 MiB" (common::kWholeFileLimit).
std::string ReadCsvFile(const std::string& name, const std::string& shown);

// The bank file at `path` (where FindBankFile found it) as it is now,
// named `shown` in messages.  A missing file reads as an empty one.
common::BankImage ReadBankFileIfAny(const std::string& path,
                                    const std::string& shown);

}  // namespace bankload

#endif  // BANKLOAD_INPUT_FILES_H_
