/*
 * Writes text as CSV fields and reads CSV text back into rows. On the way out CsvTextField first
 * adds the ' mark where one is needed and CsvField then quotes the result; on the way in
 * CsvReader::Next undoes the quoting, and CsvCellText, called on a text cell, takes the mark away.
 * The reader keeps its position, line number and problem between calls, and ReadCsv simply calls
 * Next until it returns false.
 */
#include "formats/csv.h"

#include "base/signal_flags.h"

namespace common {
namespace {

constexpr char kTextMark = '\'';
constexpr char kQuote = '"';

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Steps over the line end at `pos` (CR LF counts as one).
std::size_t SkipLineEnd(std::string_view text, std::size_t pos) {
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
    return pos + 2;
  }
  return pos + 1;
}

bool IsFormulaStart(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@';
}

// A ' that the reader takes away: one in front of a formula's start or of
// another '.
bool StartsWithMark(std::string_view text) {
  // A lone ' is not a mark, as nothing follows it; so it is written and read back unchanged.
  return text.size() >= 2 && text[0] == kTextMark &&
         (IsFormulaStart(text[1]) || text[1] == kTextMark);
}

}  // namespace

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(text);
  }
  std::string field(1, kQuote);
  for (const char c : text) {
    if (c == kQuote) field += kQuote;
    field += c;
  }
  return field + kQuote;
}

std::string CsvTextField(std::string_view text, bool safe) {
  // A text that already looks marked gets one more ' even when not safe, or the reader would take
  // away a ' that belongs to the text: '-X would come back as -X.
  const bool marked = StartsWithMark(text) ||
                      (safe && !text.empty() && IsFormulaStart(text[0]));
  // The mark goes on before the quoting, so it lands inside the quotes: =A,B written safe is
  // "'=A,B".
  return CsvField(marked ? kTextMark + std::string(text) : std::string(text));
}

std::string_view CsvCellText(std::string_view field) {
  // One ' at most is taken away, so ''-X gives '-X. The result is a view into the caller's field
  // and lasts no longer than that does.
  if (StartsWithMark(field)) field.remove_prefix(1);
  return field;
}

// Only a view is kept, so the text must outlive the reader.
CsvReader::CsvReader(std::string_view text) : text_(text) {
  if (text_.starts_with(kByteOrderMark))
    text_.remove_prefix(kByteOrderMark.size());
}

bool CsvReader::Next(CsvRow& row) {
  // A problem is final: once it is set, every later call returns false and the position no longer
  // matters.
  if (problem_ || pos_ >= text_.size()) return false;
  // A long text takes a while: a signal is taken row by row.
  ThrowIfInterrupted();
  const std::string_view text = text_;
  // References, so that each step below moves the reader itself on to where the next call starts.
  std::size_t& pos = pos_;
  int& line = line_;
  row.line = line;
  row.fields.clear();
  for (;;) {  // one field
    // Checked before a field is read, so a row of exactly 256 fields passes and a comma after the
    // 256th stops the reading. The row then still holds the fields read so far and is not to be
    // used.
    if (row.fields.size() == kMaxCsvFields) {
      problem_ =
          CsvProblem{row.line, "more than " + std::to_string(kMaxCsvFields) +
                                   " fields in a row"};
      return false;
    }
    std::string field;
    if (pos < text.size() && text[pos] == kQuote) {
      // Kept because line moves on with each line end inside the field; an unclosed quote is
      // reported where it opened, not at the end of the text.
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
        if (IsLineEnd(c)) {
          // The line end is copied as it stands, CR LF as two bytes, but counts as one line.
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
      // After a comma that ends the text, pos equals the size; the search finds nothing and the
      // field is empty, so "a," gives two fields.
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
    // Only a line end can stand here, since a comma would have gone round the loop again. Stepping
    // over it now means that a final line end adds no empty row.
    pos = SkipLineEnd(text, pos);
    ++line;
  }
  return true;
}

CsvText ReadCsv(std::string_view text) {
  CsvText csv;
  CsvReader reader(text);
  for (CsvRow row; reader.Next(row);) csv.rows.push_back(std::move(row));
  csv.problem = reader.problem();
  return csv;
}

}  // namespace common
