// The table on standard output, at most 80 columns wide:
//
//   the figures line (hitmap/figures.h)
//   a heading row
//   one row per channel shown:
//     columns  1-10  frequency, the report's field (formats/frequency.h)
//             12-18  hits
//             20-25  nights heard
//             27-34  last heard, MM/DD/YY ("-" for never at a known time)
//             36-39  mode name
//             41-55  description of the latest hit, cut to 15 characters
//             57-80  hour strip: one character per hour of the night from
//                    the day-start hour, scaled to the channel's busiest
//                    hour: a blank for none, then the eight block
//                    characters U+2581-U+2588 in UTF-8, or ".:-=+*#@"
//                    otherwise
//
// With --by-station (FormatStationTable) each row starts with its station
// ("-" for the one of no name) in a column as wide as the longest name, 8
// characters at least, and a blank, so that a row takes 89 columns or
// more; the figures line is that of all the
// stations together, and the rows come station by station (by name), each
// station's channels as it alone would show them.
//
// Rows end in LF, their trailing blanks removed.  Description bytes are
// PC characters, shown in UTF-8, or as themselves when ASCII and "?"
// otherwise.
#ifndef HITMAP_TABLE_H_
#define HITMAP_TABLE_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "hitmap/figures.h"

namespace hitmap {

inline constexpr int kStripLevels = 8;

// 0 for none, else 1 to 8: the share of the busiest hour, rounded up.
int StripLevel(uint64_t count, uint64_t busiest);

std::string HourStrip(const Channel& channel, int day_start, bool utf8);

std::string FormatTable(const Figures& figures, bool utf8);
std::string FormatStationTable(const Figures& figures,
                               const std::vector<StationFigures>& stations,
                               bool utf8);

}  // namespace hitmap

#endif  // HITMAP_TABLE_H_
