// The echo of an answer line being typed, drawn into the screen model.
//
// The echo remembers where the answer started (the cursor when it was
// made).  The answer's character i stands i cells behind the start,
// counted along the rows, so a long answer wraps to the next row as typed
// text does.  When the text window scrolls (the answer itself reached row
// 24 and wrapped), the start moves up with it, never above row 1; an answer
// that started on row 25, which never scrolls, wraps within its row.
//
// Show(text, cursor) makes the screen show `text` with the cursor before
// character `cursor` (at text.size(): behind the text).  Characters typed
// at the end are written on; any other change writes the text anew from the
// start and blanks what is left of a longer text before.  Behind a text
// that fills its row the cursor stands in the pending wrap (column 81), as
// it would after typing it.  Nothing else of the screen is touched.
#ifndef DIALOGUE_ANSWER_ECHO_H_
#define DIALOGUE_ANSWER_ECHO_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "dialogue/screen.h"

namespace common {

class AnswerEcho {
 public:
  // Starts at the screen's cursor; `screen` outlives the echo.
  explicit AnswerEcho(Screen& screen);

  // Shows `text` with the cursor at `cursor` (0 to text.size()).
  void Show(const std::string& text, std::size_t cursor);
  // The cursor behind the answer, where the line end of a finished answer
  // or "*Break*" goes.
  void MoveToEnd() { Show(shown_, shown_.size()); }

 private:
  // The start's row now, after the scrolls since the echo began.
  int StartRow() const;
  // Row and column of the cell `index` cells behind the start.
  std::pair<int, int> CellAt(std::size_t index) const;
  // The cursor before character `cursor` of a text of `length`.
  void PlaceCursor(std::size_t cursor, std::size_t length);

  Screen& screen_;
  int start_row_;
  int start_column_;
  uint64_t start_scrolls_;
  std::string shown_;
  std::size_t shown_cursor_ = 0;
};

}  // namespace common

#endif  // DIALOGUE_ANSWER_ECHO_H_
