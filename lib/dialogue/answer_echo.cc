/*
 * Keeps an answer line on the screen in step with its text by comparing it with what was last
 * shown. Show writes an added tail, moves the cursor alone, or rewrites from the start; CellAt and
 * StartRow turn a text index into a cell, following the start through the screen's scrolls.
 */
#include "dialogue/answer_echo.h"

#include <algorithm>
#include <string_view>

namespace common {

AnswerEcho::AnswerEcho(Screen& screen)
    : screen_(screen),
      start_row_(screen.row()),
      start_column_(screen.column()),
      start_scrolls_(screen.scroll_count()) {}

void AnswerEcho::Show(const std::string& text, std::size_t cursor) {
  if (text == shown_ && cursor == shown_cursor_) return;
  const bool append = text.size() > shown_.size() && text.starts_with(shown_) &&
                      shown_cursor_ == shown_.size() && cursor == text.size();
  if (append) {
    screen_.Write(std::string_view(text).substr(shown_.size()));
  } else if (text == shown_) {
    PlaceCursor(cursor, text.size());
  } else {
    const auto [row, column] = CellAt(0);
    screen_.Place(row, column);
    screen_.Write(text);
    // The write above left the cursor behind the new text, where the old one's remains begin.
    if (shown_.size() > text.size()) {
      screen_.Write(std::string(shown_.size() - text.size(), ' '));
    }
    PlaceCursor(cursor, text.size());
  }
  shown_ = text;
  shown_cursor_ = cursor;
}

int AnswerEcho::StartRow() const {
  if (start_row_ > Screen::kWindowRows) return start_row_;
  const auto scrolled =
      static_cast<int64_t>(screen_.scroll_count() - start_scrolls_);
  return static_cast<int>(std::max<int64_t>(1, start_row_ - scrolled));
}

std::pair<int, int> AnswerEcho::CellAt(std::size_t index) const {
  // With 80 columns, a start in column 79 and index 3 give 81: one row down, column 2.
  const std::size_t along = static_cast<std::size_t>(start_column_ - 1) + index;
  const int column = static_cast<int>(along % Screen::kColumns) + 1;
  if (start_row_ > Screen::kWindowRows) return {start_row_, column};
  const int row = StartRow() + static_cast<int>(along / Screen::kColumns);
  return {std::min(row, Screen::kWindowRows), column};
}

void AnswerEcho::PlaceCursor(std::size_t cursor, std::size_t length) {
  if (length == 0) return screen_.Place(StartRow(), start_column_);
  // Behind the text: the column behind its last character.
  const auto [row, column] = CellAt(std::min(cursor, length - 1));
  // CellAt(length) would already name the next row when the text ends in the last column.
  screen_.Place(row, cursor < length ? column : column + 1);
}

}  // namespace common
