/*
 * A line is cut by byte position into views, so its storage must outlive the returned fields.
 */
#include "logtally/export_line.h"

#include "common/text_utils.h"

namespace logtally {
namespace {

// The text without its leading bytes of value 32 or less.
std::string_view TrimLeading(std::string_view text) {
  // The cast matters where char is signed: bytes from 128 up would be negative and be removed like
  // blanks. A text of blanks only becomes empty.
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
  cut.frequency = TrimLeading(common::ColumnText(line, kFrequencyColumns.first,
                                                 kFrequencyColumns.last));
  cut.mode = common::ColumnText(line, kModeColumns.first, kModeColumns.last);
  cut.description = common::ColumnText(line, kDescriptionColumns.first,
                                       kDescriptionColumns.last);
  cut.date = common::ColumnText(line, kDateColumns.first, kDateColumns.last);
  // The length is tested first because subtracting 3 from a shorter one would wrap round.
  const std::string_view squelch =
      line.size() < kSquelchBytes ? line
                                  : line.substr(line.size() - kSquelchBytes);
  cut.squelch = TrimLeading(squelch);
  return cut;
}

}  // namespace logtally
