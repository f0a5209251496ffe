/*
 * Splits CSV text into rows in one forward scan: each call of Next takes one row, and ReadCsv
 * repeats the call until it returns false. The position and the line count stay in the reader
 * between calls. A problem, once set, makes every later call return false, so problem() is what
 * tells a failure from the plain end of the text.
 */
#include "bankload/csv_reader.h"

#include "base/signal_flags.h"

namespace bankload {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kQuote = '"';

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Steps over the line end at `pos` (CR LF counts as one).
std::size_t SkipLineEnd(std::string_view text, std::size_t pos) {
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
    return pos + 2;
  }
  return pos + 1;
}

}  // namespace

// Only a view is kept, so the caller's text must outlive the reader.
CsvReader::CsvReader(std::string_view text) : text_(text) {
  if (text_.starts_with(kByteOrderMark))
    text_.remove_prefix(kByteOrderMark.size());
}

bool CsvReader::Next(CsvRow& row) {
  // A line end closes a row and opens none: "a\n" is one row, while "a\n\n" is two, the second of
  // one empty field.
  if (problem_ || pos_ >= text_.size()) return false;
  // A long text takes a while: a signal is taken row by row.
  common::ThrowIfInterrupted();
  const std::string_view text = text_;
  std::size_t& pos = pos_;
  int& line = line_;
  row.line = line;
  row.fields.clear();
  for (;;) {  // one field
    // Checked before a field is read, so 256 fields pass and the comma after the 256th is already
    // too much, even with nothing behind it.
    if (row.fields.size() == kMaxCsvFields) {
      problem_ =
          CsvProblem{row.line, "more than " + std::to_string(kMaxCsvFields) +
                                   " fields in a row"};
      return false;
    }
    std::string field;
    if (pos < text.size() && text[pos] == kQuote) {
      // The scan for a missing closing quote runs to the end of the text, so the line of the
      // opening quote is kept for the message.
      const int opened_on = line;
      ++pos;
      for (;;) {
        if (pos >= text.size()) {
          problem_ = CsvProblem{opened_on,
                                "a quoted field is not closed before the end"};
          return false;
        }
        const char c = text[pos];
        if (c == kQuote) {
          if (pos + 1 < text.size() && text[pos + 1] == kQuote) {
            field += kQuote;
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        // CR LF goes into the field as two bytes but counts as one line.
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
        problem_ = CsvProblem{line, "text after the closing quote of a field"};
        return false;
      }
    } else {
      // After a last comma pos equals the size and the field is empty: "a," gives two fields.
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
  if (pos < text.size()) {  // a line end
    pos = SkipLineEnd(text, pos);
    ++line;
  }
  return true;
}

CsvText ReadCsv(std::string_view text) {
  CsvText csv;
  CsvReader reader(text);
  // Next sets the line and clears the fields first, so the moved-from row can be filled again.
  for (CsvRow row; reader.Next(row);) csv.rows.push_back(std::move(row));
  csv.problem = reader.problem();
  return csv;
}

}  // namespace bankload
