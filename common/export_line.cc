/*
 * Cuts a line into views without copying its text, so the line must outlive the result.
 */
#include "common/export_line.h"

namespace common {

ExportLine CutExportLine(std::string_view line) {
  // The size test keeps the unsigned subtraction from wrapping on lines under three bytes, where
  // substr would throw.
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

}  // namespace common
