// The command line of hitmap:
//
//   hitmap [OPTIONS] LISTING...
//   hitmap [OPTIONS] --db LOGBOOK [--station NAME]... [--by-station]
//   hitmap --help | --version
//
// Options (hitmap.1 says more):
//   --step KHZ       one channel of frequencies within KHZ/2 (above 0)
//   --day-start HH   nights start at HH:00 (0-23, default 12)
//   --from DATE, --to DATE   first and last night, MM/DD/YY or YYYY-MM-DD
//   --hours HH-HH    only hits from HH:00 to HH:00 (0-23, the end 1-24;
//                    22-02 runs across midnight)
//   --min-hits N, --min-nights N, --top N   whole numbers (--top above 0)
//   --exclude FILE   an exclusion list
//   --sort hits|nights|freq|last
//   --db LOGBOOK     the listings of a logbook (a file or a server's)
//                    instead of files
//   --station NAME   with --db: only that station's listings (repeatable)
//   --by-station     with --db: each station's channels apart
//   --csv            CSV on standard output instead of the table
//   --safe-csv       the same, formulas' starts made text (hitmap/csv.h)
//   --nights         with --csv: a column of hits per night
//   --html FILE, --report FILE   also write the page, the report
//   --scale shared|row   with --html: the maps' colour scale
//   --jobs N         read the listings on N threads, or group a server's
//                    hits in up to N parts (above 0; default the cores the
//                    process may use)
#ifndef HITMAP_OPTIONS_H_
#define HITMAP_OPTIONS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/tool.h"
#include "hitmap/html_page.h"
#include "hitmap/selection.h"
#include "hitmap/tally.h"

namespace hitmap {

struct Options {
  common::Asked asked = common::Asked::kWork;
  std::vector<std::string> listings;
  std::optional<std::string> logbook;
  std::vector<std::string> stations;
  bool by_station = false;
  HitFilter filter;
  Millihertz step = 0;  // 0: a channel for each frequency
  Selection selection;
  std::optional<std::string> exclude_file;
  bool csv = false;
  bool safe_csv = false;
  bool csv_nights = false;
  std::optional<std::string> html_file;
  MapScale scale = MapScale::kShared;
  std::optional<std::string> report_file;
  std::optional<std::size_t> jobs;  // none: as many as the usable cores
};

// A UsageFailure for a command line that cannot be followed.
Options ParseOptions(const std::vector<std::string>& arguments);

// The hours of a --hours text, e.g. "22-02"; nothing for a bad one.
std::optional<std::bitset<kHoursPerDay>> ParseHours(const std::string& text);

std::string HelpText();

}  // namespace hitmap

#endif  // HITMAP_OPTIONS_H_
