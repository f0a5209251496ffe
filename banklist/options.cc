/*
 * Turns the command line into an Options value or a UsageFailure. common::ReadToolOptions walks
 * the arguments, hands options to `take` and returns the operands. The rules on which options go
 * together are checked only afterwards, so their order on the command line does not matter. A
 * request for help or the version skips those checks.
 */
#include "banklist/options.h"

#include "cli/tool.h"
#include "formats/bank_record.h"

namespace banklist {
namespace {

using common::UsageFailure;

// Long options without a short form.
enum LongOnly {
  // Values from 256 up lie above the character codes, so they cannot clash with 'b' or another
  // short option.
  kCsvOption = 256,
  kSafeCsvOption,
  kChannelsOption,
  kDiffOption
};

const option kLongOptions[] = {
    {"bank", required_argument, nullptr, 'b'},
    {"csv", no_argument, nullptr, kCsvOption},
    {"safe-csv", no_argument, nullptr, kSafeCsvOption},
    {"channels", no_argument, nullptr, kChannelsOption},
    {"diff", required_argument, nullptr, kDiffOption}};

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool csv = false;
  bool channels = false;
  // Kept apart from other_file, so that --diff with an empty name still counts as given.
  bool diff = false;
  const auto take = [&](int option, const std::string& value) {
    if (option == 'b') options.bank = common::BankOption(value);
    if (option == kDiffOption) options.other_file = value;
    options.safe_csv |= option == kSafeCsvOption;
    // --safe-csv asks for CSV by itself, without --csv beside it.
    csv |= option == kCsvOption || option == kSafeCsvOption;
    channels |= option == kChannelsOption;
    diff |= option == kDiffOption;
  };
  const auto operands = common::ReadToolOptions(arguments, "b:", kLongOptions,
                                                options.asked, take);
  // Returning here lets "--version a b" pass, where two operands would otherwise be refused.
  if (options.asked != common::Asked::kWork) return options;
  if (csv && diff) {
    // With both CSV options given, the message names --safe-csv.
    throw UsageFailure(std::string(options.safe_csv ? "--safe-csv" : "--csv") +
                       " and --diff cannot be used together");
  }
  // --diff never comes with `csv` by now, so --channels with --diff is refused here.
  if (channels && !csv) throw UsageFailure("--channels needs --csv");
  if (operands.size() > 1) throw UsageFailure("more than one bank file given");
  options.bank_file = operands.empty() ? common::kBankFileName : operands[0];
  // Without --csv or --diff the action keeps its default, the listing.
  if (csv) {
    options.action =
        channels ? Options::Action::kChannelListCsv : Options::Action::kCsv;
  }
  if (diff) options.action = Options::Action::kDiff;
  return options;
}

std::string HelpText() {
  return "Usage: banklist [OPTIONS] [BANKFILE]\n"
         "Show the memory channels of a bank file (ar3000.frr by default).\n"
         "\n"
         "  -b, --bank N    only bank N (1 to 16), all 100 channels\n"
         "      --csv       the channels as CSV, with a header row\n"
         "      --safe-csv  as --csv, a description or mode that a\n"
         "                  spreadsheet would take for a formula (=, +, -, @\n"
         "                  first) with a ' in front, which bankload takes "
         "away\n"
         "      --channels  with --csv: in the channel-list layout of radio\n"
         "                  programming tools\n"
         "      --diff OTHER  the channels that differ between OTHER (the\n"
         "                  older file) and BANKFILE\n"
         "  -h, --help      show this help and exit\n"
         "  -V, --version   show the version and exit\n"
         "\n"
         "Exit status: 0 when all went well (for --diff: the files hold the\n"
         "same channels), 1 when --diff found channels that differ, 2 on\n"
         "trouble.\n";
}

}  // namespace banklist
