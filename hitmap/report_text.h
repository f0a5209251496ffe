// The channels shown as a report in logtally's layout (formats/report_line.h),
// for chanload: the header line, then one data line per channel in order.
//
// A line's fields: the frequency as the report field (formats/frequency.h,
// so that its decimal point stands in column 5), the hits, the latest
// hit's squelch text right-justified in two bytes (a longer text keeps its
// first two), its mode letter, its description blank-filled to 25 bytes
// and its date text blank-filled to 8.  The texts stay in the PC character
// set.  A channel of more hits than the Hits column holds
// (common::kReportMaxHits) is written with that many, and said so in a note.
#ifndef HITMAP_REPORT_TEXT_H_
#define HITMAP_REPORT_TEXT_H_

#include <string>
#include <vector>

#include "hitmap/tally.h"

namespace hitmap {

std::string FormatReport(const std::vector<const Channel*>& shown);

// One note for each channel of `shown` written with fewer hits than it has
// (no line end): "460.25000 has 123456 hits, written as 99999, the most the
// report's Hits column holds".
std::vector<std::string> ReportNotes(const std::vector<const Channel*>& shown);

}  // namespace hitmap

#endif  // HITMAP_REPORT_TEXT_H_
