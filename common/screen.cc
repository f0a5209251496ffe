/*
 * Keeps a grid of character cells with a cursor counted from 1, and scrolls the text window when
 * the cursor moves on from its last row. Clear, Place, Put and LineEnd raise version_ and tell the
 * observer, if one is set, after the change they report. Write goes through Put byte by byte, so
 * wrapping and reporting are the same for both.
 */
#include "common/screen.h"

#include <algorithm>

namespace common {
namespace {

constexpr uint8_t kBlank = ' ';

}  // namespace

Screen::Screen() {
  for (auto& row : cells_) row.fill(kBlank);
}

void Screen::Clear() {
  // Only the text window is blanked; row 25 keeps its text.
  for (int row = 0; row < kWindowRows; ++row) cells_[row].fill(kBlank);
  row_ = 1;
  column_ = 1;
  ++version_;
  if (observer_ != nullptr) observer_->OnClear();
}

// Nothing is checked here: Put uses row - 1 and column - 1 as indexes, so both must count from 1
// and the row must lie in the grid.
void Screen::Place(int row, int column) {
  const int from_row = row_;
  row_ = row;
  column_ = column;
  ++version_;
  if (observer_ != nullptr) observer_->OnPlace(from_row, row, column);
}

void Screen::Put(uint8_t byte) {
  // The wrap waits for the next byte: a byte in the last column leaves column_ at kColumns + 1, so
  // filling row 24 exactly does not scroll yet.
  if (column_ > kColumns) {
    NextRow();
    if (observer_ != nullptr) observer_->OnNewRow();
  }
  cells_[row_ - 1][column_ - 1] = byte;
  ++column_;
  ++version_;
  if (observer_ != nullptr) observer_->OnPut(byte);
}

void Screen::Write(std::string_view bytes) {
  for (char byte : bytes) Put(static_cast<uint8_t>(byte));
}

void Screen::LineEnd() {
  NextRow();
  ++version_;
  if (observer_ != nullptr) observer_->OnNewRow();
}

std::string Screen::RowText(int row) const {
  const auto& cells = cells_[row - 1];
  return std::string(cells.begin(), cells.end());
}

// Column 1 of the next row.  Row 24 scrolls the text window up one row;
// row 25 stays where it is.
void Screen::NextRow() {
  column_ = 1;
  if (row_ < kWindowRows) {
    ++row_;
  } else if (row_ == kWindowRows) {
    // The ranges overlap, which std::copy allows because the destination starts before the source.
    std::copy(cells_.begin() + 1, cells_.begin() + kWindowRows, cells_.begin());
    cells_[kWindowRows - 1].fill(kBlank);
    ++scroll_count_;
  }
}

}  // namespace common
