#include "common/report_line.h"

#include <algorithm>

#include "common/number_text.h"
#include "common/output_target.h"
#include "common/text_utils.h"

namespace common {
namespace {

constexpr std::string_view kHeaderLine =
    "Frequency      Hits  Sql    Mode          Description             Date"
    "\r\n";

// One line built in memory, its print column counted as a text file counts
// it (bytes of code 32 or more since the last CR), so that the line reads
// as if its items were printed straight into the report: each text as it
// is, and a move to a column that the line has already passed starts a new
// line (CR LF) and moves there on it.
class LineText {
 public:
  LineText() { text_.reserve(kUsualLength); }

  void Append(std::string_view bytes) {
    column_ = FileColumnAfter(column_, bytes);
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

struct ModeRow {
  char letter;
  std::string_view name;
  // Another text a reader takes for the letter; empty for none.
  std::string_view also_read;
};
constexpr ModeRow kModes[] = {{'N', "NFM", ""}, {'A', " AM", "AM "},
                              {'W', "WFM", ""}, {'C', " CW", "CW "},
                              {'L', "LSB", ""}, {'U', "USB", ""}};

}  // namespace

std::string ReportHeaderLine() { return std::string(kHeaderLine); }

std::string ReportDataLine(const ReportEntry& entry) {
  LineText line;
  if (!entry.frequency.empty() && entry.frequency.back() == ' ') {
    line.Append(" ");
  }
  line.Append(entry.frequency);
  std::string hits;
  AppendNumberText(hits, entry.hits);
  if (hits.size() < kReportMinHitsTextLength) {
    hits.insert(0, kReportMinHitsTextLength - hits.size(), ' ');
  }
  line.MoveToColumn(kReportHitsColumn);
  line.Append(hits);
  line.MoveToColumn(kReportSquelchColumn);
  line.Append(entry.squelch);
  line.MoveToColumn(kReportModeColumn);
  line.Append(ModeName(entry.mode));
  line.MoveToColumn(kReportDescriptionColumn);
  line.Append(entry.description);
  line.MoveToColumn(kReportDateColumn);
  line.Append(entry.date);
  line.EndLine();
  return std::move(line.text());
}

bool IsEntryLine(std::string_view line) {
  if (line.size() >= kEntryMarkColumn &&
      line[kEntryMarkColumn - 1] == kEntryMark) {
    return true;
  }
  const std::string number = TrimText(
      EntryColumns(line, kEntryFrequencyColumns), kTrimLeft | kTrimRight);
  const auto points = std::count(number.begin(), number.end(), kEntryMark);
  const auto digits = std::count_if(number.begin(), number.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  return points == 1 && digits > 0 &&
         static_cast<std::size_t>(points + digits) == number.size();
}

std::string_view EntryColumns(std::string_view line, ColumnRange columns) {
  return ColumnText(line, columns.first, columns.last);
}

std::string ModeName(std::string_view letter) {
  for (const ModeRow& row : kModes) {
    if (letter.size() == 1 && letter[0] == row.letter) {
      return std::string(row.name);
    }
  }
  // A letter the table does not know keeps its place, so that the line
  // keeps its layout and a reader of the report still sees the letter.
  if (letter.empty() || static_cast<unsigned char>(letter[0]) < ' ') {
    return "   ";
  }
  return std::string(letter.substr(0, 1)) + "  ";
}

std::string ModeLetter(std::string_view mode_text) {
  for (const ModeRow& row : kModes) {
    if (mode_text == row.name ||
        (!row.also_read.empty() && mode_text == row.also_read)) {
      return std::string(1, row.letter);
    }
  }
  if (mode_text.empty()) return " ";
  return std::string(mode_text.substr(0, 1));
}

}  // namespace common
