/*
 * Turns the argument list into an Options value or throws a UsageFailure. ReadToolOptions hands
 * each option to the lambda `take`, which stores its value and notes its code, and returns the
 * operands, the first of which is the command word. Only once that word is looked up can the noted
 * codes be held against the command and the operands be counted, so a bad value is reported before
 * an unknown command or a misplaced option.
 */
#include "logbook/options.h"

#include <cstdint>
#include <optional>

#include "base/message_text.h"
#include "base/number_text.h"

namespace logbook {
namespace {

using common::UsageFailure;

// Codes above the range of a character, so that none can be taken for the letter of a short option
// such as -h.
enum LongOnly {
  kDb = 256,
  kStation,
  kSkipBad,
  kBefore,
  kNights,
  kCsv,
  kExclude,
  kByStation,
  kJobs,
};

const option kLongOptions[] = {
    {"db", required_argument, nullptr, kDb},
    {"station", required_argument, nullptr, kStation},
    {"skip-bad", no_argument, nullptr, kSkipBad},
    {"before", required_argument, nullptr, kBefore},
    {"nights", required_argument, nullptr, kNights},
    {"csv", no_argument, nullptr, kCsv},
    {"exclude", required_argument, nullptr, kExclude},
    {"by-station", no_argument, nullptr, kByStation},
    {"jobs", required_argument, nullptr, kJobs}};

struct CommandName {
  const char* name;
  Command command;
};
// Matched whole and in this spelling: no abbreviation is taken. A new command needs an entry here,
// a place in Belongs and in the final switch of ParseOptions, and its name in the message for a
// missing command.
constexpr CommandName kCommands[] = {{"add", Command::kAdd},
                                     {"list", Command::kList},
                                     {"forget", Command::kForget},
                                     {"news", Command::kNews},
                                     {"merge", Command::kMerge}};

// Whether `option` belongs to `command` (--db belongs to all).
bool Belongs(int option, Command command) {
  // Of the codes in LongOnly, kDb alone reaches the default. An option added to the table without
  // a case here would be accepted with every command.
  switch (option) {
    case kStation:
      return command != Command::kMerge;
    case kSkipBad:
    case kJobs:
      return command == Command::kAdd;
    case kBefore:
      return command == Command::kForget;
    case kNights:
    case kCsv:
    case kExclude:
    case kByStation:
      return command == Command::kNews;
    default:
      return true;
  }
}

// The name comes back without its dashes, for the message about a misplaced option.
const char* NameOf(int code) {
  for (const ::option& known : kLongOptions) {
    if (known.val == code) return known.name;
  }
  return "";
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  // Codes in the order given, repeats included; the first that does not fit the command is the one
  // reported.
  std::vector<int> given;
  // An option given twice keeps its last value, as in --db a --db b, which leaves b; --station
  // instead adds to a list. A value that cannot be read throws from here, whatever the command
  // turns out to be.
  const auto take = [&](int option, const std::string& value) {
    given.push_back(option);
    switch (option) {
      case kDb:
        options.db = value;
        break;
      case kStation:
        options.stations.push_back(value);
        break;
      case kByStation:
        options.by_station = true;
        break;
      case kSkipBad:
        options.skip_bad = true;
        break;
      case kBefore:
        options.before = common::ParseOptionDate(value);
        if (!options.before) {
          throw UsageFailure("invalid date " + common::MessageField(value) +
                             " (MM/DD/YY or YYYY-MM-DD)");
        }
        break;
      case kNights: {
        const std::optional<uint64_t> nights =
            common::ParseWholeNumber(value, 1);
        if (!nights) {
          throw UsageFailure("invalid number of nights " +
                             common::MessageField(value) +
                             " (a whole number above 0)");
        }
        options.nights = static_cast<std::size_t>(*nights);
        break;
      }
      case kCsv:
        options.csv = true;
        break;
      case kExclude:
        options.exclude_file = value;
        break;
      case kJobs: {
        const std::optional<uint64_t> jobs = common::ParseWholeNumber(value, 1);
        if (!jobs) {
          throw UsageFailure("invalid number of jobs " +
                             common::MessageField(value) +
                             " (a whole number above 0)");
        }
        options.jobs = static_cast<std::size_t>(*jobs);
        break;
      }
    }
  };
  std::vector<std::string> operands =
      common::ReadToolOptions(arguments, "", kLongOptions, options.asked, take);
  // Help and version need no command, so they leave before the operand checks; `command` then
  // still holds its default and means nothing.
  if (options.asked != common::Asked::kWork) return options;
  if (operands.empty()) {
    throw UsageFailure("no command given (add, list, forget, news or merge)");
  }
  const std::string word = operands.front();
  operands.erase(operands.begin());
  bool known = false;
  for (const CommandName& command : kCommands) {
    if (word == command.name) {
      options.command = command.command;
      known = true;
    }
  }
  if (!known) {
    throw UsageFailure("unknown command " + common::MessageField(word));
  }
  // With `list --csv`, kCsv was noted by `take`, Belongs(kCsv, kList) is false and the run ends
  // with "option --csv is not one of list's".
  for (const int option : given) {
    if (!Belongs(option, options.command)) {
      throw UsageFailure("option --" + std::string(NameOf(option)) +
                         " is not one of " + word + "'s");
    }
  }
  options.operands = std::move(operands);
  switch (options.command) {
    case Command::kAdd:
      if (options.operands.empty()) throw UsageFailure("no listing given");
      // The list can hold several names for the other commands; the import reads only its front,
      // so a second name is refused rather than ignored.
      if (options.stations.size() > 1) {
        throw UsageFailure("add takes one --station");
      }
      break;
    case Command::kForget:
      // The two sides differ when exactly one of listings and date is given: two listings and no
      // date make true != false, which passes. With both or neither the sides are equal, and
      // `before` tells which message fits.
      if (!options.operands.empty() != options.before.has_value()) break;
      throw UsageFailure(options.before
                             ? "forget takes listings or --before, not both"
                             : "no listing or --before given");
    case Command::kMerge:
      if (options.operands.size() != 1) {
        throw UsageFailure(options.operands.empty()
                               ? "no logbook to merge given"
                               : "merge takes one logbook");
      }
      break;
    case Command::kList:
    case Command::kNews:
      if (!options.operands.empty()) {
        throw UsageFailure("unexpected " +
                           common::MessageField(options.operands.front()));
      }
      break;
  }
  return options;
}

// Plain text, not built from kLongOptions: a new option has to be written in both. The 7 nights
// repeat kDefaultNewsNights, and status 1 repeats kExitNews in logbook/run.h.
std::string HelpText() {
  return "Usage: logbook add [--db LOGBOOK] [--station NAME] [--skip-bad] "
         "[--jobs N]\n"
         "                   LISTING...\n"
         "       logbook list [--db LOGBOOK] [--station NAME]...\n"
         "       logbook forget [--db LOGBOOK] [--station NAME]... LISTING...\n"
         "       logbook forget [--db LOGBOOK] [--station NAME]... --before "
         "DATE\n"
         "       logbook news [--db LOGBOOK] [--station NAME]... "
         "[--by-station]\n"
         "                    [--nights N] [--csv] [--exclude FILE]\n"
         "       logbook merge [--db LOGBOOK] OTHER\n"
         "Keep every night's export listings (*.PRN) in one logbook file and\n"
         "ask it what is new and what went quiet.  A night runs from 12:00 to\n"
         "12:00.\n"
         "\n"
         "  add      import listings; a hit already held is not added again\n"
         "  list     the listings held: station, nights covered, hits\n"
         "  forget   remove the listings named (as list shows them), or those\n"
         "           whose every night is before DATE\n"
         "  news     channels first heard in the last N covered nights, and\n"
         "           regular channels silent in them\n"
         "  merge    take in every listing and hit of the logbook OTHER that\n"
         "           the logbook does not hold\n"
         "\n"
         "      --db LOGBOOK     the logbook (default logbook.db): a file, or "
         "a\n"
         "                       PostgreSQL connection string (logbook(1))\n"
         "      --station NAME   add: the receiver the listings are of "
         "(default\n"
         "                       the host's name); the others: only that\n"
         "                       station's listings (may be repeated)\n"
         "      --by-station     news of each station on its own\n"
         "      --skip-bad       import the rest when a listing is bad\n"
         "      --jobs N         read the listings on N threads (default: as\n"
         "                       many as the cores it may use)\n"
         "      --before DATE    MM/DD/YY or YYYY-MM-DD\n"
         "      --nights N       the recent nights for news (default 7)\n"
         "      --csv            news as CSV\n"
         "      --exclude FILE   leave out what an exclusion list matches\n"
         "  -h, --help           show this help and exit\n"
         "  -V, --version        show the version and exit\n"
         "\n"
         "Exit status: 0 when it ran (news: and found nothing), 1 when news\n"
         "found something, 2 on a bad command line or trouble.\n";
}

}  // namespace logbook
