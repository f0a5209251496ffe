#include "bankload/options.h"

#include <getopt.h>

#include <charconv>

#include "bankload/failure.h"
#include "common/bank_record.h"
#include "common/command_line.h"

namespace bankload {
namespace {

// Long options without a short form.
enum LongOnly { kFormatOption = 256 };

constexpr char kShortOptions[] = ":b:nmhV";
const option kLongOptions[] = {
    {"bank", required_argument, nullptr, 'b'},
    {"dry-run", no_argument, nullptr, 'n'},
    {"merge", no_argument, nullptr, 'm'},
    {"format", required_argument, nullptr, kFormatOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0}};

int ParseBank(const std::string& text) {
  int bank = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, bank);
  if (error != std::errc() || stop != end || bank < 1 ||
      bank > common::kBanks) {
    throw UsageFailure("invalid bank '" + text + "' (banks are 1 to 16)");
  }
  return bank;
}

CsvLayout ParseFormat(const std::string& text) {
  if (text == "banklist") return CsvLayout::kBank;
  if (text == "channels") return CsvLayout::kChannelList;
  throw UsageFailure("invalid format '" + text +
                     "' (formats are banklist and channels)");
}

// The option as the operator wrote it, for a message: `short_option` is
// getopt's optopt (0 for a long option it does not know).
std::string OptionName(const std::vector<char*>& argv, int short_option) {
  // getopt_long has moved past the word that held a long option.
  const std::string word = optind > 0 ? argv[optind - 1] : "";
  if (short_option > 0 && short_option < kFormatOption &&
      word.rfind("--", 0) != 0) {
    return std::string("-") + static_cast<char>(short_option);
  }
  return word.substr(0, word.find('='));
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  // getopt_long works on a writable argv of C strings.
  std::vector<std::string> words = {kProgramName};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  Options options;
  bool help = false;
  bool version = false;
  optind = 0;  // a fresh scan, also when called before
  opterr = 0;  // the messages are ours
  for (;;) {
    const int option =
        getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
    if (option == -1) break;
    switch (option) {
      case 'b':
        options.bank = ParseBank(optarg);
        break;
      case 'n':
        options.dry_run = true;
        break;
      case 'm':
        options.merge = true;
        break;
      case kFormatOption:
        options.layout = ParseFormat(optarg);
        break;
      case 'h':
        help = true;
        break;
      case 'V':
        version = true;
        break;
      case ':':
        throw UsageFailure("option " + OptionName(argv, optopt) +
                           " needs a value");
      default: {
        const std::string name = OptionName(argv, optopt);
        // A long option it knows, given a value: optopt names it.
        if (optopt != 0 && name.rfind("--", 0) == 0) {
          throw UsageFailure("option " + name + " takes no value");
        }
        throw UsageFailure("unknown option " + name);
      }
    }
  }
  if (help) {
    options.action = Options::Action::kHelp;
    return options;
  }
  if (version) {
    options.action = Options::Action::kVersion;
    return options;
  }
  if (options.bank == 0) throw UsageFailure("no bank given (--bank N)");
  if (optind == argc) throw UsageFailure("no CSV file given");
  if (argc - optind > 2) throw UsageFailure("more than one bank file given");
  options.csv_file = argv[optind];
  options.bank_file =
      optind + 1 < argc ? argv[optind + 1] : common::kBankFileName;
  return options;
}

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

std::string VersionText() { return common::VersionText(kProgramName); }

}  // namespace bankload
