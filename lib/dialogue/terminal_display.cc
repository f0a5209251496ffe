#include "dialogue/terminal_display.h"

#include <algorithm>

#include "base/code_page.h"
#include "dialogue/terminal.h"

namespace common {
namespace {

constexpr std::string_view kHomeAndClear = "\x1b[H\x1b[2J";
constexpr std::string_view kCrLf = "\r\n";
// At most this many redraws a second from MaybeFlush.
constexpr int kRedrawsPerSecond = 60;
// Unchanged cells inside a changed stretch cost about a byte each; a gap
// this long is cheaper skipped with a new cursor placement.
constexpr int kLongestDrawnGap = 8;

std::string Placement(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

std::string TerminalDisplay::Redraw(const Screen& screen) {
  std::string out;
  if (drawn_once_ && screen.version() == drawn_version_) return out;
  if (!drawn_once_) {
    out += kHomeAndClear;
    for (auto& row : drawn_) row.fill(' ');
    drawn_once_ = true;
  }
  bool drew_cells = false;
  for (int row = 1; row <= Screen::kRows; ++row) {
    auto& drawn = drawn_[row - 1];
    int column = 1;
    while (column <= Screen::kColumns) {
      if (screen.Cell(row, column) == drawn[column - 1]) {
        ++column;
        continue;
      }
      // A stretch from the first changed cell to the last one that is not
      // followed by a long run of unchanged cells.
      int last = column;
      for (int next = column + 1;
           next <= Screen::kColumns && next - last <= kLongestDrawnGap;
           ++next) {
        if (screen.Cell(row, next) != drawn[next - 1]) last = next;
      }
      out += Placement(row, column);
      for (int c = column; c <= last; ++c) {
        const uint8_t byte = screen.Cell(row, c);
        out += Cp437ToUtf8(byte);
        drawn[c - 1] = byte;
      }
      drew_cells = true;
      column = last + 1;
    }
  }
  const int cursor_column = std::min(screen.column(), Screen::kColumns);
  if (drew_cells || screen.row() != drawn_row_ ||
      cursor_column != drawn_column_) {
    out += Placement(screen.row(), cursor_column);
    drawn_row_ = screen.row();
    drawn_column_ = cursor_column;
  }
  drawn_version_ = screen.version();
  return out;
}

void TerminalDisplay::Flush(const Screen& screen) {
  const std::string bytes = Redraw(screen);
  if (!bytes.empty()) sink_->Write(bytes);
  last_redraw_ = Clock::now();
}

void TerminalDisplay::MaybeFlush(const Screen& screen) {
  if (Clock::now() - last_redraw_ >=
      std::chrono::seconds(1) / kRedrawsPerSecond) {
    Flush(screen);
  }
}

void TerminalDisplay::Repaint(const Screen& screen) {
  if (finished_) return;
  // A size_fd of -1 has no size, and the repaint goes ahead.
  const std::optional<TerminalSize> size = SizeOf(size_fd_);
  if (size && !LargeEnough(*size)) return;
  // What the terminal shows is unknown: the next redraw clears it first.
  drawn_once_ = false;
  Flush(screen);
}

void TerminalDisplay::Finish(const Screen& screen) {
  if (finished_) return;
  finished_ = true;
  std::string bytes = Redraw(screen);
  if (screen.column() != 1) bytes += kCrLf;
  if (!bytes.empty()) sink_->Write(bytes);
}

}  // namespace common
