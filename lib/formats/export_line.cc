/*
 * Cuts a listing line into views of its fields and tells whether a frequency field is usable; the
 * views last only as long as the line's bytes.
 */
#include "formats/export_line.h"

namespace common {

ExportLine CutExportLine(std::string_view line) {
  // The size is tested first for the squelch text, since subtracting 3 from a smaller unsigned
  // size would wrap round.
  return {.frequency = TrimLeading(ColumnText(line, kExportFrequencyColumns)),
          .mode = ColumnText(line, kExportModeColumns),
          .description = ColumnText(line, kExportDescriptionColumns),
          .date = ColumnText(line, kExportDateColumns),
          .time = ColumnText(line, kExportTimeColumns),
          .squelch = TrimLeading(
              line.size() < kExportSquelchBytes
                  ? line
                  : line.substr(line.size() - kExportSquelchBytes))};
}

bool HoldsFrequencyText(std::string_view field) {
  const std::size_t end = field.find_last_not_of(' ');
  if (end == std::string_view::npos) return false;
  // The padding must go before the search for three blanks, or "3.85000   " would fail like "1
  // 2".
  const std::string_view text = field.substr(0, end + 1);
  return !HoldsCapitalN(text) && text.find('\0') == std::string_view::npos &&
         text.find("   ") == std::string_view::npos;
}

}  // namespace common
