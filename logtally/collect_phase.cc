#include "logtally/collect_phase.h"

#include <string>

#include "common/number_text.h"
#include "common/output_target.h"

namespace logtally {
namespace {

constexpr int kProgressRow = 1;
constexpr int kProgressColumn = 55;

}  // namespace

int16_t CollectHits(common::Console& console, common::TextFile& listing,
                    HitTable& table) {
  int16_t lines_read = 0;
  while (!listing.AtEnd()) {
    const std::string line = listing.ReadLine();
    lines_read = common::Wrap16(lines_read + 1);
    console.PlaceCursor(kProgressRow, kProgressColumn);
    common::PrintText(console, "Processing line ", common::AfterItem::kStay);
    common::PrintNumber(console, lines_read, common::AfterItem::kStay);
    table.MergeLine(line);
  }
  return lines_read;
}

}  // namespace logtally
