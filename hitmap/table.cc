/*
 * Lays out the figures of a tally as text: the figures line, a heading, then a row per channel
 * shown. Both tables use the same heading and channel row helpers, the station table putting a
 * column in front. The day-start hour comes from the filter of the tally the figures point to, and
 * heading and strips must share it, or the hour labels would stand over the wrong columns.
 */
#include "hitmap/table.h"

#include <algorithm>
#include <cstdio>

#include "base/code_page.h"
#include "base/text_utils.h"
#include "formats/report_line.h"

namespace hitmap {
namespace {

constexpr std::size_t kDescriptionWidth = 15;
constexpr const char* kBlocks[kStripLevels] = {"▁", "▂", "▃", "▄",
                                               "▅", "▆", "▇", "█"};
// One character per level, lowest first, since HourStrip takes the one at level - 1.
constexpr char kRamp[] = ".:-=+*#@";

// Counts bytes, not characters, and returns wider text whole.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text
                             : text;
}

// Each byte as one character: its glyph, or outside UTF-8 '?' for a byte
// that is not printable ASCII.
std::string ShownBytes(std::string_view bytes, bool utf8) {
  return utf8 ? common::Cp437AsUtf8(bytes) : common::PrintableAscii(bytes);
}

// Cuts and counts the bytes before they are converted: each shows as one character but may take
// several bytes in UTF-8, so the padding must come from the length of the cut.
std::string DescriptionText(std::string_view bytes, bool utf8) {
  const std::string_view cut =
      common::TrimTrailing(bytes.substr(0, kDescriptionWidth));
  return ShownBytes(cut, utf8) +
         std::string(kDescriptionWidth - cut.size(), ' ');
}

std::string HeadingRow(int day_start) {
  std::string strip;
  for (int i = 0; i < kHoursPerDay; i += 6) {
    // Two digits, four blanks and the closing zero: six columns a label, so that each stands over
    // its own hour in the strip.
    char label[8];
    std::snprintf(label, sizeof label, "%02d    ", NightHour(i, day_start));
    strip += label;
  }
  return Padded("Frequency", 10) + " " + RightAligned("Hits", 7) + " " +
         "Nights" + " " + Padded("Last", 8) + " " + "Mode" + " " +
         Padded("Description", kDescriptionWidth) + " " +
         std::string(common::TrimTrailing(strip)) + "\n";
}

}  // namespace

int StripLevel(uint64_t count, uint64_t busiest) {
  if (count == 0 || busiest == 0) return 0;
  // Rounding up keeps a single hit visible: 1 of 1000 gives (8 + 999) / 1000 = 1, 500 of 1000
  // gives 4999 / 1000 = 4. A count above the busiest would give a level past the last glyph.
  return static_cast<int>((count * kStripLevels + busiest - 1) / busiest);
}

std::string HourStrip(const Channel& channel, int day_start, bool utf8) {
  const uint64_t busiest =
      *std::max_element(channel.hours.begin(), channel.hours.end());
  std::string strip;
  for (int i = 0; i < kHoursPerDay; ++i) {
    const int level =
        StripLevel(channel.hours[NightHour(i, day_start)], busiest);
    if (level == 0) {
      strip += ' ';
    } else if (utf8) {
      strip += kBlocks[level - 1];
    } else {
      strip += kRamp[level - 1];
    }
  }
  return strip;
}

namespace {

// The station column: as wide as the longest name, this at least.
constexpr std::size_t kStationWidth = 8;

std::string ChannelRow(const Channel& channel, int day_start, bool utf8) {
  // The widths match those in HeadingRow and must change with them. The last day is the calendar
  // day, not the night: a hit at 03:00 on 06/14 shows 06/14 though its night is 06/13.
  std::string row =
      ReportField(channel.frequency) + " " +
      RightAligned(std::to_string(channel.hits), 7) + " " +
      RightAligned(std::to_string(channel.nights.size()), 6) + " " +
      Padded(channel.timed() ? ListingDateText(channel.last / kSecondsPerDay)
                             : "-",
             8) +
      // A mode name is three characters.
      " " + ShownBytes(common::ModeName(channel.mode), utf8) + "  " +
      DescriptionText(channel.description, utf8) + " " +
      HourStrip(channel, day_start, utf8);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row + "\n";
}

}  // namespace

std::string FormatTable(const Figures& figures, bool utf8) {
  const int day_start = figures.tally->filter().day_start;
  std::string table = FiguresLine(figures) + "\n" + HeadingRow(day_start);
  for (const Channel* channel : figures.shown) {
    table += ChannelRow(*channel, day_start, utf8);
  }
  return table;
}

std::string FormatStationTable(const Figures& figures,
                               const std::vector<StationFigures>& stations,
                               bool utf8) {
  const int day_start = figures.tally->filter().day_start;
  std::size_t width = kStationWidth;
  for (const StationFigures& station : stations) {
    // Measured over all stations first, so that the heading and every row get the same column.
    width = std::max(width, station.name.size());
  }
  std::string table = FiguresLine(figures) + "\n" + Padded("Station", width) +
                      " " + HeadingRow(day_start);
  for (const StationFigures& station : stations) {
    const std::string lead =
        Padded(station.name.empty() ? "-" : station.name, width) + " ";
    for (const Channel* channel : station.figures.shown) {
      table += lead + ChannelRow(*channel, day_start, utf8);
    }
  }
  return table;
}

}  // namespace hitmap
