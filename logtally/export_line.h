// One line of the receiver's export listing (*.PRN), cut into its fields.
//
// The listing is fixed-column text, one line per logged reception.  Columns
// count from 1 over the bytes of the line (line end removed):
//
//   columns  7-16  frequency text  leading bytes <= 32 removed, trailing kept
//   column   18    mode letter     as is
//   columns 22-46  description     as is
//   columns 48-55  date            as is
//   last 3 bytes   squelch text    leading bytes <= 32 removed
//
// Nothing else is read.  A line that ends before a field gives an empty text
// for it and one that ends inside a field gives the part that is there; the
// squelch text is the last three bytes wherever they fall (a line of fewer
// than three bytes is its own squelch text).
#ifndef LOGTALLY_EXPORT_LINE_H_
#define LOGTALLY_EXPORT_LINE_H_

#include <string>
#include <string_view>

namespace logtally {

struct ExportColumns {
  std::size_t first;
  std::size_t last;
};
inline constexpr ExportColumns kFrequencyColumns{7, 16};
inline constexpr ExportColumns kModeColumns{18, 18};
inline constexpr ExportColumns kDescriptionColumns{22, 46};
inline constexpr ExportColumns kDateColumns{48, 55};
inline constexpr std::size_t kSquelchBytes = 3;

// The fields as views into the line they were cut from.
struct ExportLine {
  std::string_view frequency;
  std::string_view mode;
  std::string_view description;
  std::string_view date;
  std::string_view squelch;
};

ExportLine CutExportLine(std::string_view line);

}  // namespace logtally

#endif  // LOGTALLY_EXPORT_LINE_H_
