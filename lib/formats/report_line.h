// The report file (*.OUT): what logtally writes and chanload reads back.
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
//   29-31          the mode name (the table below); another letter followed
//                  by two blanks, three blanks for a control byte
//   34-58          the 25-byte Description field
//   65-72          the 8-byte Date field
//
// The decimal point of a frequency text of 100 to 9,999 MHz with five
// decimals stands in column 5; one below 100 MHz, or with fewer decimals,
// has it further left or right.  A reader takes as an entry line one whose
// 5th character is "." (whatever else it holds), and one whose columns
// 1-10 hold, between blanks, a number with a decimal point: digits and one
// ".", at least one digit ("27.18500", "0.5000000", "1240.5000").  The
// header and blank lines are neither.  From an entry line it takes columns
// 1-10 as the frequency text, 29-31 as the mode text and 33-57 as the
// description (the blank in front of the description and its first 24
// bytes).
//
// Mode letters and names:
//
//   letter  N    A      W    C      L    U
//   name    NFM  " AM"  WFM  " CW"  LSB  USB
//
// A reader also takes "AM " and "CW " for A and C.
#ifndef FORMATS_REPORT_LINE_H_
#define FORMATS_REPORT_LINE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_utils.h"

namespace common {

// The widths of a data line's fields as its writers make them: the
// frequency, squelch, description and date texts stand at these many bytes.
inline constexpr std::size_t kReportFrequencyWidth = 10;
inline constexpr std::size_t kReportSquelchWidth = 2;
inline constexpr std::size_t kReportDescriptionWidth = 25;
inline constexpr std::size_t kReportDateWidth = 8;

// Columns of a data line as the writer fills them (counted from 1).
inline constexpr int kReportHitsColumn = 16;
inline constexpr int kReportSquelchColumn = 23;
inline constexpr int kReportModeColumn = 29;
inline constexpr int kReportDescriptionColumn = 34;
inline constexpr int kReportDateColumn = 65;
inline constexpr int kReportMinHitsTextLength = 3;
// The largest hit count the Hits column holds with a blank in front of the
// squelch: " 99999" fills columns 16-21.
inline constexpr int kReportMaxHits = 99999;

// What a reader of the report takes from an entry line.
inline constexpr std::size_t kEntryMarkColumn = 5;
inline constexpr char kEntryMark = '.';
inline constexpr ColumnRange kEntryFrequencyColumns{1, 10};
inline constexpr ColumnRange kEntryModeColumns{29, 31};
inline constexpr ColumnRange kEntryDescriptionColumns{33, 57};

// The header line, its CR LF included.
inline constexpr std::string_view kReportHeaderLine =
    "Frequency      Hits  Sql    Mode          Description             Date"
    "\r\n";

// The fields of one data line as the writer takes them: each text as it is
// to stand (at the widths above), the mode as its letter.
struct ReportEntry {
  std::string_view frequency;
  int64_t hits = 0;
  std::string_view squelch;
  std::string_view mode;
  std::string_view description;
  std::string_view date;
};

// The data line of an entry, its CR LF included.  A field that holds a CR
// or runs past the next field's column moves on as the writer's print
// position does: to the column on a new line.
std::string ReportDataLine(const ReportEntry& entry);

// True for an entry line: the entry mark in its 5th column, or a number
// with a decimal point in its frequency columns (see above).
bool IsEntryLine(std::string_view line);

// The three-character mode name for a mode letter.
std::string ModeName(std::string_view letter);

// The mode letter for the text of columns 29-31: a name of the table (or
// "AM ", "CW ") gives its letter; any other text its first character, a
// blank for an empty text.
char ModeLetter(std::string_view mode_text);

}  // namespace common

#endif  // FORMATS_REPORT_LINE_H_
