#include "dialogue/plain_display.h"

#include "base/code_page.h"

namespace common {
namespace {

// Buffered output beyond this is written at the next MaybeFlush.
constexpr std::size_t kFlushThreshold = 4096;

}  // namespace

void PlainDisplay::OnWrite(std::string_view run) {
  AppendCp437AsUtf8(run, buffer_);
  line_has_text_ = true;
}

void PlainDisplay::OnNewRow() {
  buffer_ += '\n';
  line_has_text_ = false;
  EndRewrite();
}

void PlainDisplay::OnClear() {
  if (line_has_text_) OnNewRow();
  EndRewrite();
}

void PlainDisplay::OnPlace(int from_row, int row, int column) {
  if (row != from_row) {
    if (line_has_text_) OnNewRow();
    EndRewrite();
  } else {
    // The previous rewrite of this row was never followed by anything
    // else: this one replaces it.
    if (rewrite_start_ != kNoRewrite) buffer_.resize(rewrite_start_);
    rewrite_start_ = buffer_.size();
    buffer_ += '\r';
  }
  if (column > 1) {
    buffer_.append(static_cast<std::size_t>(column - 1), ' ');
    line_has_text_ = true;
  }
}

void PlainDisplay::MaybeFlush(const Screen& /*screen*/) {
  if (buffer_.size() >= kFlushThreshold) WriteOut(/*keep_rewrite=*/true);
}

void PlainDisplay::Finish(const Screen& /*screen*/) {
  WriteOut();
  if (last_written_ != 0 && last_written_ != '\n') {
    sink_->Write("\n");
    last_written_ = '\n';
    line_has_text_ = false;
  }
}

void PlainDisplay::WriteOut(bool keep_rewrite) {
  const std::size_t end = keep_rewrite && rewrite_start_ != kNoRewrite
                              ? rewrite_start_
                              : buffer_.size();
  if (end == 0) return;
  sink_->Write(std::string_view(buffer_).substr(0, end));
  last_written_ = buffer_[end - 1];
  buffer_.erase(0, end);
  // A kept rewrite now begins the buffer; one written out is final.
  if (rewrite_start_ != kNoRewrite) {
    rewrite_start_ = keep_rewrite ? 0 : kNoRewrite;
  }
}

}  // namespace common
