#include "logtally/export_line.h"

namespace logtally {
namespace {

std::string_view Columns(std::string_view line, ExportColumns columns) {
  const std::size_t start = static_cast<std::size_t>(columns.first - 1);
  if (start >= line.size()) return {};
  return line.substr(
      start, static_cast<std::size_t>(columns.last - columns.first + 1));
}

// The text without its leading bytes of value 32 or less.
std::string_view TrimLeading(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() &&
         static_cast<unsigned char>(text[start]) <= ' ') {
    ++start;
  }
  return text.substr(start);
}

}  // namespace

ExportLine CutExportLine(std::string_view line) {
  ExportLine cut;
  cut.frequency = TrimLeading(Columns(line, kFrequencyColumns));
  cut.mode = Columns(line, kModeColumns);
  cut.description = Columns(line, kDescriptionColumns);
  cut.date = Columns(line, kDateColumns);
  const std::string_view squelch =
      line.size() < kSquelchBytes ? line
                                  : line.substr(line.size() - kSquelchBytes);
  cut.squelch = TrimLeading(squelch);
  return cut;
}

}  // namespace logtally
