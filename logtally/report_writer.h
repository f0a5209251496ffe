// The report file (*.OUT): one fixed-column line per reported entry.
//
// Plain text in the PC character set, every line ending in CR LF, nothing
// after the last line end.  Line 1 is the 70-character header:
//
//   "Frequency" 5 blanks " Hits " " Sql" 4 blanks
//   "Mode          Description             Date"
//
// (Hits in columns 16-19, Sql 22-24, Mode 29, Description 43, Date 67).
// Then one 72-character data line per reported entry, in record order:
//
//   column  1      a blank, only when the Frequency field ends in a blank
//   2-11 (1-10)    the 10-byte Frequency field as stored
//   16-18 (-21)    the hit count as number text, blanks in front to at
//                  least 3 characters
//   23-24          the 2-byte Squelch field
//   29-31          the mode name: "NFM", " AM", "WFM", " CW", "LSB", "USB"
//                  for N, A, W, C, L, U; another letter followed by two
//                  blanks (three blanks for a control byte)
//   34-58          the 25-byte Description field
//   65-72          the 8-byte Date field
//
// So the decimal point of a usual frequency text stands in column 5, which
// is how a reader tells a data line from the header.
//
// An entry is passed over unseen when its Frequency field holds a capital
// "N", three blanks in a row or a zero byte.  Otherwise it is excluded when
// the exclusion list is in use and matches it, and thrown away (handed to
// the exclusion list) when it has fewer hits than a minimum above 0 or a
// squelch below a minimum above 0; thrown away wins over excluded.
#ifndef LOGTALLY_REPORT_WRITER_H_
#define LOGTALLY_REPORT_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "common/text_file.h"
#include "logtally/exclusion_list.h"
#include "logtally/hit_table.h"

namespace logtally {

inline constexpr int kHitsColumn = 16;
inline constexpr int kSquelchColumn = 23;
inline constexpr int kModeColumn = 29;
inline constexpr int kDescriptionColumn = 34;
inline constexpr int kDateColumn = 65;
inline constexpr std::size_t kMinHitsTextLength = 3;

struct ReportFilter {
  bool use_exclusions = false;
  int16_t min_hits = 0;
  int16_t min_squelch = 0;
  bool add_thrown_away = false;
};

enum class Verdict { kReport, kExcluded, kThrownAway };

// The three-character mode name for a mode letter.
std::string ModeName(std::string_view letter);

// The verdict for the entry now in the table's record buffer.
Verdict JudgeEntry(const HitTable& table, const ReportFilter& filter,
                   const ExclusionList& exclusions);

// True when the field can never be a report entry ("N", three blanks in a
// row, a zero byte).
bool IsPassedOver(std::string_view frequency_field);

// WriteReport: the header, then records 2 to RecordCount; ends by closing
// every open file.  Returns the number of data lines written.
int16_t WriteReport(common::TextFile& report, HitTable& table,
                    const ReportFilter& filter, ExclusionList& exclusions);

}  // namespace logtally

#endif  // LOGTALLY_REPORT_WRITER_H_
