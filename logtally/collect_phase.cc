#include "logtally/collect_phase.h"

#include <limits>
#include <string>
#include <string_view>

#include "base/number_text.h"
#include "base/output_target.h"
#include "base/run_error.h"

namespace logtally {
namespace {

constexpr int kProgressRow = 1;
constexpr int kProgressColumn = 55;
constexpr std::string_view kProgressText = "Processing line ";
// The columns from kProgressColumn to the end of the row.
constexpr std::size_t kProgressRoom = 80 - kProgressColumn + 1;

// The progress row: the count of lines read, shown at every line where the
// operator can watch it count.  On a display that shows a row rewritten in
// place only in its last state (output to a pipe or file) the intermediate
// counts would never be seen, so only the last one is drawn: when the
// listing is read to its end, or when an error or a signal ends the phase,
// so that the screen shows the line the run stopped at, exactly as if every
// count had been drawn.
class ProgressLine {
 public:
  explicit ProgressLine(common::Console& console)
      : console_(console), every_count_(!console.ShowsOnlyLastRewrite()) {}

  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // A count still pending here was not shown because the phase unwinds: it
  // is put on the screen model directly, as the console's own checks for
  // signals must not throw again here.  Where every count is drawn, one the
  // console refused to draw was never shown, and stays so.
  ~ProgressLine() {
    if (!every_count_ && pending_) {
      common::Screen& screen = console_.screen();
      screen.Place(kProgressRow, kProgressColumn);
      if (Fits()) {
        screen.Write(Text());
      } else {
        screen.Write(kProgressText);
        screen.Place(kProgressRow + 1, 1);
        screen.Write(CountItem());
      }
    }
  }

  void Count(int32_t lines_read) {
    count_ = lines_read;
    pending_ = true;
    if (every_count_) Show();
  }

  // Draws the last count through the console, unless it is shown already.
  void Show() {
    if (!pending_) return;
    console_.PlaceCursor(kProgressRow, kProgressColumn);
    // The text and the count printed as one item where both fit in the
    // row (up to 99,999,999 lines), so the screen shows what printing the
    // text and then the number shows; a longer count goes to the next
    // row, as the number printed on its own would.
    if (Fits()) {
      common::PrintText(console_, Text(), common::AfterItem::kStay);
    } else {
      common::PrintText(console_, kProgressText, common::AfterItem::kStay);
      common::PrintText(console_, CountItem(), common::AfterItem::kStay);
    }
    pending_ = false;
  }

 private:
  // "Processing line " and the count; the room is reused from count to
  // count.
  const std::string& Text() {
    text_ = kProgressText;
    common::AppendNumberText(text_, count_);
    text_ += ' ';
    return text_;
  }
  // The count as a printed number: its number text and a blank.
  std::string CountItem() const { return common::NumberText(count_) + ' '; }
  // The count has at most 8 digits: the text and it fit in the row.
  bool Fits() const { return count_ <= kMaxCountInRow; }

  static constexpr int32_t kMaxCountInRow = 99999999;
  static_assert(kProgressText.size() + 1 + 8 + 1 == kProgressRoom);

  common::Console& console_;
  const bool every_count_;
  int32_t count_ = 0;
  // The count is not on the screen yet.
  bool pending_ = false;
  std::string text_;
};

}  // namespace

int32_t CollectHits(common::Console& console, common::TextFile& listing,
                    HitTable& table) {
  int32_t lines_read = 0;
  std::string line;
  ProgressLine progress(console);
  while (!listing.AtEnd()) {
    // Takes a pending stop or signal first, at every line.
    listing.ReadLine(line);
    if (lines_read == std::numeric_limits<int32_t>::max()) {
      throw common::RunError(common::ErrorKind::kOverflow);
    }
    ++lines_read;
    progress.Count(lines_read);
    table.MergeLine(line);
  }
  progress.Show();
  return lines_read;
}

}  // namespace logtally
