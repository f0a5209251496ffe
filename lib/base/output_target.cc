#include "base/output_target.h"

#include <cstring>
#include <string>

#include "base/number_text.h"

namespace common {
namespace {

void WriteBlanks(OutputTarget& target, int count) {
  if (count <= 0) return;
  target.WriteBytes(std::string(static_cast<std::size_t>(count), ' '));
}

// The screen's fit test: an item longer than the rest of the line starts
// a new line, unless the cursor already stands in column 1.
void FitItem(OutputTarget& target, std::size_t length) {
  const int width = target.LineWidth();
  if (width == 0) return;
  const int column = target.PrintColumn();
  if (column > 0 && static_cast<std::size_t>(width - column) < length) {
    target.WriteLineEnd();
  }
}

void NextZone(OutputTarget& target) {
  const int column = target.PrintColumn();
  const int distance = kZoneWidth - column % kZoneWidth;
  const int width = target.LineWidth();
  if (width != 0 && width - column < distance + kZoneWidth) {
    target.WriteLineEnd();
  } else {
    WriteBlanks(target, distance);
  }
}

}  // namespace

int FileColumnAfter(int column, std::string_view bytes) {
  if (bytes.empty()) return column;
  // Only the bytes behind the last CR count, and only those of code 32 or
  // more.
  const auto* last_cr =
      static_cast<const char*>(memrchr(bytes.data(), '\r', bytes.size()));
  if (last_cr != nullptr) {
    column = 0;
    bytes = bytes.substr(static_cast<std::size_t>(last_cr - bytes.data()) + 1);
  }
  for (const char c : bytes) {
    column += static_cast<unsigned char>(c) >= ' ' ? 1 : 0;
  }
  return column;
}

void PrintText(OutputTarget& target, std::string_view text, AfterItem after) {
  FitItem(target, text.size());
  target.WriteBytes(text);
  if (after == AfterItem::kNextZone) NextZone(target);
  if (after == AfterItem::kEndLine) target.WriteLineEnd();
}

void PrintNumber(OutputTarget& target, int64_t value, AfterItem after) {
  PrintText(target, NumberText(value) + " ", after);
}

void MoveToColumn(OutputTarget& target, int column) {
  int goal = column > 0 ? column - 1 : 0;
  const int width = target.LineWidth();
  if (width != 0) goal %= width;
  const int now = target.PrintColumn();
  if (now <= goal) {
    WriteBlanks(target, goal - now);
  } else {
    target.WriteLineEnd();
    WriteBlanks(target, goal);
  }
}

}  // namespace common
