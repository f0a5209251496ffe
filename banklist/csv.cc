/*
 * Turns the channels of a bank image into CSV text, in the bank layout or the channel-list layout.
 * Both formatters walk the image with common::ForEachChannel, append a row for each channel shown
 * and pass the same record to NoteUnexpected, which adds to the caller's notes. Text cells go
 * through CsvTextField with the caller's `safe`, while numbers are written bare.
 */
#include "banklist/csv.h"

#include "base/text_utils.h"
#include "formats/channel_csv.h"
#include "formats/channel_text.h"
#include "formats/csv.h"

namespace banklist {
namespace {

using common::CsvTextField;

constexpr char kRowEnd[] = "\r\n";

void NoteUnexpected(const BankImage& image, int bank, int channel,
                    const common::BankRecord& record,
                    std::vector<std::string>& notes) {
  const std::string unexpected = common::UnexpectedText(record);
  if (!unexpected.empty()) {
    notes.push_back(image.name + ": bank " + std::to_string(bank) +
                    " channel " + std::to_string(channel) + ": " + unexpected);
  }
}

std::string TrimmedModeText(const common::BankRecord& record) {
  return std::string(common::TrimText(common::ModeText(record)));
}

std::string DescriptionField(const common::BankRecord& record, bool safe) {
  return CsvTextField(
      common::CsvDescription(
          record.Field(common::kDescriptionOffset, common::kDescriptionWidth)),
      safe);
}

}  // namespace

std::string FormatCsv(const BankImage& image, std::optional<int> bank,
                      std::vector<std::string>& notes, bool safe) {
  std::string csv = common::BankCsvHeader() + kRowEnd;
  common::ForEachChannel(
      image, bank, [&](int b, int c, const common::BankRecord& record) {
        const bool empty = common::IsEmptyChannel(record);
        // With no bank chosen, an empty channel leaves no row, and its odd bytes leave no note
        // either.
        if (empty && !bank) return;
        std::string row = std::to_string(b) + "," + std::to_string(c) + ",";
        if (!empty) {
          row += common::FrequencyText(record.Frequency()) + "," +
                 CsvTextField(TrimmedModeText(record), safe) + "," +
                 DescriptionField(record, safe);
        } else {
          // Two commas after the one that follows the channel number leave three empty fields:
          // "3,1,,," has the five columns of the header.
          row += ",,";
        }
        csv += row + kRowEnd;
        NoteUnexpected(image, b, c, record, notes);
      });
  return csv;
}

std::string FormatChannelListCsv(const BankImage& image,
                                 std::optional<int> bank,
                                 std::vector<std::string>& notes, bool safe) {
  std::string csv = common::ChannelListCsvHeader() + kRowEnd;
  // Counts the rows written, not the channel numbers, and runs on from bank to bank.
  int location = 0;
  common::ForEachChannel(
      image, bank, [&](int b, int c, const common::BankRecord& record) {
        if (common::IsEmptyChannel(record)) return;
        const std::optional<std::string_view> mode =
            common::ChannelListModeName(record.Mode());
        std::string row;
        for (const common::ChannelListColumn& column :
             common::kChannelListColumns) {
          // A column not named below keeps its neutral text, so the row is as wide as the table of
          // columns.
          std::string field(column.neutral);
          if (column.name == "Location") {
            field = std::to_string(++location);
          } else if (column.name == "Name") {
            field = DescriptionField(record, safe);
          } else if (column.name == "Frequency") {
            // Six decimals: 16247501 is "162.475010".
            field = common::FrequencyText(record.Frequency()) + "0";
          } else if (column.name == "Mode") {
            // A mode without a channel-list name falls back on its own text, as "Q" does.
            field = CsvTextField(
                mode ? std::string(*mode) : TrimmedModeText(record), safe);
          }
          // Compares addresses, which works because `column` is a reference into the array; a copy
          // would never match the first column, and the row would start with a comma.
          if (&column != &common::kChannelListColumns.front()) row += ',';
          row += field;
        }
        csv += row + kRowEnd;
        NoteUnexpected(image, b, c, record, notes);
      });
  return csv;
}

}  // namespace banklist
