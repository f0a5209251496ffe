/*
 * Scans the text once for a special character, then either copies it or rebuilds it quoted.
 */
#include "common/csv_field.h"

namespace common {

std::string CsvField(std::string_view text) {
  constexpr char kQuote = '"';
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(text);
  }
  std::string field(1, kQuote);
  for (const char c : text) {
    // A lone quote thus comes out as four.
    if (c == kQuote) field += kQuote;
    field += c;
  }
  return field + kQuote;
}

}  // namespace common
