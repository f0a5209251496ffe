#include "logtally/report_writer.h"

#include "common/number_text.h"
#include "common/output_target.h"
#include "common/report_line.h"
#include "common/text_utils.h"

namespace logtally {
namespace {

using common::AfterItem;

// One line built in memory, its print column counted as a text file counts
// it (bytes of code 32 or more since the last CR), so that the line reads
// as if printed straight into the report.
class LineText : public common::OutputTarget {
 public:
  int PrintColumn() const override { return column_; }
  int LineWidth() const override { return 0; }
  void WriteBytes(std::string_view bytes) override {
    for (const char c : bytes) {
      if (c == '\r') {
        column_ = 0;
      } else if (static_cast<unsigned char>(c) >= ' ') {
        ++column_;
      }
    }
    text_ += bytes;
  }
  void WriteLineEnd() override { WriteBytes("\r\n"); }
  std::string& text() { return text_; }

 private:
  std::string text_;
  int column_ = 0;
};

void WriteHeader(common::TextFile& report) {
  common::PrintText(report, "Frequency", AfterItem::kNextZone);
  common::PrintText(report, " Hits ", AfterItem::kStay);
  common::PrintText(report, " Sql", AfterItem::kNextZone);
  common::PrintText(report, "Mode          Description             Date",
                    AfterItem::kEndLine);
}

}  // namespace

std::string ReportDataLine(const HitRecord& entry) {
  LineText line;
  if (!entry.frequency.empty() && entry.frequency.back() == ' ') {
    common::PrintText(line, " ", AfterItem::kStay);
  }
  common::PrintText(line, entry.frequency, AfterItem::kStay);
  std::string hits = common::NumberText(entry.hits);
  if (hits.size() < common::kReportMinHitsTextLength) {
    hits.insert(0, common::kReportMinHitsTextLength - hits.size(), ' ');
  }
  common::MoveToColumn(line, common::kReportHitsColumn);
  common::PrintText(line, hits, AfterItem::kStay);
  common::MoveToColumn(line, common::kReportSquelchColumn);
  common::PrintText(line, entry.squelch, AfterItem::kStay);
  common::MoveToColumn(line, common::kReportModeColumn);
  common::PrintText(line, common::ModeName(entry.mode), AfterItem::kStay);
  common::MoveToColumn(line, common::kReportDescriptionColumn);
  common::PrintText(line, entry.description, AfterItem::kStay);
  common::MoveToColumn(line, common::kReportDateColumn);
  common::PrintText(line, entry.date, AfterItem::kEndLine);
  return std::move(line.text());
}

bool IsPassedOver(std::string_view frequency_field) {
  return frequency_field.find('N') != std::string_view::npos ||
         frequency_field.find("   ") != std::string_view::npos ||
         frequency_field.find('\0') != std::string_view::npos;
}

Verdict JudgeEntry(const HitRecord& entry, const ReportFilter& filter,
                   const ExclusionList& exclusions) {
  Verdict verdict = Verdict::kReport;
  if (filter.use_exclusions && exclusions.IsExcluded(entry.frequency)) {
    verdict = Verdict::kExcluded;
  }
  if (filter.min_hits > 0 && entry.hits < filter.min_hits) {
    verdict = Verdict::kThrownAway;
  }
  if (filter.min_squelch > 0) {
    const std::string squelch =
        common::TrimText(entry.squelch, common::kTrimLeft | common::kTrimRight);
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
    const HitRecord entry = table.ReadHitRecord(static_cast<int16_t>(r));
    if (IsPassedOver(entry.frequency)) continue;
    switch (JudgeEntry(entry, filter, exclusions)) {
      case Verdict::kExcluded:
        break;
      case Verdict::kThrownAway:
        if (filter.add_thrown_away) {
          exclusions.AddThrownAwayFrequency(entry.frequency);
        }
        break;
      case Verdict::kReport:
        report.WriteBytes(ReportDataLine(entry));
        report_line_count = common::Wrap16(report_line_count + 1);
        break;
    }
  }
  return report_line_count;
}

}  // namespace logtally
