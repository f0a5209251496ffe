/*
 * Turns the command line into Options in two stages. ReadToolOptions first goes through the
 * arguments and hands options to a callback that stores their values; the operands it returns are
 * then checked and become the file names. Whatever cannot be followed leaves as a UsageFailure.
 */
#include "bankload/options.h"

#include "base/message_text.h"
#include "formats/bank_record.h"

namespace bankload {
namespace {

// Long options without a short form.
enum LongOnly { kFormatOption = 256 };

// The last member is the value the callback switches on, so a long option and its letter reach the
// same case. kFormatOption starts at 256, above the letters, and so cannot be mistaken for one.
const option kLongOptions[] = {
    {"bank", required_argument, nullptr, 'b'},
    {"dry-run", no_argument, nullptr, 'n'},
    {"merge", no_argument, nullptr, 'm'},
    {"format", required_argument, nullptr, kFormatOption}};

// The match is exact, and the names are repeated in the message and in HelpText, so a new format
// has to be added in all three.
CsvLayout ParseFormat(const std::string& text) {
  if (text == "banklist") return CsvLayout::kBank;
  if (text == "channels") return CsvLayout::kChannelList;
  throw common::UsageFailure("invalid format " + common::MessageField(text) +
                             " (formats are banklist and channels)");
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  using common::UsageFailure;
  Options options;
  const auto take = [&](int option, const std::string& value) {
    switch (option) {
      case 'b':
        options.bank = common::BankOption(value);
        break;
      case 'n':
        options.dry_run = true;
        break;
      case 'm':
        options.merge = true;
        break;
      case kFormatOption:
        options.layout = ParseFormat(value);
        break;
    }
  };
  const auto operands = common::ReadToolOptions(arguments, "b:nm", kLongOptions,
                                                options.asked, take);
  // Help and version need neither bank nor file, so they return before the checks; the bank is
  // then possibly still 0 and the file names are empty.
  if (options.asked != common::Asked::kWork) return options;
  // 0 can mark a bank not given because it is no valid bank number: the banks are 1 to 16.
  if (options.bank == 0) throw UsageFailure("no bank given (--bank N)");
  if (operands.empty()) throw UsageFailure("no CSV file given");
  if (operands.size() > 2) throw UsageFailure("more than one bank file given");
  options.csv_file = operands[0];
  options.bank_file = operands.size() > 1 ? operands[1] : common::kBankFileName;
  return options;
}

// The default file name and the bank range are written out here, so a change to either must be
// made in this text too.
std::string HelpText() {
  return "Usage: bankload --bank N [OPTIONS] CSVFILE [BANKFILE]\n"
         "Fill bank N of a bank file (ar3000.frr by default) from CSV: the\n"
         "layout banklist --csv writes, or the channel list of radio\n"
         "programming tools.  CSVFILE - is standard input.\n"
         "\n"
         "  -b, --bank N      the bank to fill (1 to 16)\n"
         "  -m, --merge       keep the bank's channels; add the CSV's\n"
         "                    channels that it does not hold to its empty "
         "ones\n"
         "  -n, --dry-run     change nothing; show the channels that would\n"
         "                    change, as banklist --diff does\n"
         "      --format F    read the CSV as F: banklist or channels\n"
         "                    (told by the header row otherwise)\n"
         "  -h, --help        show this help and exit\n"
         "  -V, --version     show the version and exit\n"
         "\n"
         "Exit status: 0 when the bank was written (or the dry run done), 1\n"
         "when the CSV has errors (nothing is written), 2 on trouble.\n";
}

}  // namespace bankload
