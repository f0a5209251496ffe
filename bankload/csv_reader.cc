/*
 * Splits CSV text into rows of fields, noting the line on which each row starts. It goes through
 * the text once, with the position and line number moving together. At a quoting mistake it stops
 * and returns the finished rows with the problem, so a caller must check for one even when rows
 * are present.
 */
#include "bankload/csv_reader.h"

namespace bankload {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kQuote = '"';

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Steps over the line end at `pos` (CR LF counts as one).
std::size_t SkipLineEnd(std::string_view text, std::size_t pos) {
  // Needs a position inside the text. A CR without LF is a line end of its own.
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
    return pos + 2;
  }
  return pos + 1;
}

}  // namespace

CsvText ReadCsv(std::string_view text) {
  if (text.starts_with(kByteOrderMark))
    text.remove_prefix(kByteOrderMark.size());
  CsvText csv;
  int line = 1;
  std::size_t pos = 0;
  while (pos < text.size()) {
    CsvRow row;
    row.line = line;
    for (;;) {  // one field
      std::string field;
      // A quote is special only at the start of a field; in a"b it is plain text. The size test
      // matters after a final comma, where one more empty field is read at the end of the text.
      if (pos < text.size() && text[pos] == kQuote) {
        const int opened_on = line;
        ++pos;
        for (;;) {
          if (pos >= text.size()) {
            csv.problem = CsvProblem{
                opened_on, "a quoted field is not closed before the end"};
            return csv;
          }
          const char c = text[pos];
          if (c == kQuote) {
            // Two quotes inside a quoted field stand for one: "a""b" gives a"b.
            if (pos + 1 < text.size() && text[pos + 1] == kQuote) {
              field += kQuote;
              pos += 2;
              continue;
            }
            ++pos;
            break;
          }
          // A line end within quotes stays in the field as written, but still counts, so later
          // rows keep their true line numbers.
          if (IsLineEnd(c)) {
            const std::size_t next = SkipLineEnd(text, pos);
            field.append(text.substr(pos, next - pos));
            pos = next;
            ++line;
            continue;
          }
          field += c;
          ++pos;
        }
        if (pos < text.size() && text[pos] != ',' && !IsLineEnd(text[pos])) {
          csv.problem =
              CsvProblem{line, "text after the closing quote of a field"};
          return csv;
        }
      } else {
        const std::size_t end = text.find_first_of(",\r\n", pos);
        const std::size_t stop =
            end == std::string_view::npos ? text.size() : end;
        field.assign(text.substr(pos, stop - pos));
        pos = stop;
      }
      row.fields.push_back(std::move(field));
      if (pos < text.size() && text[pos] == ',') {
        ++pos;
        continue;
      }
      break;
    }
    // The last row may end with the text instead of a line end.
    if (pos < text.size()) {  // a line end
      pos = SkipLineEnd(text, pos);
      ++line;
    }
    csv.rows.push_back(std::move(row));
  }
  return csv;
}

}  // namespace bankload
