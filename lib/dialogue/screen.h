// The 80x25 text screen as a model.
//
// The model is the truth about what the operator sees; a display (below)
// shows it.  Rows and columns count
// from 1.  Rows 1 to 24 are the text window: Clear() blanks them and output
// that leaves row 24 downwards scrolls them up one row.  Row 25 is reached
// only by Place() and never scrolls (a line end on row 25 stays on row 25).
//
// After a character is written in column 80 the cursor column is 81, a
// pending wrap: the next character first moves to column 1 of the next row,
// and a line end at that moment moves down once, not twice.
//
// Cells hold code page 437 bytes; bytes below 32 are stored like any other.
#ifndef DIALOGUE_SCREEN_H_
#define DIALOGUE_SCREEN_H_

#include <array>
#include <cstdint>
#include <string_view>

namespace common {

// Told of every change of the model, in order; passed over unless
// overridden.  The plain-text display turns these into a stream of text.
class ScreenObserver {
 public:
  virtual ~ScreenObserver() = default;
  // The bytes of `run` were written one after another within one row.
  virtual void OnWrite(std::string_view /*run*/) {}
  // The cursor moved to a new row by a line end or an automatic wrap.
  virtual void OnNewRow() {}
  virtual void OnClear() {}
  // The cursor was placed; `from_row` is the row it stood on before.
  virtual void OnPlace(int /*from_row*/, int /*row*/, int /*column*/) {}
};

class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;
  static constexpr int kWindowRows = 24;

  // Every change is told to `observer`, which outlives the screen; without
  // one, to an observer that passes them over.
  explicit Screen(ScreenObserver& observer = Unobserved())
      : observer_(observer) {
    for (auto& row : cells_) row.fill(' ');
  }

  // Blanks rows 1 to 24, cursor to row 1, column 1.
  void Clear();
  // Moves the cursor; the caller has checked the range (row 1-25, col 1-80).
  // Column 81 puts the cursor into the pending wrap behind column 80 (the
  // answer-line echo uses it to stand behind a text that fills its row).
  void Place(int row, int column);
  void Write(std::string_view bytes);
  // Cursor to column 1 of the next row, scrolling at row 24.
  void LineEnd();

  int row() const { return row_; }
  // 1 to 81; 81 is the pending wrap.
  int column() const { return column_; }
  // Column - 1: 0 to 80.
  int PrintColumn() const { return column_ - 1; }

  uint8_t Cell(int row, int column) const {
    return cells_[row - 1][column - 1];
  }
  // How many times the text window has scrolled; lets an editor that
  // echoes at a remembered position follow its text upwards.
  uint64_t scroll_count() const { return scroll_count_; }
  // Counts every change; a display compares it to see whether to redraw.
  uint64_t version() const { return version_; }

 private:
  static ScreenObserver& Unobserved();
  void NextRow();

  std::array<std::array<uint8_t, kColumns>, kRows> cells_;
  int row_ = 1;
  int column_ = 1;
  uint64_t scroll_count_ = 0;
  uint64_t version_ = 0;
  ScreenObserver& observer_;
};

// Where the screen goes: a display shows the model and writes its bytes to
// a sink (byte_sink.h).  There is one display for each way the output is
// shown.  The plain display (plain_display.h), for a pipe or file, is told
// of every change of the model (ScreenObserver) and writes the text as a
// stream.  The terminal display (terminal_display.h) compares the model
// with what it drew last and redraws the terminal.  The console is given
// the one that fits its output when the run starts.
class Display : public ScreenObserver {
 public:
  // Shows `screen` now.  Called before every read.
  virtual void Flush(const Screen& screen) = 0;
  // Called after output; shows `screen` when it is due.
  virtual void MaybeFlush(const Screen& screen) = 0;
  // The program is about to end: the last showing, which leaves the output
  // at the start of a line.
  virtual void Finish(const Screen& screen) = 0;
  // A terminal's bell and repaint of the whole model; a plain transcript
  // has neither.
  virtual void Bell() {}
  virtual void Repaint(const Screen& /*screen*/) {}
  // A row rewritten in place again and again is shown only in its last
  // state.
  virtual bool ShowsOnlyLastRewrite() const { return false; }
};

}  // namespace common

#endif  // DIALOGUE_SCREEN_H_
