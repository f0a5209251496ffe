// One field of a CSV row (RFC 4180): a field that holds a comma, a double
// quote, CR or LF is quoted, its quotes doubled; any other is as it is.
#ifndef COMMON_CSV_FIELD_H_
#define COMMON_CSV_FIELD_H_

#include <string>
#include <string_view>

namespace common {

std::string CsvField(std::string_view text);

}  // namespace common

#endif  // COMMON_CSV_FIELD_H_
