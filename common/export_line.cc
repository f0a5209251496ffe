#include "common/export_line.h"

namespace common {
namespace {

// The text without its leading bytes of value 32 or less.
std::string_view TrimLeading(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
    text.remove_prefix(1);
  }
  return text;
}

}  // namespace

ExportLine CutExportLine(std::string_view line) {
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
