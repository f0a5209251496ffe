// CSV text (RFC 4180), written a field at a time and read as rows of
// fields.
//
// Writing: a field that holds a comma, a double quote, CR or LF is quoted,
// its quotes doubled; any other is as it is.
//
// A text cell (a description, a name, a mode; never a number) may start
// with what a spreadsheet runs as a formula: =, +, - or @.  Written safe,
// such a text gets a ' in front, which the spreadsheet shows as text; so
// that a reader can take the ' away again and nothing else, a text that
// itself starts with ' followed by one of =, +, -, @ or ' always gets one
// more:
//
//   text        written       written safe     read back
//   -5 DB PAD   -5 DB PAD     '-5 DB PAD       -5 DB PAD
//   '76 CHEVY   '76 CHEVY     '76 CHEVY        '76 CHEVY
//   '-X         ''-X          ''-X             '-X
//
// Reading: fields are separated by commas, rows by a line end: LF, CR LF
// or a CR alone.  A UTF-8 byte-order mark at the start is skipped, and the
// last row needs no line end.  A field that starts with a double quote is
// quoted: it runs to the next double quote that is not doubled, holds
// commas and line ends as they are, and a doubled quote stands for one.
// Only a comma or a line end may follow its closing quote.  Anywhere else
// a double quote is an ordinary character.  The bytes of the fields are
// kept as they are (no blanks cut, no conversion).
//
// Each row carries the number of the line it starts on (from 1, counting
// every line end, also those inside quoted fields).  An empty line is a
// row of one empty field.  A row of more than kMaxCsvFields fields is a
// problem that stops the reading, so that a row's memory stays bounded.
//
// CsvReader reads the text a row at a time (only the row in hand is held);
// a signal noted (base/signal_flags.h) is taken row by row.
#ifndef FORMATS_CSV_H_
#define FORMATS_CSV_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

std::string CsvField(std::string_view text);

// The field of a text cell; with `safe` a formula's start made text.
std::string CsvTextField(std::string_view text, bool safe);
// The text of a text cell's field as read: the ' of CsvTextField taken
// away.
std::string_view CsvCellText(std::string_view field);

struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;
};

// What stopped the reading: the rows before it are read.
struct CsvProblem {
  int line = 0;
  std::string message;
};

inline constexpr std::size_t kMaxCsvFields = 256;

class CsvReader {
 public:
  explicit CsvReader(std::string_view text);
  // The next row into `row`; false at the end or at a problem.
  bool Next(CsvRow& row);
  const std::optional<CsvProblem>& problem() const { return problem_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::optional<CsvProblem> problem_;
};

// Every row at once.
struct CsvText {
  std::vector<CsvRow> rows;
  std::optional<CsvProblem> problem;
};

CsvText ReadCsv(std::string_view text);

}  // namespace common

#endif  // FORMATS_CSV_H_
