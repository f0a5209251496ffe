// The command line of bankload:
//
//   bankload --bank N [--dry-run] [--merge] [--format banklist|channels]
//            CSVFILE [BANKFILE]
//   bankload --help | --version
//
// N is a whole number from 1 to 16; CSVFILE "-" is standard input;
// BANKFILE defaults to ar3000.frr.
#ifndef BANKLOAD_OPTIONS_H_
#define BANKLOAD_OPTIONS_H_

#include <optional>
#include <string>
#include <vector>

#include "bankload/bank_csv.h"
#include "cli/tool.h"

namespace bankload {

inline constexpr char kStandardInputName[] = "-";

struct Options {
  common::Asked asked = common::Asked::kWork;
  int bank = 0;
  bool dry_run = false;
  bool merge = false;
  // Told by the header row when not given.
  std::optional<CsvLayout> layout;
  std::string csv_file;
  std::string bank_file;
};

// The options of `arguments` (without the program name); a UsageFailure
// for a command line that cannot be followed.
Options ParseOptions(const std::vector<std::string>& arguments);

std::string HelpText();

}  // namespace bankload

#endif  // BANKLOAD_OPTIONS_H_
