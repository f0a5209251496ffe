#include "logtally/export_line.h"

#include "common/text_utils.h"

namespace logtally {
namespace {

std::string_view Columns(std::string_view line, ExportColumns columns) {
  const std::size_t start = static_cast<std::size_t>(columns.first - 1);
  if (start >= line.size()) return {};
  return line.substr(
      start, static_cast<std::size_t>(columns.last - columns.first + 1));
}

}  // namespace

ExportLine CutExportLine(std::string_view line) {
  ExportLine cut;
  cut.frequency =
      common::TrimText(Columns(line, kFrequencyColumns), common::kTrimLeft);
  cut.mode = Columns(line, kModeColumns);
  cut.description = Columns(line, kDescriptionColumns);
  cut.date = Columns(line, kDateColumns);
  const std::string_view squelch =
      line.size() < kSquelchBytes ? line
                                  : line.substr(line.size() - kSquelchBytes);
  cut.squelch = common::TrimText(squelch, common::kTrimLeft);
  return cut;
}

}  // namespace logtally
