// The command line of banklist:
//
//   banklist [--bank N] [--csv | --safe-csv [--channels] | --diff OTHER]
//            [BANKFILE]
//   banklist --help | -h | --version | -V
//
// BANKFILE defaults to ar3000.frr.  N is a whole number from 1 to 16.
#ifndef BANKLIST_OPTIONS_H_
#define BANKLIST_OPTIONS_H_

#include <optional>
#include <string>
#include <vector>

#include "cli/tool.h"

namespace banklist {

struct Options {
  common::Asked asked = common::Asked::kWork;
  // kChannelListCsv: --csv --channels.
  enum class Action { kList, kCsv, kChannelListCsv, kDiff };
  Action action = Action::kList;
  // One bank, all of its channels; otherwise every bank that holds any.
  std::optional<int> bank;
  std::string bank_file;
  // The older file of --diff.
  std::string other_file;
  // --safe-csv: --csv, a text that a spreadsheet would take for a formula
  // marked as text (formats/csv.h).
  bool safe_csv = false;
};

// The options of `arguments` (without the program name); a UsageFailure
// for a command line that cannot be followed.
Options ParseOptions(const std::vector<std::string>& arguments);

std::string HelpText();

}  // namespace banklist

#endif  // BANKLIST_OPTIONS_H_
