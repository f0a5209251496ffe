/*
 * Writes one CSV field and takes the ' mark off a text cell. CsvTextField decides on the mark and
 * leaves the quoting to CsvField; CsvCellText expects a field whose quotes have already been
 * undone.
 */
#include "formats/csv_field.h"

namespace common {
namespace {

constexpr char kTextMark = '\'';

bool IsFormulaStart(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@';
}

// A ' that the reader takes away: one in front of a formula's start or of
// another '.
bool StartsWithMark(std::string_view text) {
  return text.size() >= 2 && text[0] == kTextMark &&
         (IsFormulaStart(text[1]) || text[1] == kTextMark);
}

}  // namespace

std::string CsvField(std::string_view text) {
  constexpr char kQuote = '"';
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(text);
  }
  std::string field(1, kQuote);
  for (const char c : text) {
    // A quote inside the field is written twice, so that a reader can tell it from the closing
    // one: SAY "HI" becomes "SAY ""HI""".
    if (c == kQuote) field += kQuote;
    field += c;
  }
  return field + kQuote;
}

std::string CsvTextField(std::string_view text, bool safe) {
  // The first test does not depend on safe: '-X must gain a ' either way, because CsvCellText will
  // take one off.
  const bool marked = StartsWithMark(text) ||
                      (safe && !text.empty() && IsFormulaStart(text[0]));
  return CsvField(marked ? kTextMark + std::string(text) : std::string(text));
}

std::string_view CsvCellText(std::string_view field) {
  if (StartsWithMark(field)) field.remove_prefix(1);
  return field;
}

}  // namespace common
