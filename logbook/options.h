// The command line of logbook:
//
//   logbook add [--db LOGBOOK] [--station NAME] [--skip-bad] [--jobs N]
//               LISTING...
//   logbook list [--db LOGBOOK] [--station NAME]...
//   logbook forget [--db LOGBOOK] [--station NAME]...
//                  LISTING... | --before DATE
//   logbook news [--db LOGBOOK] [--station NAME]... [--by-station]
//                [--nights N] [--csv] [--exclude FILE]
//   logbook merge [--db LOGBOOK] OTHER
//   logbook --help | --version
//
// The command comes first; its options may come anywhere after it.
// --station names the station of add (once at most) and chooses the
// stations the other commands look at (each named once or more).
// logbook.1 says more.
#ifndef LOGBOOK_OPTIONS_H_
#define LOGBOOK_OPTIONS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/tool.h"
#include "formats/hit_time.h"
#include "store/logbook_file.h"

namespace logbook {

enum class Command { kAdd, kList, kForget, kNews, kMerge };

inline constexpr std::size_t kDefaultNewsNights = 7;

struct Options {
  common::Asked asked = common::Asked::kWork;
  Command command = Command::kAdd;
  std::string db = common::kDefaultLogbook;
  // As named; none: add takes DefaultStation (logbook/import.h), the
  // others every station.
  std::vector<std::string> stations;
  bool by_station = false;
  bool skip_bad = false;
  std::optional<std::size_t> jobs;  // add; none: as many as the usable cores
  // The listings of add, the listing names of forget, the other logbook
  // of merge.
  std::vector<std::string> operands;
  std::optional<common::Day> before;
  std::size_t nights = kDefaultNewsNights;
  bool csv = false;
  std::optional<std::string> exclude_file;
};

// A UsageFailure for a command line that cannot be followed.
Options ParseOptions(const std::vector<std::string>& arguments);

std::string HelpText();

}  // namespace logbook

#endif  // LOGBOOK_OPTIONS_H_
