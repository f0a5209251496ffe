#include "formats/report_line.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/number_text.h"
#include "base/output_target.h"

namespace common {
namespace {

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

// The line is printed by the print rule of a text file
// (base/output_target.h), into memory.
std::string ReportDataLine(const ReportEntry& entry) {
  TextTarget line;
  if (!entry.frequency.empty() && entry.frequency.back() == ' ') {
    line.WriteBytes(" ");
  }
  line.WriteBytes(entry.frequency);
  char hits[24];
  std::snprintf(hits, sizeof hits, "%*s", kReportMinHitsTextLength,
                NumberText(entry.hits).c_str());
  const std::string mode = ModeName(entry.mode);
  const std::pair<int, std::string_view> items[] = {
      {kReportHitsColumn, hits},
      {kReportSquelchColumn, entry.squelch},
      {kReportModeColumn, mode},
      {kReportDescriptionColumn, entry.description},
      {kReportDateColumn, entry.date}};
  for (const auto& [column, text] : items) {
    MoveToColumn(line, column);
    line.WriteBytes(text);
  }
  line.WriteLineEnd();
  return std::move(line.text());
}

bool IsEntryLine(std::string_view line) {
  if (line.size() >= kEntryMarkColumn &&
      line[kEntryMarkColumn - 1] == kEntryMark) {
    return true;
  }
  const std::string_view number =
      TrimText(ColumnText(line, kEntryFrequencyColumns));
  const auto points = std::count(number.begin(), number.end(), kEntryMark);
  const auto digits = std::count_if(number.begin(), number.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  return points == 1 && digits > 0 &&
         static_cast<std::size_t>(points + digits) == number.size();
}

std::string ModeName(std::string_view letter) {
  for (const ModeRow& row : kModes) {
    if (letter == std::string_view(&row.letter, 1))
      return std::string(row.name);
  }
  // A letter the table does not know keeps its place, so that the line
  // keeps its layout and a reader of the report still sees the letter.
  if (letter.empty() || static_cast<unsigned char>(letter[0]) < ' ') {
    return "   ";
  }
  return std::string(letter.substr(0, 1)) + "  ";
}

char ModeLetter(std::string_view mode_text) {
  if (mode_text.empty()) return ' ';
  for (const ModeRow& row : kModes) {
    if (mode_text == row.name || mode_text == row.also_read) return row.letter;
  }
  return mode_text[0];
}

}  // namespace common
