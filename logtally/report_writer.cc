#include "logtally/report_writer.h"

#include "common/number_text.h"
#include "common/open_files.h"
#include "common/output_target.h"
#include "common/text_utils.h"

namespace logtally {
namespace {

using common::AfterItem;

struct ModeNameRow {
  char letter;
  const char* name;
};
constexpr ModeNameRow kModeNames[] = {{'N', "NFM"}, {'A', " AM"}, {'W', "WFM"},
                                      {'C', " CW"}, {'L', "LSB"}, {'U', "USB"}};

void WriteHeader(common::TextFile& report) {
  common::PrintText(report, "Frequency", AfterItem::kNextZone);
  common::PrintText(report, " Hits ", AfterItem::kStay);
  common::PrintText(report, " Sql", AfterItem::kNextZone);
  common::PrintText(report, "Mode          Description             Date",
                    AfterItem::kEndLine);
}

void WriteDataLine(common::TextFile& report, const HitTable& table) {
  const std::string_view frequency = table.Frequency();
  if (frequency.back() == ' ') {
    common::PrintText(report, " ", AfterItem::kStay);
  }
  common::PrintText(report, frequency, AfterItem::kStay);
  std::string hits = common::NumberText(table.Hits());
  if (hits.size() < kMinHitsTextLength) {
    hits.insert(0, kMinHitsTextLength - hits.size(), ' ');
  }
  common::MoveToColumn(report, kHitsColumn);
  common::PrintText(report, hits, AfterItem::kStay);
  common::MoveToColumn(report, kSquelchColumn);
  common::PrintText(report, table.Squelch(), AfterItem::kStay);
  common::MoveToColumn(report, kModeColumn);
  common::PrintText(report, ModeName(table.Mode()), AfterItem::kStay);
  common::MoveToColumn(report, kDescriptionColumn);
  common::PrintText(report, table.Description(), AfterItem::kStay);
  common::MoveToColumn(report, kDateColumn);
  common::PrintText(report, table.Date(), AfterItem::kEndLine);
}

}  // namespace

std::string ModeName(std::string_view letter) {
  for (const ModeNameRow& row : kModeNames) {
    if (letter.size() == 1 && letter[0] == row.letter) return row.name;
  }
  // A letter the table does not know keeps its place, so that the line
  // keeps its layout and a reader of the report still sees the letter.
  if (letter.empty() || static_cast<unsigned char>(letter[0]) < ' ') {
    return "   ";
  }
  return std::string(letter.substr(0, 1)) + "  ";
}

bool IsPassedOver(std::string_view frequency_field) {
  return frequency_field.find('N') != std::string_view::npos ||
         frequency_field.find("   ") != std::string_view::npos ||
         frequency_field.find('\0') != std::string_view::npos;
}

Verdict JudgeEntry(const HitTable& table, const ReportFilter& filter,
                   const ExclusionList& exclusions) {
  Verdict verdict = Verdict::kReport;
  if (filter.use_exclusions && exclusions.IsExcluded(table.Frequency())) {
    verdict = Verdict::kExcluded;
  }
  if (filter.min_hits > 0 && table.Hits() < filter.min_hits) {
    verdict = Verdict::kThrownAway;
  }
  if (filter.min_squelch > 0) {
    const std::string squelch = common::TrimText(
        table.Squelch(), common::kTrimLeft | common::kTrimRight);
    if (common::ParseNumber(squelch) < filter.min_squelch) {
      verdict = Verdict::kThrownAway;
    }
  }
  return verdict;
}

int16_t WriteReport(common::TextFile& report, HitTable& table,
                    const ReportFilter& filter, ExclusionList& exclusions) {
  int16_t report_line_count = 0;
  WriteHeader(report);
  for (int32_t r = 2; r <= table.record_count(); ++r) {
    table.ReadRecord(static_cast<int16_t>(r));
    if (IsPassedOver(table.Frequency())) continue;
    switch (JudgeEntry(table, filter, exclusions)) {
      case Verdict::kExcluded:
        break;
      case Verdict::kThrownAway:
        if (filter.add_thrown_away) {
          exclusions.AddThrownAwayFrequency(table.Frequency());
        }
        break;
      case Verdict::kReport:
        WriteDataLine(report, table);
        report_line_count = common::Wrap16(report_line_count + 1);
        break;
    }
  }
  common::CloseAllFiles();
  return report_line_count;
}

}  // namespace logtally
