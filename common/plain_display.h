// The display for an output that is not a terminal: a stream of plain text.
//
// Every character written to the screen is shown, in order, as the UTF-8
// form of its code page 437 character (control bytes as their glyphs); no
// escape sequence is ever written.  A line end and an automatic wrap behind
// column 80 each write LF (a pending wrap followed by a line end writes one
// LF).  A clear, and a cursor placement onto another row, start a new line
// when the current output line holds text; such a placement then writes
// blanks up to its column.  A placement within the current row writes CR
// and blanks up to its column, so a line that is rewritten in place (a
// progress count) overwrites itself when shown on a terminal.
//
// Output is buffered and written before every read, at the end and when
// much has gathered.
#ifndef COMMON_PLAIN_DISPLAY_H_
#define COMMON_PLAIN_DISPLAY_H_

#include <memory>
#include <string>

#include "common/display.h"

namespace common {

class PlainDisplay : public Display {
 public:
  explicit PlainDisplay(std::unique_ptr<ByteSink> sink);
  ~PlainDisplay() override;

  // ScreenObserver
  void OnPut(uint8_t byte) override;
  void OnWrite(std::string_view run) override;
  void OnNewRow() override;
  void OnClear() override;
  void OnPlace(int from_row, int row, int column) override;

  // Display
  void Flush(const Screen& screen) override;
  void MaybeFlush(const Screen& screen) override;
  void Bell() override {}
  void Finish(const Screen& screen) override;

 private:
  void WriteOut();

  std::unique_ptr<ByteSink> sink_;
  std::string buffer_;
  // Something was written since the last LF.
  bool line_has_text_ = false;
};

}  // namespace common

#endif  // COMMON_PLAIN_DISPLAY_H_
