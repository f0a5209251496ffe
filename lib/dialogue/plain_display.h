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
// A row rewritten in place again and again before anything else is shown
// is written once, in its last state: a placement within the row drops
// what the previous one in the same row wrote, as long as no line end,
// clear, placement onto another row or read came between them.  So the
// collect phase's progress count reaches a transcript once, not once per
// listing line.
//
// Output is buffered and written before every read, at the end and when
// much has gathered.  The end leaves the output at the start of a line: a
// transcript that does not already end with LF gets one.
#ifndef DIALOGUE_PLAIN_DISPLAY_H_
#define DIALOGUE_PLAIN_DISPLAY_H_

#include <memory>
#include <string>
#include <utility>

#include "base/byte_sink.h"
#include "dialogue/screen.h"

namespace common {

class PlainDisplay : public Display {
 public:
  explicit PlainDisplay(std::unique_ptr<ByteSink> sink)
      : sink_(std::move(sink)) {}
  ~PlainDisplay() override { WriteOut(); }

  // ScreenObserver
  void OnWrite(std::string_view run) override;
  void OnNewRow() override;
  void OnClear() override;
  void OnPlace(int from_row, int row, int column) override;

  // Display: Flush writes what was shown so far, MaybeFlush when much has
  // gathered; after Finish the output ends with a line end.  The screen is
  // not looked at: every change came as an event.
  void Flush(const Screen& /*screen*/) override { WriteOut(); }
  void MaybeFlush(const Screen& screen) override;
  void Finish(const Screen& screen) override;
  bool ShowsOnlyLastRewrite() const override { return true; }

 private:
  // Writes the buffer out, or with `keep_rewrite` all but a rewrite in
  // place that may still be dropped.
  void WriteOut(bool keep_rewrite = false);
  // Something else than a rewrite of the row is shown.
  void EndRewrite() { rewrite_start_ = kNoRewrite; }

  static constexpr std::size_t kNoRewrite = std::string::npos;

  std::unique_ptr<ByteSink> sink_;
  std::string buffer_;
  // Something was written since the last LF.
  bool line_has_text_ = false;
  // Where in the buffer the last placement within the row began its CR.
  std::size_t rewrite_start_ = kNoRewrite;
  // The last byte given to the sink, 0 before the first.
  char last_written_ = 0;
};

}  // namespace common

#endif  // DIALOGUE_PLAIN_DISPLAY_H_
