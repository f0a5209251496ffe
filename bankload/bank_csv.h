// A bank's channels read from CSV in either layout of formats/channel_csv.h,
// every row judged before anything is stored.
//
// The layout is told by the header row: a column frequency_mhz makes the
// bank layout, a column Frequency the channel-list layout (column names
// without regard to letter case or blanks around them); a layout given by
// the operator is taken as it is.  Rows whose fields are all blank are
// left out.
//
// The bank layout: only the rows of the chosen bank count, each at its
// channel number (1 to 100, once each); the rows of other banks are
// counted.  The channel-list layout: every row is a channel, in file order
// from channel 1, at most 100 of them; the columns other than Name,
// Frequency and Mode are ignored.  In either, a row with a frequency of 0
// (the bank file's mark of an empty channel, "0.00000" as older exports
// wrote it) is an empty channel, and so is a row of the bank layout with
// an empty frequency.
//
// Every problem is a message "FILE:LINE: what is wrong"; a warning (a
// description that could not be stored as it is) says "warning:" after
// the line number.  A field echoed in a message is shown as
// base/message_text.h says.  The first kShownMessages messages are kept,
// the others only counted, so that a file of faults takes little memory.
//
// The description (Name) and the mode are text cells: one that starts with
// a ' followed by =, +, -, @ or another ' is read without that ' (the mark
// of banklist --safe-csv, formats/csv.h).
#ifndef BANKLOAD_BANK_CSV_H_
#define BANKLOAD_BANK_CSV_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/bank_record.h"

namespace bankload {

enum class CsvLayout { kBank, kChannelList };

struct CsvChannel {
  int line = 0;
  // Where the row puts it, 1 to 100.
  int channel = 0;
  // An empty channel as the programs write it, for a row without a
  // frequency.
  common::BankRecord record;
};

struct CsvMessage {
  int line = 0;
  bool error = true;
  std::string text;
};

inline constexpr std::size_t kShownMessages = 100;

struct CsvReading {
  std::vector<CsvChannel> channels;
  // In line order.
  std::vector<CsvMessage> messages;
  // The messages past kShownMessages, and the errors among them.
  std::size_t unshown = 0;
  std::size_t unshown_errors = 0;
  // The rows of the bank layout that belong to another bank.
  std::size_t other_bank_rows = 0;
  // Every error, shown or not.
  std::size_t ErrorCount() const;
};

CsvReading ReadBankCsv(std::string_view text, const std::string& file_name,
                       int bank, std::optional<CsvLayout> layout);

}  // namespace bankload

#endif  // BANKLOAD_BANK_CSV_H_
