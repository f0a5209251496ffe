// Printing texts and numbers onto the screen or into a text file.
//
// Every target has a PrintColumn counted from 0 and a line width: the
// screen's is 80 (PrintColumn = cursor column - 1); a text file's is
// unlimited (PrintColumn = bytes of code 32 or more since the last CR).
//
// PrintText / PrintNumber:
//   1. the item text (PrintNumber: NumberText of the value and one blank);
//   2. screen only: when the item is longer than the rest of the line and
//      the cursor is not in column 1, a line end first;
//   3. the item's bytes;
//   4. AfterItem: kStay nothing; kEndLine a line end; kNextZone advances to
//      the next print zone (zones start every 14 columns: d = 14 -
//      PrintColumn % 14 blanks; on the screen a line end instead when
//      80 - PrintColumn < d + 14).
// MoveToColumn(n): target t = n - 1 (0 for n <= 0), modulo the width on the
// screen; blanks up to t, or when already past t a line end and t blanks.
#ifndef BASE_OUTPUT_TARGET_H_
#define BASE_OUTPUT_TARGET_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace common {

enum class AfterItem { kStay, kNextZone, kEndLine };

inline constexpr int kZoneWidth = 14;

class OutputTarget {
 public:
  virtual ~OutputTarget() = default;
  virtual int PrintColumn() const = 0;
  // 80 for the screen, 0 for unlimited (a text file).
  virtual int LineWidth() const = 0;
  virtual void WriteBytes(std::string_view bytes) = 0;
  // The screen's line end, or CR LF in a file.
  virtual void WriteLineEnd() = 0;
};

// A text file's print column after `bytes` were written at `column`.
int FileColumnAfter(int column, std::string_view bytes);

// A text built in memory as a text file would take it: the line width
// unlimited, the print column counted as a text file counts it, CR LF as
// the line end.
class TextTarget : public OutputTarget {
 public:
  int PrintColumn() const override { return column_; }
  int LineWidth() const override { return 0; }
  void WriteBytes(std::string_view bytes) override {
    column_ = FileColumnAfter(column_, bytes);
    text_ += bytes;
  }
  void WriteLineEnd() override { WriteBytes("\r\n"); }
  std::string& text() { return text_; }

 private:
  std::string text_;
  int column_ = 0;
};

void PrintText(OutputTarget& target, std::string_view text, AfterItem after);
void PrintNumber(OutputTarget& target, int64_t value, AfterItem after);
void MoveToColumn(OutputTarget& target, int column);

}  // namespace common

#endif  // BASE_OUTPUT_TARGET_H_
