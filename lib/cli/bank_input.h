// A bank file named on a tool's command line, taken whole as its records
// (formats/bank_image.h) without changing it.
//
// The file is found as cli/tool_files.h finds a name and followed through
// trusted links only.  A file that cannot be opened or read is a Failure
// "name: reason", the system's words; the image is named as MessageName
// shows the file.
#ifndef CLI_BANK_INPUT_H_
#define CLI_BANK_INPUT_H_

#include <string>

#include "cli/tool_files.h"
#include "formats/bank_file.h"
#include "formats/bank_image.h"

namespace common {

// What the tool does with the bank file it reads.
enum class BankFileUse {
  // Shows it: the file is read as any input of a tool (a missing one is a
  // Failure, a FIFO is read to its end).
  kShown,
  // Is to rewrite it: a missing file reads as an empty one (the rewrite
  // makes it); a FIFO or a device is no bank file, "name: not a regular
  // file", and is not waited for.
  kRewritten,
};

BankImage ReadBankFile(const ToolFile& file, BankFileUse use);

// The bank file that a rewrite found (formats/bank_file.h), named `name`
// on the command line; one larger than kWholeFileLimit (cli/tool.h) is a
// Failure "name: larger than 4 MiB".
BankImage ImageBeforeRewrite(const BankFile& file, const std::string& name);

}  // namespace common

#endif  // CLI_BANK_INPUT_H_
