/*
 * Turns the command line into an Options value or throws a UsageFailure that says what is wrong.
 * The option reader hands each option to a lambda, which checks that value by itself and stores
 * it; the helpers above it parse the values and word the failures. Rules between options are
 * checked only once all have been read, so their order on the command line does not matter. The
 * help text is kept here too, and has to be changed along with the option table.
 */
#include "hitmap/options.h"

#include <cstdint>
#include <optional>

#include "base/message_text.h"
#include "base/number_text.h"
#include "base/text_utils.h"
#include "cli/tool.h"
#include "files/file_name.h"

namespace hitmap {
namespace {

using common::UsageFailure;

// Numbering starts at 256, above every single-byte character, so that no long option can be taken
// for a short one's letter.
enum LongOnly {
  kStep = 256,
  kDayStart,
  kFrom,
  kTo,
  kHours,
  kMinHits,
  kMinNights,
  kExclude,
  kTop,
  kSort,
  kCsv,
  kSafeCsv,
  kHtml,
  kReport,
  kNights,
  kScale,
  kDb,
  kStation,
  kByStation,
  kJobs,
};

// The last field of an entry is the value that the switch in ParseOptions selects on: a new option
// needs an enumerator, an entry here and a case there.
const option kLongOptions[] = {
    {"step", required_argument, nullptr, kStep},
    {"day-start", required_argument, nullptr, kDayStart},
    {"from", required_argument, nullptr, kFrom},
    {"to", required_argument, nullptr, kTo},
    {"hours", required_argument, nullptr, kHours},
    {"min-hits", required_argument, nullptr, kMinHits},
    {"min-nights", required_argument, nullptr, kMinNights},
    {"exclude", required_argument, nullptr, kExclude},
    {"top", required_argument, nullptr, kTop},
    {"sort", required_argument, nullptr, kSort},
    {"csv", no_argument, nullptr, kCsv},
    {"safe-csv", no_argument, nullptr, kSafeCsv},
    {"html", required_argument, nullptr, kHtml},
    {"report", required_argument, nullptr, kReport},
    {"nights", no_argument, nullptr, kNights},
    {"scale", required_argument, nullptr, kScale},
    {"db", required_argument, nullptr, kDb},
    {"station", required_argument, nullptr, kStation},
    {"by-station", no_argument, nullptr, kByStation},
    {"jobs", required_argument, nullptr, kJobs}};

// Being noreturn, it lets callers read their optional right after the check without an else
// branch. It must therefore throw on every path.
[[noreturn]] void BadValue(const char* option, const std::string& text,
                           const char* wanted) {
  throw UsageFailure(std::string("invalid ") + option + " " +
                     common::MessageField(text) + " (" + wanted + ")");
}

// The file of --html or --report.  A name with a listing's ending is
// refused: it is the page's name forgotten before a list of listings
// (--html *.PRN), and a page is never written over a listing.
std::string OutputFile(const char* option, const std::string& text) {
  constexpr std::string_view kListingEnding = ".PRN";
  // The length is compared first because the subtraction in substr is unsigned and would wrap for
  // a text shorter than the ending. Case is ignored, so "june.prn" is refused like "JUNE.PRN".
  if (text.size() >= kListingEnding.size() &&
      common::SameIgnoringCase(
          std::string_view(text).substr(text.size() - kListingEnding.size()),
          kListingEnding)) {
    throw UsageFailure(std::string("option ") + option + " names a listing (" +
                       common::MessageName(text) + ")");
  }
  return text;
}

// The wording of the failure fits a `least` of 0 or 1; a higher bound would need a text of its
// own.
uint64_t Number(const char* option, const std::string& text, uint64_t least) {
  const auto value = common::ParseWholeNumber(text, least);
  if (!value) {
    BadValue(option, text,
             least > 0 ? "a whole number above 0" : "a whole number");
  }
  return *value;
}

Day NightDate(const char* option, const std::string& text) {
  const auto day = ParseOptionDate(text);
  if (!day) BadValue(option, text, "MM/DD/YY or YYYY-MM-DD");
  return *day;
}

}  // namespace

// The end hour is exclusive: "22-02" sets the hours 22, 23, 0 and 1. The start may be 0 to 23 and
// the end 0 to 24, so that a range can run up to midnight as "20-24".
std::optional<std::bitset<kHoursPerDay>> ParseHours(const std::string& text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos) return std::nullopt;
  const auto start =
      common::ParseWholeNumber(text.substr(0, dash), 0, kHoursPerDay - 1);
  const auto end =
      common::ParseWholeNumber(text.substr(dash + 1), 0, kHoursPerDay);
  if (!start || !end) return std::nullopt;
  // A whole day is added before the subtraction because the numbers are unsigned and the end may
  // be the smaller one. For 22-02 this gives (2 + 24 - 22) % 24 = 4 hours, for 20-24 it gives 28 %
  // 24 = 4.
  uint64_t count = (*end + kHoursPerDay - *start) % kHoursPerDay;
  // The remainder for 0-24 is 0, the same as for an empty range, so the full day has to be set
  // apart before the check below.
  if (*start == 0 && *end == kHoursPerDay) count = kHoursPerDay;
  // Equal ends such as 05-05 come to 0 hours and are refused, not read as a whole day.
  if (count == 0) return std::nullopt;
  std::bitset<kHoursPerDay> hours;
  for (uint64_t i = 0; i < count; ++i) hours.set((*start + i) % kHoursPerDay);
  return hours;
}

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  // Options::scale holds kShared by default, so it cannot show whether --scale was given; without
  // this flag "--scale shared" would pass unnoticed without --html.
  bool scale_given = false;
  const auto take = [&](int option, const std::string& value) {
    switch (option) {
      case kStep: {
        const auto step = ParseDecimal(value, kKilohertz);
        // 0 is refused because in Options it means that no step was given and each frequency is a
        // channel.
        if (!step || *step <= 0) BadValue("step", value, "kHz above 0");
        options.step = *step;
        break;
      }
      case kDayStart: {
        const auto hour = common::ParseWholeNumber(value, 0, kHoursPerDay - 1);
        // The length check also refuses a number in range written with more than two characters,
        // such as "012".
        if (!hour || value.size() > 2) {
          BadValue("day start", value, "an hour from 0 to 23");
        }
        options.filter.day_start = static_cast<int>(*hour);
        break;
      }
      case kFrom:
        options.filter.from = NightDate("date", value);
        break;
      case kTo:
        options.filter.to = NightDate("date", value);
        break;
      case kHours:
        options.filter.hours = ParseHours(value);
        if (!options.filter.hours) {
          BadValue("hours", value, "HH-HH, e.g. 22-02");
        }
        break;
      case kMinHits:
        options.selection.min_hits = Number("number of hits", value, 0);
        break;
      case kMinNights:
        options.selection.min_nights = Number("number of nights", value, 0);
        break;
      case kExclude:
        options.exclude_file = value;
        break;
      case kTop:
        options.selection.top = Number("number of channels", value, 1);
        break;
      case kSort: {
        const auto key = SortKeyNamed(value);
        if (!key) BadValue("sort", value, "hits, nights, freq or last");
        options.selection.sort = *key;
        break;
      }
      case kCsv:
        options.csv = true;
        break;
      case kSafeCsv:
        // Setting csv as well lets --safe-csv stand alone and satisfies the --nights check below.
        options.csv = true;
        options.safe_csv = true;
        break;
      case kHtml:
        options.html_file = OutputFile("--html", value);
        break;
      case kReport:
        options.report_file = OutputFile("--report", value);
        break;
      case kNights:
        options.csv_nights = true;
        break;
      case kScale:
        if (value == "shared") {
          options.scale = MapScale::kShared;
        } else if (value == "row") {
          options.scale = MapScale::kRow;
        } else {
          BadValue("scale", value, "shared or row");
        }
        scale_given = true;
        break;
      case kDb:
        options.logbook = value;
        break;
      case kStation:
        // Names add up over repeated --station options, where a repeated --db replaces the earlier
        // value.
        options.stations.push_back(value);
        break;
      case kByStation:
        options.by_station = true;
        break;
      case kJobs:
        options.jobs = Number("number of jobs", value, 1);
        break;
    }
  };
  // The reader calls `take` during this call, so `options` is complete only after it. The empty
  // string adds no short options of hitmap's own.
  const auto operands =
      common::ReadToolOptions(arguments, "", kLongOptions, options.asked, take);
  // A request for help or the version returns before the checks below, so it needs no listing and
  // may stand beside options that do not go together.
  if (options.asked != common::Asked::kWork) return options;
  // Both ends count as nights to show, so equal dates pass and select a single night.
  if (options.filter.from && options.filter.to &&
      *options.filter.from > *options.filter.to) {
    throw UsageFailure("--from is after --to");
  }
  if (options.csv_nights && !options.csv) {
    throw UsageFailure("--nights goes with --csv");
  }
  if (scale_given && !options.html_file) {
    throw UsageFailure("--scale goes with --html");
  }
  // Station names come from the logbook, and listings read from files have none to select by.
  if (!options.stations.empty() && !options.logbook) {
    throw UsageFailure("--station goes with --db");
  }
  if (options.by_station && !options.logbook) {
    throw UsageFailure("--by-station goes with --db");
  }
  if (options.by_station && options.report_file) {
    throw UsageFailure("--report has no stations: not with --by-station");
  }
  // Listings come from files or from a logbook, never from both; the first operand is named in the
  // message, which is why the list must not be empty here.
  if (options.logbook && !operands.empty()) {
    throw UsageFailure("--db takes the listings from the logbook, not '" +
                       operands.front() + "'");
  }
  if (operands.empty() && !options.logbook) {
    throw UsageFailure("no listing given");
  }
  // Empty when a logbook is given, as the two checks above leave exactly one source.
  options.listings = operands;
  return options;
}

// The compiler joins these literals into one string, so a printed line ends only at \n; a literal
// without it, as before "spreadsheet", merely continues on the next source line.
std::string HelpText() {
  return "Usage: hitmap [OPTIONS] LISTING...\n"
         "       hitmap [OPTIONS] --db LOGBOOK [--station NAME]... "
         "[--by-station]\n"
         "Show which frequencies of the export listings (*.PRN) are busy, on\n"
         "which nights and at what hours.  A night runs from 12:00 to 12:00.\n"
         "\n"
         "      --step KHZ       one channel for frequencies within KHZ/2 kHz\n"
         "                       of the one heard most\n"
         "      --day-start HH   nights start at HH:00 (default 12)\n"
         "      --from DATE      first night (MM/DD/YY or YYYY-MM-DD)\n"
         "      --to DATE        last night\n"
         "      --hours HH-HH    only hits from HH:00 to HH:00 (22-02 wraps)\n"
         "      --min-hits N     channels with at least N hits\n"
         "      --min-nights N   channels heard on at least N nights\n"
         "      --exclude FILE   leave out the channels an exclusion list\n"
         "                       (exclude.aor) matches\n"
         "      --sort KEY       hits (default), nights, freq or last\n"
         "      --top N          only the first N channels\n"
         "      --db LOGBOOK     the listings a logbook holds, not files: a\n"
         "                       logbook file, or a PostgreSQL connection\n"
         "                       string (logbook(1))\n"
         "      --station NAME   with --db: that station's listings only (may\n"
         "                       be repeated)\n"
         "      --by-station     with --db: the channels of each station\n"
         "                       apart, with a station column\n"
         "      --csv            CSV instead of the table\n"
         "      --safe-csv       CSV, a mode or description that a "
         "spreadsheet\n"
         "                       would take for a formula with a ' in front\n"
         "      --nights         with --csv: also the hits of each night\n"
         "      --html FILE      also write a page with heat maps\n"
         "      --scale KIND     the page's shades: shared (default) by the\n"
         "                       busiest cell of each map, row by the\n"
         "                       busiest cell of each row\n"
         "      --report FILE    also write a report for chanload\n"
         "      --jobs N         read the listings, or group a server's hits, "
         "in\n"
         "                       N parts side by side (default: as many as "
         "the\n"
         "                       cores it may use)\n"
         "  -h, --help           show this help and exit\n"
         "  -V, --version        show the version and exit\n"
         "\n"
         "Exit status: 0 when it ran, 2 on a bad command line or a file that\n"
         "cannot be read or written.\n";
}

}  // namespace hitmap
