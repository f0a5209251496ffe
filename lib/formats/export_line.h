// One line of the receiver's export listing (*.PRN), cut into its fields:
// logtally merges the lines into its hit table, hitmap charts them.
//
// The listing is fixed-column text, one line per logged reception.  Columns
// count from 1 over the bytes of the line (line end removed):
//
//   columns  7-16  frequency text  leading bytes <= 32 removed, trailing kept
//   column   18    mode letter     as is
//   columns 22-46  description     as is
//   columns 48-55  date, MM/DD/YY  as is
//   columns 57-64  time of day     as is (HH:MM:SS or HH:MM; hitmap reads it)
//   last 3 bytes   squelch text    leading bytes <= 32 removed
//
// Nothing else is read.  A line that ends before a field gives an empty text
// for it and one that ends inside a field gives the part that is there; the
// squelch text is the last three bytes wherever they fall (a line of fewer
// than three bytes is its own squelch text).
//
// A frequency field holds a frequency text unless its text (the field with
// its trailing blanks removed: they are padding) is empty, holds a capital
// "N" or a zero byte, or holds three blanks in a row.  The readers of
// listings and of the fields stored from them pass over a field without
// one: "3.85000   " and "146.52    " hold one, "14N.5", "1   2" and ten
// blanks none.
#ifndef FORMATS_EXPORT_LINE_H_
#define FORMATS_EXPORT_LINE_H_

#include <string_view>

#include "base/text_utils.h"

namespace common {

inline constexpr ColumnRange kExportFrequencyColumns{7, 16};
inline constexpr ColumnRange kExportModeColumns{18, 18};
inline constexpr ColumnRange kExportDescriptionColumns{22, 46};
inline constexpr ColumnRange kExportDateColumns{48, 55};
inline constexpr ColumnRange kExportTimeColumns{57, 64};
inline constexpr std::size_t kExportSquelchBytes = 3;

// The fields as views into the line they were cut from.
struct ExportLine {
  std::string_view frequency;
  std::string_view mode;
  std::string_view description;
  std::string_view date;
  std::string_view time;
  std::string_view squelch;
};

ExportLine CutExportLine(std::string_view line);

// True when `field` holds a frequency text (see above).
bool HoldsFrequencyText(std::string_view field);

// True when `text` holds a capital "N" anywhere: a field that does holds
// no frequency text, and logtally's hit table writes no record for it.
inline bool HoldsCapitalN(std::string_view text) {
  return text.find('N') != std::string_view::npos;
}

}  // namespace common

#endif  // FORMATS_EXPORT_LINE_H_
