// CSV text (RFC 4180) as rows of fields.
//
// Fields are separated by commas, rows by a line end: LF, CR LF or a CR
// alone.  A UTF-8 byte-order mark at the start is skipped, and the last
// row needs no line end.  A field that starts with a double quote is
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
#ifndef BANKLOAD_CSV_READER_H_
#define BANKLOAD_CSV_READER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bankload {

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

}  // namespace bankload

#endif  // BANKLOAD_CSV_READER_H_
