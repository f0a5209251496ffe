#include "banklist/options.h"

#include <getopt.h>

#include <charconv>

#include "banklist/failure.h"
#include "common/bank_record.h"

namespace banklist {
namespace {

// Long options without a short form.
enum LongOnly { kCsvOption = 256, kChannelsOption, kDiffOption };

constexpr char kShortOptions[] = ":b:hV";
const option kLongOptions[] = {
    {"bank", required_argument, nullptr, 'b'},
    {"csv", no_argument, nullptr, kCsvOption},
    {"channels", no_argument, nullptr, kChannelsOption},
    {"diff", required_argument, nullptr, kDiffOption},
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

// The option as the operator wrote it, for a message: `short_option` is
// getopt's optopt (0 for a long option it does not know).
std::string OptionName(const std::vector<char*>& argv, int short_option) {
  // getopt_long has moved past the word that held a long option.
  const std::string word = optind > 0 ? argv[optind - 1] : "";
  if (short_option > 0 && short_option < kCsvOption &&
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
  bool csv = false;
  bool channels = false;
  bool diff = false;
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
      case kCsvOption:
        csv = true;
        break;
      case kChannelsOption:
        channels = true;
        break;
      case kDiffOption:
        diff = true;
        options.other_file = optarg;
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
  if (help || version) {
    options.action = help ? Options::Action::kHelp : Options::Action::kVersion;
    return options;
  }
  if (csv && diff) {
    throw UsageFailure("--csv and --diff cannot be used together");
  }
  if (channels && !csv) throw UsageFailure("--channels needs --csv");
  if (argc - optind > 1) throw UsageFailure("more than one bank file given");
  options.bank_file = optind < argc ? argv[optind] : common::kBankFileName;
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
