// Small byte-text utilities shared by the programs.
#ifndef BASE_TEXT_UTILS_H_
#define BASE_TEXT_UTILS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// The text without the bytes of value 32 or less (the blank and control
// bytes) at either end; bytes 80h to FFh stay.
std::string_view TrimText(std::string_view text);
// The same at the end only, or at the start only.
std::string_view TrimTrailing(std::string_view text);
std::string_view TrimLeading(std::string_view text);

// Upper-cases the letters a to z; every other byte stays as it is.
inline char UpperCaseLetter(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string UpperCase(std::string_view text);

// Whether `a` and `b` are the same bytes but for the case of the letters
// a-z (whatever the locale).
bool SameIgnoringCase(std::string_view a, std::string_view b);

// Columns `first` to `last` of a fixed-column line, counted from 1.
struct ColumnRange {
  std::size_t first;
  std::size_t last;
};

// What the line has of the columns, possibly nothing.
inline std::string_view ColumnText(std::string_view line, ColumnRange columns) {
  if (columns.first - 1 >= line.size()) return {};
  return line.substr(columns.first - 1, columns.last - columns.first + 1);
}

}  // namespace common

#endif  // BASE_TEXT_UTILS_H_
