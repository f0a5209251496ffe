// One field of a CSV row (RFC 4180): a field that holds a comma, a double
// quote, CR or LF is quoted, its quotes doubled; any other is as it is.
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
#ifndef FORMATS_CSV_FIELD_H_
#define FORMATS_CSV_FIELD_H_

#include <string>
#include <string_view>

namespace common {

std::string CsvField(std::string_view text);

// The field of a text cell; with `safe` a formula's start made text.
std::string CsvTextField(std::string_view text, bool safe);
// The text of a text cell's field as read: the ' of CsvTextField taken
// away.
std::string_view CsvCellText(std::string_view field);

}  // namespace common

#endif  // FORMATS_CSV_FIELD_H_
