/*
 * Turns the hit table into the report: a header, then a line for each entry that passes the
 * filter, in record order. WriteReport reads the records, skips those without a frequency text and
 * lets JudgeEntry decide on the rest. The exclusion list is both read and extended in this one
 * pass, so the order of the records can change the result.
 */
#include "logtally/report_writer.h"

#include "base/number_text.h"
#include "base/text_utils.h"
#include "formats/export_line.h"
#include "formats/report_line.h"

namespace logtally {
namespace {

// An entry's stored fields stand in its report line as they are.
static_assert(kFrequencyWidth == common::kReportFrequencyWidth &&
              kSquelchWidth == common::kReportSquelchWidth &&
              kDescriptionWidth == common::kReportDescriptionWidth &&
              kDateWidth == common::kReportDateWidth);

}  // namespace

std::string ReportDataLine(const HitRecord& entry) {
  return common::ReportDataLine({.frequency = entry.frequency,
                                 .hits = entry.hits,
                                 .squelch = entry.squelch,
                                 .mode = entry.mode,
                                 .description = entry.description,
                                 .date = entry.date});
}

// Later checks overwrite the verdict of earlier ones: a listed entry with 1 hit and a minimum of 2
// ends as kThrownAway.
Verdict JudgeEntry(const HitRecord& entry, const ReportFilter& filter,
                   const ExclusionList& exclusions) {
  Verdict verdict = Verdict::kReport;
  if (filter.use_exclusions && exclusions.IsExcluded(entry.frequency)) {
    verdict = Verdict::kExcluded;
  }
  if (filter.min_hits > 0 && entry.hits < filter.min_hits) {
    verdict = Verdict::kThrownAway;
  }
  // A blank squelch reads as 0 and so falls below any minimum above 0.
  if (filter.min_squelch > 0 && common::ParseNumber(common::TrimText(
                                    entry.squelch)) < filter.min_squelch) {
    verdict = Verdict::kThrownAway;
  }
  return verdict;
}

int16_t WriteReport(common::TextFile& report, HitTable& table,
                    const ReportFilter& filter, ExclusionList& exclusions) {
  int16_t report_line_count = 0;
  report.WriteBytes(common::kReportHeaderLine);
  HitRecord entry;
  // The 32-bit counter can step past 32767, which a 16-bit one could not.
  for (int32_t r = 2; r <= table.record_count(); ++r) {
    table.ReadHitRecord(static_cast<int16_t>(r), entry);
    if (!common::HoldsFrequencyText(entry.frequency)) continue;
    const Verdict verdict = JudgeEntry(entry, filter, exclusions);
    if (verdict == Verdict::kThrownAway && filter.add_thrown_away) {
      // Takes effect at once: after 145.5 is added, a later 145.52500 is excluded if the list is
      // in use.
      exclusions.AddThrownAwayFrequency(entry.frequency);
    } else if (verdict == Verdict::kReport) {
      report.WriteBytes(ReportDataLine(entry));
      report_line_count = common::Wrap16(report_line_count + 1);
    }
  }
  return report_line_count;
}

}  // namespace logtally
