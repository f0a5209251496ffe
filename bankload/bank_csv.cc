/*
 * Reads CSV text back into channel records for one bank, gathering messages instead of stopping at
 * the first bad row. ReadBankCsv takes the header, settles the layout, checks its columns and
 * hands the remaining rows to a Reader, which adds records and messages to the CsvReading that is
 * returned. A row's fields go to Record, which makes either an empty channel or, through Channel,
 * one with a frequency. Errors do not empty the list, so channels may stand beside them.
 */
#include "bankload/bank_csv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

#include "bankload/description.h"
#include "bankload/frequency.h"
#include "base/code_page.h"
#include "base/exact_decimal.h"
#include "base/message_text.h"
#include "base/number_text.h"
#include "base/text_utils.h"
#include "formats/channel_csv.h"
#include "formats/csv.h"

namespace bankload {
namespace {

using common::CsvReader;
using common::CsvRow;

// Used only in messages. Which names are accepted is decided by common::BankCsvCells and
// common::ChannelListCells, so these lists have to be kept in step with them.
constexpr char kBankModes[] = "NFM, AM, WFM, CW, LSB or USB";
constexpr char kChannelListModes[] =
    "WFM, FM, NFM, AM, NAM, USB, LSB, CW or CWR";

std::string Trimmed(std::string_view text) {
  return std::string(common::TrimText(text));
}

// A number's text for a message: as it is, or, too long to read, as a cut
// field (base/message_text.h).
std::string NumberText(std::string_view text) {
  const std::string trimmed = Trimmed(text);
  if (trimmed.size() <= common::kMessageFieldLength) return trimmed;
  return common::MessageField(trimmed);
}

bool IsBlankRow(const CsvRow& row) {
  // A row without fields counts as blank too, as does one of commas alone, such as ",,,,".
  return std::all_of(
      row.fields.begin(), row.fields.end(),
      [](const std::string& field) { return Trimmed(field).empty(); });
}

// A whole number from `lowest` to `highest`, blanks around it allowed.
std::optional<int> WholeNumber(std::string_view text, int lowest, int highest) {
  // The bounds must not be negative, because they are cast to unsigned. Since the value is at most
  // `highest`, the cast back to int loses nothing.
  const std::optional<uint64_t> value = common::ParseWholeNumber(
      common::TrimText(text), static_cast<uint64_t>(lowest),
      static_cast<uint64_t>(highest));
  if (!value) return std::nullopt;
  return static_cast<int>(*value);
}

// A frequency whose value is zero, such as "0.00000": the mark of an empty
// channel in the bank file.
bool IsZeroFrequency(std::string_view text) {
  const std::optional<common::ExactDecimal> megahertz =
      common::ParseDecimalText(common::TrimText(text),
                               common::DecimalSign::kAllowed);
  // Zero is known by having no digits, however many noughts were written. Text that is no number
  // gives false here and is left for Channel to report.
  return megahertz && megahertz->digits.empty();
}

// The end of the warning for a row of an empty channel that names a mode
// or a description all the same.
constexpr char kEmptyRowNote[] =
    ": an empty channel, its mode and description left out";

// A column name as it is looked up: blanks around it cut, letters a to z
// in upper case.
std::string ColumnKey(std::string_view name) {
  return common::UpperCase(common::TrimText(name));
}

// The columns of the header row by their names.
class Columns {
 public:
  explicit Columns(const CsvRow& header) {
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
      // The first column of a name counts.
      places_.emplace(ColumnKey(header.fields[i]), i);
    }
  }
  bool Has(std::string_view name) const { return Place(name).has_value(); }
  std::optional<std::size_t> Place(std::string_view name) const {
    // The name asked for is folded like those of the header, so "Frequency" finds a header cell "
    // FREQUENCY ".
    const auto found = places_.find(ColumnKey(name));
    if (found == places_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, std::size_t, std::less<>> places_;
};

// Turns rows into channels and messages for one bank. It keeps references to the file name and the
// reading, so both have to outlive it. The two Read methods leave the message about a file without
// channels in nothing_read_, and ErrorIfNothingRead has to be called at the end to deliver it.
class Reader {
 public:
  Reader(const std::string& file_name, int bank, CsvReading& reading)
      : file_name_(file_name), bank_(bank), reading_(reading) {}

  void Error(int line, const std::string& text) { Note(line, true, text); }
  void Warning(int line, const std::string& text) {
    Note(line, false, "warning: " + text);
  }

  // The field of `column` in `row`, or nothing (an error) when the row is
  // too short for it.
  std::optional<std::string> Field(const CsvRow& row, const Columns& columns,
                                   std::string_view column) {
    // The column has to be in the header, as an absent one would leave an empty optional here.
    // ReadBankCsv makes sure of that before it calls a Read method.
    const std::size_t place = *columns.Place(column);
    if (place >= row.fields.size()) {
      Error(row.line, "no field for column '" + std::string(column) + "'");
      return std::nullopt;
    }
    return row.fields[place];
  }

  // The record of a channel with a frequency, or nothing after errors.
  std::optional<common::BankRecord> Channel(int line,
                                            const std::string& frequency_text,
                                            const common::ChannelCells& cells,
                                            const char* modes) {
    const std::optional<char> mode = cells.mode_letter;
    const std::string& mode_text = cells.mode;
    const std::string& description = cells.description;
    const Frequency frequency = ParseMegahertz(frequency_text);
    // Problems are noted without returning, so that a bad frequency and a bad mode in one row are
    // both reported.
    bool good = true;
    if (frequency.problem == Frequency::Problem::kNotANumber) {
      Error(line, "frequency " + common::MessageField(frequency_text) +
                      " is not a number of MHz");
      good = false;
    } else if (frequency.problem == Frequency::Problem::kOutOfRange) {
      Error(line, "frequency " + NumberText(frequency_text) +
                      " MHz is outside the receiver's range of 0.1 to 2036 "
                      "MHz");
      good = false;
    }
    if (!mode) {
      Error(line, Trimmed(mode_text).empty()
                      ? std::string("no mode (") + modes + ")"
                      : "unknown mode " +
                            common::MessageField(Trimmed(mode_text)) + " (" +
                            modes + ")");
      good = false;
    }
    // Done even after an error, to give the description's warnings in the same pass. Lacking
    // characters or too long a text do not refuse the record, and both warnings show the text as
    // it is stored.
    const Description stored = BankDescription(description);
    if (stored.lacked) {
      Warning(line,
              "description " + common::MessageField(description) +
                  " has characters that code page 437 lacks; stored "
                  "as " +
                  common::MessageField(common::Cp437TextToUtf8(stored.cp437)));
    }
    if (stored.cut) {
      Warning(line,
              "description is longer than 25 characters; cut to " +
                  common::MessageField(common::Cp437TextToUtf8(stored.cp437)));
    }
    // Past this point `mode` holds a letter and the frequency has neither of the problems above.
    if (!good) return std::nullopt;
    return common::ChannelRecord(frequency.units, *mode, stored.cp437);
  }

  // An empty channel for a row whose frequency is empty or zero (with a
  // warning when the row names a mode or a description all the same);
  // nothing for a row with another frequency.
  std::optional<common::BankRecord> EmptyChannel(int line,
                                                 const std::string& frequency,
                                                 bool names_more) {
    // A blank or zero frequency gives an empty channel, and anything else gives nothing, which
    // sends Record on to Channel. So "0.00000" is settled here, while "abc" is passed on and
    // reported there.
    const bool none = Trimmed(frequency).empty();
    if (!none && !IsZeroFrequency(frequency)) return std::nullopt;
    if (names_more) {
      Warning(line, (none ? std::string("no frequency")
                          : "frequency " + NumberText(frequency)) +
                        kEmptyRowNote);
    }
    return common::EmptyChannelRecord();
  }

  // The record of a row: an empty channel (EmptyChannel) or one with a
  // frequency (Channel), or nothing after errors.
  std::optional<common::BankRecord> Record(int line,
                                           const std::string& frequency,
                                           const common::ChannelCells& cells,
                                           const char* modes) {
    // Asked first, so that a row without a frequency is not blamed for a missing mode.
    if (auto empty = EmptyChannel(line, frequency,
                                  !Trimmed(cells.mode).empty() ||
                                      !Trimmed(cells.description).empty())) {
      return empty;
    }
    return Channel(line, frequency, cells, modes);
  }

  void ReadBankLayout(CsvReader& rows, const Columns& columns) {
    // Indexed by the channel number itself, so there are 101 places and place 0 stays unused. A
    // place holds the line that first gave the channel, or 0 for none.
    std::array<int, common::kChannelsPerBank + 1> given_on{};
    bool any_of_bank = false;
    for (CsvRow row; rows.Next(row);) {
      if (IsBlankRow(row)) continue;
      const auto bank_text = Field(row, columns, "bank");
      if (!bank_text) continue;
      const std::optional<int> bank =
          WholeNumber(*bank_text, 1, common::kBanks);
      if (!bank) {
        Error(row.line,
              "bank " + common::MessageField(*bank_text) + " is not 1 to 16");
        continue;
      }
      // Rows of other banks are only counted. Their remaining fields are not looked at, so a
      // mistake there gives no error for this bank.
      if (*bank != bank_) {
        ++reading_.other_bank_rows;
        continue;
      }
      // Set before the row is checked further: a bank whose rows are all wrong gets their errors,
      // but not "no row of bank".
      any_of_bank = true;
      // The four fields are fetched before the test, so a short row gets an error for each one it
      // lacks.
      const auto channel_text = Field(row, columns, "channel");
      const auto frequency = Field(row, columns, "frequency_mhz");
      const auto mode = Field(row, columns, "mode");
      const auto description = Field(row, columns, "description");
      if (!channel_text || !frequency || !mode || !description) continue;
      const std::optional<int> channel =
          WholeNumber(*channel_text, 1, common::kChannelsPerBank);
      if (!channel) {
        Error(row.line, "channel " + common::MessageField(*channel_text) +
                            " is not 1 to 100");
      } else if (given_on[*channel] != 0) {
        Error(row.line, "channel " + std::to_string(*channel) +
                            " given twice (also on line " +
                            std::to_string(given_on[*channel]) + ")");
      } else {
        // Claimed even if the record below turns out bad, so a second row for the channel is still
        // a repeat.
        given_on[*channel] = row.line;
      }
      // Runs even for a bad or repeated channel number, to report what else is wrong in the row.
      const std::optional<common::BankRecord> record =
          Record(row.line, *frequency,
                 common::BankCsvCells(*mode, *description), kBankModes);
      if (record && channel && given_on[*channel] == row.line) {
        reading_.channels.push_back({row.line, *channel, *record});
      }
    }
    if (!any_of_bank) {
      nothing_read_ = "no row of bank " + std::to_string(bank_);
    }
  }

  void ReadChannelList(CsvReader& rows, const Columns& columns) {
    int channel = 0;
    for (CsvRow row; rows.Next(row);) {
      if (IsBlankRow(row)) continue;
      // A channel gets its number from the position of its row, and a row with errors uses one up
      // too. Testing for exactly 101 gives this error once; later rows are still checked but not
      // kept.
      if (++channel == common::kChannelsPerBank + 1) {
        Error(row.line, "more than 100 channels for one bank");
      }
      const auto frequency = Field(row, columns, "Frequency");
      const auto name = Field(row, columns, "Name");
      const auto mode = Field(row, columns, "Mode");
      if (!frequency || !name || !mode) continue;
      // A blank frequency is an error here, unlike in the bank layout. A zero still goes on to
      // Record and gives an empty channel.
      if (Trimmed(*frequency).empty()) {
        Error(row.line, "no frequency");
        continue;
      }
      const std::optional<common::BankRecord> record =
          Record(row.line, *frequency, common::ChannelListCells(*mode, *name),
                 kChannelListModes);
      if (record && channel <= common::kChannelsPerBank) {
        reading_.channels.push_back({row.line, channel, *record});
      }
    }
    // Rows with errors have been counted too, so this is for a file with nothing but blank rows
    // after the header.
    if (channel == 0) nothing_read_ = "no channels after the header row";
  }

  // After the messages of the rows: a file that gave no channel to load.
  void ErrorIfNothingRead() {
    if (!nothing_read_.empty()) Error(1, nothing_read_);
  }

 private:
  // The first kShownMessages messages are kept, the rest only counted.
  void Note(int line, bool error, const std::string& text) {
    // The limit covers errors and warnings together, in the order found. Errors past it are
    // counted apart, or ErrorCount would miss them.
    if (reading_.messages.size() < kShownMessages) {
      reading_.messages.push_back(
          {line, error, file_name_ + ":" + std::to_string(line) + ": " + text});
    } else {
      ++reading_.unshown;
      if (error) ++reading_.unshown_errors;
    }
  }

  const std::string& file_name_;
  int bank_;
  CsvReading& reading_;
  std::string nothing_read_;
};

// The columns that ReadChannelList uses; a channel list may lack the others.
constexpr std::string_view kChannelListNeeds[] = {"Name", "Frequency", "Mode"};

}  // namespace

std::size_t CsvReading::ErrorCount() const {
  return unshown_errors +
         static_cast<std::size_t>(std::count_if(
             messages.begin(), messages.end(),
             [](const CsvMessage& message) { return message.error; }));
}

// A `layout` given by the caller is taken as it is, though its columns still have to be present;
// without one the header row decides.
CsvReading ReadBankCsv(std::string_view text, const std::string& file_name,
                       int bank, std::optional<CsvLayout> layout) {
  CsvReading reading;
  Reader reader(file_name, bank, reading);
  CsvReader csv(text);
  CsvRow header;
  if (!csv.Next(header)) {
    // Next gives false at the end of the text and at a problem alike, so problem() has to tell
    // them apart.
    if (csv.problem()) {
      reader.Error(csv.problem()->line, csv.problem()->message);
    } else {
      reader.Error(1, "no header row");
    }
    return reading;
  }
  const Columns columns(header);
  if (!layout) {
    // Tested first, so a header with both names is read as the bank layout.
    if (columns.Has("frequency_mhz")) {
      layout = CsvLayout::kBank;
    } else if (columns.Has("Frequency")) {
      layout = CsvLayout::kChannelList;
    } else {
      reader.Error(header.line, "the header row names neither the columns " +
                                    common::BankCsvHeader() +
                                    " nor those of a channel list "
                                    "(Location,Name,Frequency,...,Mode,...)");
    }
  }
  if (layout) {
    bool complete = true;
    // Notes an absent column and lets the loop go on, so that each one missing is named before the
    // rows are given up.
    const auto check = [&](std::string_view column) {
      if (!columns.Has(column)) {
        reader.Error(header.line, "no column '" + std::string(column) +
                                      "' in the header row");
        complete = false;
      }
    };
    if (*layout == CsvLayout::kBank) {
      std::for_each(common::kBankCsvColumns.begin(),
                    common::kBankCsvColumns.end(), check);
      if (complete) reader.ReadBankLayout(csv, columns);
    } else {
      std::for_each(std::begin(kChannelListNeeds), std::end(kChannelListNeeds),
                    check);
      if (complete) reader.ReadChannelList(csv, columns);
    }
  }
  // The rest of a file not read for its channels, for a problem in it.
  for (CsvRow row; csv.Next(row);) {
  }
  if (csv.problem()) reader.Error(csv.problem()->line, csv.problem()->message);
  // A problem of the CSV itself was noted last, whatever its line, so the messages are put in line
  // order. The sort is stable to keep those of one line as they were found.
  std::stable_sort(
      reading.messages.begin(), reading.messages.end(),
      [](const CsvMessage& a, const CsvMessage& b) { return a.line < b.line; });
  // Called after the sort, or its line number 1 would move it to the front. It is left out after a
  // CSV problem, which may have ended the rows early.
  if (!csv.problem()) reader.ErrorIfNothingRead();
  return reading;
}

}  // namespace bankload
