#include "logtally/collect_phase.h"

#include <string>
#include <string_view>

#include "common/number_text.h"
#include "common/output_target.h"

namespace logtally {
namespace {

constexpr int kProgressRow = 1;
constexpr int kProgressColumn = 55;
constexpr std::string_view kProgressText = "Processing line ";

}  // namespace

int16_t CollectHits(common::Console& console, common::TextFile& listing,
                    HitTable& table) {
  int16_t lines_read = 0;
  std::string line;
  std::string progress;
  while (!listing.AtEnd()) {
    listing.ReadLine(line);
    lines_read = common::Wrap16(lines_read + 1);
    console.PlaceCursor(kProgressRow, kProgressColumn);
    // The text and the count printed as one item: from column 55 both fit
    // in the row whatever the count (at most 16 + 8 of the 26 columns
    // left), so the screen shows what printing the text and then the
    // number shows.
    progress = kProgressText;
    common::AppendNumberText(progress, lines_read);
    progress += ' ';
    common::PrintText(console, progress, common::AfterItem::kStay);
    table.MergeLine(line);
  }
  return lines_read;
}

}  // namespace logtally
