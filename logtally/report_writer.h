// The report phase: the hit table's entries, judged by the filter, become
// the report file's lines (the format is in formats/report_line.h).
//
// An entry is passed over unseen when its Frequency field holds no
// frequency text (formats/export_line.h HoldsFrequencyText: its text is
// empty or holds a capital "N", a zero byte or three blanks in a row; the
// blanks that pad the field do not count).  Otherwise it is excluded when
// the exclusion list is in use and matches it, and thrown away (handed to
// the exclusion list) when it has fewer hits than a minimum above 0 or a
// squelch below a minimum above 0; thrown away wins over excluded.
#ifndef LOGTALLY_REPORT_WRITER_H_
#define LOGTALLY_REPORT_WRITER_H_

#include <cstdint>
#include <string>

#include "files/text_file.h"
#include "logtally/exclusion_list.h"
#include "logtally/hit_table.h"

namespace logtally {

struct ReportFilter {
  bool use_exclusions = false;
  int16_t min_hits = 0;
  int16_t min_squelch = 0;
  bool add_thrown_away = false;
};

enum class Verdict { kReport, kExcluded, kThrownAway };

// The verdict for an entry.
Verdict JudgeEntry(const HitRecord& entry, const ReportFilter& filter,
                   const ExclusionList& exclusions);

// The data line of an entry (stored fields), line end included.
std::string ReportDataLine(const HitRecord& entry);

// WriteReport: the header, then records 2 to RecordCount.  Returns the
// number of data lines written.
int16_t WriteReport(common::TextFile& report, HitTable& table,
                    const ReportFilter& filter, ExclusionList& exclusions);

}  // namespace logtally

#endif  // LOGTALLY_REPORT_WRITER_H_
