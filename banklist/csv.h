// The channels as CSV (RFC 4180), in one of the layouts of
// formats/channel_csv.h: fields in UTF-8 (formats/csv.h), rows ended by
// CR LF.  The description (Name) and the mode are text cells, their control
// bytes written as their glyphs; with `safe` one that a spreadsheet would
// take for a formula gets a ' in front (formats/csv.h), which bankload
// takes away.
//
// The bank layout: the mode is its name without blanks ("AM"); with one
// bank chosen, every channel of it has a row, an empty one only its bank
// and channel number.  The channel-list layout: a row for each channel
// that holds something; a mode letter that the channel list has no name
// for is written as itself.
#ifndef BANKLIST_CSV_H_
#define BANKLIST_CSV_H_

#include <optional>
#include <string>
#include <vector>

#include "banklist/bank_image.h"

namespace banklist {

// The CSV text; `notes` gets a line for each channel with unexpected bytes
// (CSV has no place for them).
std::string FormatCsv(const BankImage& image, std::optional<int> bank,
                      std::vector<std::string>& notes, bool safe = false);
std::string FormatChannelListCsv(const BankImage& image,
                                 std::optional<int> bank,
                                 std::vector<std::string>& notes,
                                 bool safe = false);

}  // namespace banklist

#endif  // BANKLIST_CSV_H_
