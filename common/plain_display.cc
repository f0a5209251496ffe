/*
 * Turns screen events into UTF-8 text in buffer_, which WriteOut passes to the sink.
 * line_has_text_ follows the output line, so that clears and moves to another row add no needless
 * empty lines.
 */
#include "common/plain_display.h"

#include <utility>

#include "common/code_page.h"

namespace common {
namespace {

// Buffered output beyond this is written at the next MaybeFlush.
constexpr std::size_t kFlushThreshold = 4096;

}  // namespace

PlainDisplay::PlainDisplay(std::unique_ptr<ByteSink> sink)
    : sink_(std::move(sink)) {}

// Writes what is still buffered if the display goes away without Finish.
PlainDisplay::~PlainDisplay() { WriteOut(); }

void PlainDisplay::OnPut(uint8_t byte) {
  buffer_ += Cp437ToUtf8(byte);
  line_has_text_ = true;
}

void PlainDisplay::OnWrite(std::string_view run) {
  AppendCp437AsUtf8(run, buffer_);
  line_has_text_ = true;
}

void PlainDisplay::OnNewRow() {
  buffer_ += '\n';
  line_has_text_ = false;
}

void PlainDisplay::OnClear() {
  if (line_has_text_) OnNewRow();
}

void PlainDisplay::OnPlace(int from_row, int row, int column) {
  if (row != from_row) {
    if (line_has_text_) OnNewRow();
  } else {
    // line_has_text_ stays as it is, since CR does not remove the text already on the line.
    buffer_ += '\r';
  }
  if (column > 1) {
    // Column 5 needs 4 blanks, as columns count from 1.
    buffer_.append(static_cast<std::size_t>(column - 1), ' ');
    line_has_text_ = true;
  }
}

void PlainDisplay::Flush(const Screen&) { WriteOut(); }

void PlainDisplay::MaybeFlush(const Screen&) {
  if (buffer_.size() >= kFlushThreshold) WriteOut();
}

void PlainDisplay::Finish(const Screen&) { WriteOut(); }

void PlainDisplay::WriteOut() {
  if (buffer_.empty()) return;
  sink_->Write(buffer_);
  buffer_.clear();
}

}  // namespace common
