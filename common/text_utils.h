// Small byte-text utilities shared by both programs.
#ifndef COMMON_TEXT_UTILS_H_
#define COMMON_TEXT_UTILS_H_

#include <string>
#include <string_view>

namespace common {

// Flag bits of TrimText; 3 trims both ends, 0 nothing.
inline constexpr int kTrimLeft = 1;
inline constexpr int kTrimRight = 2;

// Removes bytes of value 32 or less (the blank and control bytes) from the
// chosen ends; bytes 80h to FFh stay.
std::string TrimText(std::string_view text, int flags);

// Upper-cases the letters a to z; every other byte stays as it is.
std::string UpperCase(std::string_view text);

// Columns `first` to `last` (counted from 1) of a fixed-column line: what
// the line has of them, possibly nothing.
inline std::string_view ColumnText(std::string_view line, std::size_t first,
                                   std::size_t last) {
  if (first - 1 >= line.size()) return {};
  return line.substr(first - 1, last - first + 1);
}

// True when `text` ends with `suffix`, compared byte for byte.
bool EndsWith(std::string_view text, std::string_view suffix);

}  // namespace common

#endif  // COMMON_TEXT_UTILS_H_
