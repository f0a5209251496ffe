#include "banklist/csv.h"

#include "common/channel_text.h"
#include "common/csv_field.h"
#include "common/text_utils.h"

namespace banklist {
namespace {

using common::CsvField;

constexpr char kHeader[] = "bank,channel,frequency_mhz,mode,description";
constexpr char kRowEnd[] = "\r\n";

}  // namespace

std::string FormatCsv(const BankImage& image, std::optional<int> bank,
                      std::vector<std::string>& notes) {
  std::string csv = std::string(kHeader) + kRowEnd;
  for (int b = common::FirstBank(bank);
       b <= common::LastBank(bank, image.records.size()); ++b) {
    for (int c = 1; c <= common::kChannelsPerBank; ++c) {
      const common::BankRecord record =
          image.Record(common::RecordNumber(b, c));
      const bool empty = common::IsEmptyChannel(record);
      if (empty && !bank) continue;
      std::string row = std::to_string(b) + "," + std::to_string(c) + ",";
      if (!empty) {
        row +=
            common::FrequencyText(record.Frequency()) + "," +
            CsvField(common::TrimText(common::ModeText(record),
                                      common::kTrimLeft | common::kTrimRight)) +
            "," + CsvField(common::DescriptionText(record));
      } else {
        row += ",,";
      }
      csv += row + kRowEnd;
      const std::string unexpected = common::UnexpectedText(record);
      if (!unexpected.empty()) {
        notes.push_back(image.name + ": bank " + std::to_string(b) +
                        " channel " + std::to_string(c) + ": " + unexpected);
      }
    }
  }
  return csv;
}

}  // namespace banklist
