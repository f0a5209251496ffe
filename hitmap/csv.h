// The channels shown as CSV (RFC 4180, formats/csv.h), rows ended by
// CR LF, fields in UTF-8:
//
//   frequency_mhz,hits,nights,first_heard,last_heard,busiest_hour,mode,
//   description,h00,...,h23
//
// The frequency as MegahertzText (formats/frequency.h), the moments as
// YYYY-MM-DDTHH:MM:SS and the busiest hour as two digits (all three empty
// for a channel without timed hits), the mode as its name without blanks,
// the description of the latest hit without trailing blanks (both text
// cells, written glyph for glyph as base/code_page.h says: their control
// bytes as the glyphs the table shows), then the hits of each clock hour
// from 00 to 23.
//
// With `per_night`, one column more for each night shown (hitmap/figures.h),
// named by its date as YYYY-MM-DD: the channel's hits that night, or empty
// for a night no listing covers (no data, as against 0: no hits).
//
// With --by-station (FormatStationCsv) a first column "station" (a text
// cell, the name as given, empty for the station of no name), the rows
// station by station as the table has them; the nights of `per_night` are
// those of all the stations together, a cell empty for a night that
// station's listings do not cover.
//
// With `safe`, a text cell that a spreadsheet would take for a formula gets
// a ' in front (formats/csv.h).
#ifndef HITMAP_CSV_H_
#define HITMAP_CSV_H_

#include <string>
#include <vector>

#include "hitmap/figures.h"

namespace hitmap {

std::string FormatCsv(const Figures& figures, bool per_night = false,
                      bool safe = false);
std::string FormatStationCsv(const Figures& figures,
                             const std::vector<StationFigures>& stations,
                             bool per_night, bool safe);

}  // namespace hitmap

#endif  // HITMAP_CSV_H_
