// The channels as CSV (RFC 4180): a header row
//
//   bank,channel,frequency_mhz,mode,description
//
// then one row per channel, fields in UTF-8 (common/csv_field.h), rows
// ended by CR LF.  The mode is its name without blanks ("AM"); with one bank
// chosen, every channel of it has a row, an empty one only its bank and
// channel number.
#ifndef BANKLIST_CSV_H_
#define BANKLIST_CSV_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "banklist/bank_image.h"

namespace banklist {

// The CSV text; `notes` gets a line for each channel with unexpected bytes
// (CSV has no place for them).
std::string FormatCsv(const BankImage& image, std::optional<int> bank,
                      std::vector<std::string>& notes);

}  // namespace banklist

#endif  // BANKLIST_CSV_H_
