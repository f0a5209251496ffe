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
// as if its items were printed straight into the report: each text as it
// is, and a move to a column that the line has already passed starts a new
// line (CR LF) and moves there on it.
class LineText {
 public:
  LineText() { text_.reserve(kUsualLength); }

  void Append(std::string_view bytes) {
    column_ = common::FileColumnAfter(column_, bytes);
    text_ += bytes;
  }
  // To `column` (from 1).
  void MoveToColumn(int column) {
    const int goal = column - 1;
    if (column_ > goal) {
      text_ += kLineEnd;
      column_ = 0;
    }
    text_.append(static_cast<std::size_t>(goal - column_), ' ');
    column_ = goal;
  }
  void EndLine() { text_ += kLineEnd; }
  std::string& text() { return text_; }

 private:
  static constexpr std::string_view kLineEnd = "\r\n";
  // A data line of fields without control bytes, its line end included.
  static constexpr std::size_t kUsualLength = 74;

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
    line.Append(" ");
  }
  line.Append(entry.frequency);
  std::string hits;
  common::AppendNumberText(hits, entry.hits);
  if (hits.size() < common::kReportMinHitsTextLength) {
    hits.insert(0, common::kReportMinHitsTextLength - hits.size(), ' ');
  }
  line.MoveToColumn(common::kReportHitsColumn);
  line.Append(hits);
  line.MoveToColumn(common::kReportSquelchColumn);
  line.Append(entry.squelch);
  line.MoveToColumn(common::kReportModeColumn);
  line.Append(common::ModeName(entry.mode));
  line.MoveToColumn(common::kReportDescriptionColumn);
  line.Append(entry.description);
  line.MoveToColumn(common::kReportDateColumn);
  line.Append(entry.date);
  line.EndLine();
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
