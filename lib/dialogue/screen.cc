#include "dialogue/screen.h"

#include <algorithm>
#include <cstring>

namespace common {

ScreenObserver& Screen::Unobserved() {
  static ScreenObserver none;
  return none;
}

void Screen::Clear() {
  for (int row = 0; row < kWindowRows; ++row) cells_[row].fill(' ');
  row_ = 1;
  column_ = 1;
  ++version_;
  observer_.OnClear();
}

void Screen::Place(int row, int column) {
  const int from_row = row_;
  row_ = row;
  column_ = column;
  ++version_;
  observer_.OnPlace(from_row, row, column);
}

// Writes row by row: the bytes that fit before the right edge go in at
// once, with one event for the run.
void Screen::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (column_ > kColumns) {
      NextRow();
      observer_.OnNewRow();
    }
    const std::string_view run =
        bytes.substr(0, static_cast<std::size_t>(kColumns - column_ + 1));
    std::memcpy(&cells_[row_ - 1][column_ - 1], run.data(), run.size());
    column_ += static_cast<int>(run.size());
    ++version_;
    observer_.OnWrite(run);
    bytes.remove_prefix(run.size());
  }
}

void Screen::LineEnd() {
  NextRow();
  ++version_;
  observer_.OnNewRow();
}

// Column 1 of the next row.  Row 24 scrolls the text window up one row;
// row 25 stays where it is.
void Screen::NextRow() {
  column_ = 1;
  if (row_ < kWindowRows) {
    ++row_;
  } else if (row_ == kWindowRows) {
    std::copy(cells_.begin() + 1, cells_.begin() + kWindowRows, cells_.begin());
    cells_[kWindowRows - 1].fill(' ');
    ++scroll_count_;
  }
}

}  // namespace common
