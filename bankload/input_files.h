// Reading the files a load starts from, without changing them.
#ifndef BANKLOAD_INPUT_FILES_H_
#define BANKLOAD_INPUT_FILES_H_

#include <string>

#include "formats/bank_image.h"
#include "cli/tool_files.h"

namespace bankload {

// The CSV a load reads: a file, or standard input ("-").
struct CsvInput {
  common::ToolFile file;
  bool standard_input = false;
};

// The bytes of the CSV, the file opened as a tool opens what it reads
// (cli/tool_files.h); a Failure naming it and the system's reason when
// it cannot be read, or "larger than 4 MiB" (common::kWholeFileLimit).
std::string ReadCsvFile(const CsvInput& csv);

// The bank file as it is now, through trusted links only.  A missing file
// reads as an empty one.
common::BankImage ReadBankFileIfAny(const common::ToolFile& bank_file);

}  // namespace bankload

#endif  // BANKLOAD_INPUT_FILES_H_
