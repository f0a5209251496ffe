/*
 * Translates between stored channel data and the cells of the two CSV layouts. The bank layout
 * takes its mode names from ModeName, the channel list from a table of its own. Both cell readers
 * work alike: CsvCellText on each cell, then a lookup of the trimmed mode name. An unknown name
 * leaves the letter unset instead of failing, with the cell's text kept beside it.
 */
#include "formats/channel_csv.h"

#include "base/code_page.h"
#include "base/text_utils.h"
#include "formats/csv.h"
#include "formats/report_line.h"

namespace common {
namespace {

// The mode letters that have a name, in the order of the report's table.
constexpr std::string_view kNamedLetters = "NAWCLU";

struct ChannelListMode {
  std::string_view name;
  char letter;
};
// The names written first, then the ones also read.
constexpr ChannelListMode kChannelListModes[] = {
    {"WFM", 'W'}, {"FM", 'N'},  {"AM", 'A'},  {"USB", 'U'}, {"LSB", 'L'},
    {"CW", 'C'},  {"NFM", 'N'}, {"NAM", 'A'}, {"CWR", 'C'}};

// The names of `columns`, each through `name`, comma-separated.
template <typename Columns, typename Name>
std::string HeaderOf(const Columns& columns, Name name) {
  std::string header;
  for (const auto& column : columns) {
    // Text gathered so far marks every column but the first; this relies on the first column's
    // name not being empty.
    if (!header.empty()) header += ',';
    header += name(column);
  }
  return header;
}

}  // namespace

std::string BankCsvHeader() {
  return HeaderOf(kBankCsvColumns, [](std::string_view name) { return name; });
}

std::string ChannelListCsvHeader() {
  return HeaderOf(kChannelListColumns,
                  [](const ChannelListColumn& column) { return column.name; });
}

std::string CsvDescription(std::string_view stored) {
  // For an empty or all-blank text find_last_not_of returns npos, and npos + 1 wraps to 0, so the
  // result is empty. Leading blanks stay.
  return Cp437ToGlyphText(stored.substr(0, stored.find_last_not_of(' ') + 1));
}

std::optional<char> BankCsvModeLetter(std::string_view name) {
  for (const char letter : kNamedLetters) {
    // A view of one character, because a lone char has no terminator to end a C string.
    const std::string shown(TrimText(ModeName(std::string_view(&letter, 1))));
    if (SameIgnoringCase(name, shown)) return letter;
  }
  return std::nullopt;
}

ChannelCells BankCsvCells(std::string_view mode, std::string_view description) {
  ChannelCells cells{.mode = std::string(CsvCellText(mode)),
                     .description = std::string(CsvCellText(description)),
                     .mode_letter = std::nullopt};
  // Only the lookup sees the trimmed name; the cell keeps its blanks.
  cells.mode_letter = BankCsvModeLetter(TrimText(cells.mode));
  return cells;
}

ChannelCells ChannelListCells(std::string_view mode, std::string_view name) {
  ChannelCells cells{.mode = std::string(CsvCellText(mode)),
                     .description = std::string(CsvCellText(name)),
                     .mode_letter = std::nullopt};
  // Unlike the bank layout's lookup this one goes by the table above, where FM gives N.
  cells.mode_letter = ChannelListModeLetter(TrimText(cells.mode));
  return cells;
}

std::optional<std::string_view> ChannelListModeName(char letter) {
  for (const ChannelListMode& mode : kChannelListModes) {
    // The first match wins, so the table's order matters: N gives FM, not NFM, and A gives AM, not
    // NAM.
    if (mode.letter == letter) return mode.name;
  }
  return std::nullopt;
}

std::optional<char> ChannelListModeLetter(std::string_view name) {
  for (const ChannelListMode& mode : kChannelListModes) {
    if (SameIgnoringCase(name, mode.name)) return mode.letter;
  }
  return std::nullopt;
}

}  // namespace common
