/*
 * Writes the channels as one HTML page with its styles inside: the summary line, a map by hour, a
 * map by night and a table of channels, or for stations a section with both maps for each and one
 * joint table at the end. The hour and night maps work out their own columns and heads, then pass
 * a counting function to a shared body builder, which shades the cells and hands back the matching
 * legend. Helpers that name channels and stations return plain text, and it is escaped where it
 * joins the markup.
 */
#include "hitmap/html_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/code_page.h"
#include "base/text_utils.h"
#include "formats/report_line.h"
#include "hitmap/table.h"

namespace hitmap {
namespace {

// Light to dark, their lightness falling step by step.
constexpr const char* kShadeColours[kShades] = {"#edf8b1", "#c7e9b4", "#a1dab4",
                                                "#7fcdbb", "#41b6c4", "#1d91c0",
                                                "#225ea8", "#0c2c84"};
// Nights shown with a label each; a longer span labels every seventh.
constexpr std::size_t kLabelEveryNight = 31;
// In a long map a label also spans this many columns, so the head cells still add up to the number
// of columns below.
constexpr std::size_t kLabelStep = 7;

// Below 600 px of width the descriptions go under the frequencies and the
// channel table turns into one block per channel; the maps scroll sideways
// inside their box, their channel names staying in view.
constexpr char kStyle[] =
    "body{font-family:sans-serif;margin:16px;color:#111;background:#fff}"
    ".wide{overflow-x:auto;max-width:100%}"
    "table.map{border-collapse:collapse;font-size:11px}"
    "table.map th{font-weight:normal;padding:0 4px;text-align:left;"
    "white-space:nowrap}"
    "table.map tbody th,table.map thead th:first-child{position:sticky;"
    "left:0;background:#fff}"
    "table.map th .f{display:inline-block;min-width:10ch;text-align:right;"
    "margin-right:6px}"
    "table.map td{width:18px;min-width:18px;height:14px;border:1px solid #ddd;"
    "padding:0}"
    "table.narrow td{width:5px;min-width:5px}"
    "table.map thead th{padding:0 1px;vertical-align:bottom}"
    "table.map thead th.v span{display:inline-block;writing-mode:vertical-rl;"
    "transform:rotate(180deg);padding:2px 0}"
    "table.map td.nd,.legend span.nd{background:repeating-linear-gradient("
    "135deg,#999 0 2px,#eee 2px 6px)}"
    ".legend{display:flex;flex-wrap:wrap;gap:4px 10px;margin:6px 0 18px;"
    "font-size:12px;align-items:center}"
    ".legend span.swatch{display:inline-block;width:18px;height:14px;"
    "border:1px solid #888;vertical-align:middle;margin-right:3px}"
    "table.channels{border-collapse:collapse;font-size:13px}"
    "table.channels th,table.channels td{border:1px solid #ccc;"
    "padding:2px 6px}"
    "table.channels td.n{text-align:right}"
    "@media (max-width:600px){body{margin:8px}h1{font-size:24px}"
    "h2{font-size:18px}"
    "table.map th .d{display:block;white-space:normal;max-width:11em;"
    "font-size:10px;color:#444}"
    "table.channels thead{display:none}"
    "table.channels,table.channels tbody,table.channels tr,"
    "table.channels td{display:block}"
    "table.channels tr{border:1px solid #ccc;margin:0 0 8px;padding:2px 0}"
    "table.channels td,table.channels td.n{border:0;padding:1px 6px;"
    "text-align:left}"
    "table.channels td::before{content:attr(data-label);display:inline-block;"
    "width:7.5em;color:#555}}";

std::string Plural(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " hit" : " hits");
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// Control bytes as the glyphs the table shows.
std::string Description(const Channel& channel) {
  // Leading blanks stay. The result is not yet escaped, so whoever puts it into markup must pass
  // it through HtmlEscaped.
  return common::Cp437AsUtf8(common::TrimTrailing(channel.description));
}

// "146.52000 MHz 2M CALLING" (the frequency alone without a description).
std::string ChannelName(const Channel& channel) {
  const std::string description = Description(channel);
  return MegahertzText(channel.frequency) + " MHz" +
         (description.empty() ? "" : " " + description);
}

std::string NightsHeard(const Channel& channel, std::size_t covered) {
  return std::to_string(channel.nights.size()) + " of " +
         std::to_string(covered);
}

// A map row's head: the frequency, the description beside it.
std::string RowHead(const Channel& channel, std::size_t covered) {
  const std::string description = Description(channel);
  // The title is put together as plain text and escaped once as a whole; the visible description
  // is escaped separately. Escaping the channel name beforehand as well would show entities such
  // as &amp; to the reader.
  return "<tr><th title=\"" +
         HtmlEscaped(ChannelName(channel) + ": " + Plural(channel.hits) +
                     ", heard on " + NightsHeard(channel, covered) +
                     " covered nights") +
         "\"><span class=\"f\">" + MegahertzText(channel.frequency) +
         "</span>" +
         (description.empty()
              ? ""
              : " <span class=\"d\">" + HtmlEscaped(description) + "</span>") +
         "</th>";
}

// A column of a map: what a cell's title names it by, and whether any
// listing covers it.
struct MapColumn {
  std::string label;  // "22:00-23:00", "night of Fri 06/14/91"
  // The hour map fills in only the label and keeps this default: its columns add up hits over many
  // nights, so it has no cells without data.
  bool data = true;   // false: no listing covers it
};

// `shade`: 1 to 8, unused for a count of 0.
std::string Cell(uint64_t count, int shade, const std::string& title) {
  std::string cell = "<td";
  // A count of 0 gets no background, and its shade must not be looked up: callers pass 0 for it,
  // which would index before the start of the colour table.
  if (count > 0) {
    cell += " style=\"background:";
    cell += kShadeColours[shade - 1];
    cell += "\"";
  }
  return cell + " data-hits=\"" + std::to_string(count) + "\" title=\"" +
         HtmlEscaped(title + ": " + Plural(count)) + "\"></td>";
}

std::string NoDataCell(const std::string& title) {
  // There is no data-hits attribute here, so a night without data cannot be read as a count of 0.
  return "<td class=\"nd\" title=\"" + HtmlEscaped(title + ": no data") +
         "\"></td>";
}

std::string NoDataLegend() {
  return " <span><span class=\"swatch nd\"></span>no data (no listing "
         "covers the night)</span>";
}

std::string SharedLegend(const std::vector<uint64_t>& bounds, uint64_t busiest,
                         bool no_data) {
  std::string legend =
      "<div class=\"legend\"><span><span class=\"swatch\" "
      "style=\"background:#fff\"></span>0</span>";
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    const uint64_t low = bounds[i];
    // A shade reaches up to one below the next bound, and the last one up to the busiest cell.
    // With bounds 1, 2, 4, 6, 10, 18, 32, 57 and a busiest cell of 100 the legend reads 1, 2-3,
    // 4-5, 6-9, 10-17, 18-31, 32-56, 57-100. Without hits there are no bounds, and only the swatch
    // for 0 is left.
    const uint64_t high = i + 1 < bounds.size() ? bounds[i + 1] - 1 : busiest;
    legend += "<span><span class=\"swatch\" style=\"background:";
    // The colour comes from ShadeOf, as it does for the cells, so legend and map agree even when
    // fewer than eight shades are in use.
    legend += kShadeColours[ShadeOf(low, bounds) - 1];
    legend += "\"></span>";
    legend += std::to_string(low);
    if (high > low) {
      legend += '-';
      legend += std::to_string(high);
    }
    legend += "</span>";
  }
  return legend + " <span>hits in a cell</span>" +
         (no_data ? NoDataLegend() : "") + "</div>\n";
}

std::string RowLegend(bool no_data) {
  std::string legend =
      "<div class=\"legend\"><span><span class=\"swatch\" "
      "style=\"background:#fff\"></span>0</span>";
  for (int shade = 1; shade <= kShades; ++shade) {
    legend += "<span><span class=\"swatch\" style=\"background:";
    legend += kShadeColours[shade - 1];
    // Whole-number division drops the fraction, so the steps read 12, 25, 37, 50, 62, 75, 87 and
    // 100%.
    legend += "\"></span>" + std::to_string(shade * 100 / kShades) + "%</span>";
  }
  return legend +
         " <span>hits in a cell, up to that share of its row's busiest "
         "cell</span>" +
         (no_data ? NoDataLegend() : "") + "</div>\n";
}

// The rows of a map against its columns; `count(channel, i)` gives the
// hits of the i-th column.
template <typename Count>
std::string MapBody(const std::vector<const Channel*>& rows,
                    const std::vector<MapColumn>& columns, MapScale scale,
                    std::size_t covered, const Count& count,
                    std::string& legend) {
  // The busiest cell of the whole map must be known before the first cell is shaded, so the counts
  // are gone through once in advance. `count` is called three times for a cell in all, and must
  // give the same answer each time and stay cheap.
  uint64_t busiest = 0;
  for (const Channel* channel : rows) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      busiest = std::max(busiest, count(*channel, i));
    }
  }
  const bool no_data =
      std::any_of(columns.begin(), columns.end(),
                  [](const MapColumn& column) { return !column.data; });
  const std::vector<uint64_t> shared = ShadeBounds(busiest);
  std::string body = "<tbody>\n";
  for (const Channel* channel : rows) {
    // On the row scale a cell is measured against its own row's busiest cell, so a quiet channel
    // shows its pattern as strongly as a busy one.
    uint64_t row_busiest = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      row_busiest = std::max(row_busiest, count(*channel, i));
    }
    const std::string name = ChannelName(*channel);
    body += RowHead(*channel, covered);
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::string title = name + ", " + columns[i].label;
      const uint64_t hits = count(*channel, i);
      const int shade = hits == 0 ? 0
                        : scale == MapScale::kRow
                            ? StripLevel(hits, row_busiest)
                            : ShadeOf(hits, shared);
      // Coverage comes before the count: in a column without data the cell is hatched whatever
      // `count` returned.
      body += columns[i].data ? Cell(hits, shade, title) : NoDataCell(title);
    }
    body += "</tr>\n";
  }
  // The legend goes back through a parameter because it belongs below the scrolling box, which the
  // end of the body closes. The caller has opened that box and the table, and appends the legend
  // after this text.
  legend = scale == MapScale::kRow ? RowLegend(no_data)
                                   : SharedLegend(shared, busiest, no_data);
  body += "</tbody></table></div>\n";
  return body;
}

// From the first to the last hour of the night that holds a hit.
// A map's heading, and the end of its table's id: "" on a page of no
// stations, "-1" for the first station's.
struct MapPlace {
  // On the station page the maps stand under the station's own h2, so they are given h3 there.
  const char* heading = "h2";
  std::string suffix;
  std::string Heading(const char* text) const {
    return std::string("<") + heading + ">" + text + "</" + heading + ">\n";
  }
};

std::string HourMap(const std::vector<const Channel*>& rows, int day_start,
                    MapScale scale, std::size_t covered,
                    const MapPlace& place = {}) {
  std::string map = place.Heading("Channels by hour of the night");
  // These start outside the range so that the first hit found replaces both; `last` still at -1
  // afterwards means that no row has a timed hit.
  int first = kHoursPerDay;
  int last = -1;
  for (int i = 0; i < kHoursPerDay; ++i) {
    // The hours are walked in night order, not clock order. With a night starting at 12 and hits
    // at 23:00 and 01:00, the positions are 11 and 13, and the columns run 23, 00, 01 instead of
    // spanning most of the day.
    const int hour = NightHour(i, day_start);
    for (const Channel* channel : rows) {
      if (channel->hours[hour] == 0) continue;
      first = std::min(first, i);
      last = i;
    }
  }
  if (last < 0) {
    return map +
           "<p>No hit of the channels shown has a readable date and "
           "time.</p>\n";
  }
  std::vector<MapColumn> columns;
  map += "<div class=\"wide\"><table class=\"map\" id=\"hours" + place.suffix +
         "\"><thead><tr><th>MHz</th>";
  for (int i = first; i <= last; ++i) {
    const int hour = NightHour(i, day_start);
    map += "<th>" + TwoDigits(hour) + "</th>";
    // The modulo makes the last hour of the clock read "23:00-00:00" and not end at 24.
    columns.push_back({TwoDigits(hour) + ":00-" +
                       TwoDigits((hour + 1) % kHoursPerDay) + ":00"});
  }
  map += "</tr></thead>";
  std::string legend;
  map += MapBody(
      rows, columns, scale, covered,
      [first, day_start](const Channel& channel, std::size_t i) {
        // The column index counts from the first hour shown, so `first` is added back before it is
        // turned into a clock hour.
        return channel.hours[NightHour(first + static_cast<int>(i), day_start)];
      },
      legend);
  map += legend;
  return map;
}

// A column of the night map: one night, or a run of nights in which no
// row has a hit, all covered or none.
struct NightSpan {
  Day first;
  Day last;
  bool data;
};

// The nights from the first to the last one covered: each night that holds
// a hit of `rows` a column of its own, and each run of nights between them
// one column, split where coverage starts or ends.  So there are at most
// twice as many columns as nights heard, plus one, plus two for each
// listing, however far apart the dates are.
std::vector<NightSpan> NightSpans(const std::vector<const Channel*>& rows,
                                  const std::vector<Day>& covered) {
  std::vector<Day> heard;
  for (const Channel* channel : rows) {
    for (const NightCount& count : channel->nights) {
      if (count.hits > 0) heard.push_back(count.night);
    }
  }
  // Several rows may be heard on the same night, so the list is sorted and duplicates go; the
  // binary search below needs the order.
  std::sort(heard.begin(), heard.end());
  heard.erase(std::unique(heard.begin(), heard.end()), heard.end());
  const auto is_covered = [&covered](Day night) {
    return std::binary_search(covered.begin(), covered.end(), night);
  };
  const auto is_heard = [&heard](Day night) {
    return std::binary_search(heard.begin(), heard.end(), night);
  };
  std::vector<NightSpan> spans;
  // `covered` must not be empty here; NightMap returns before the call when it is.
  const Day last = covered.back();
  // Say 06/14 to 06/20 are covered except 06/17, and hits fall on 06/14 and 06/20. The columns are
  // then 06/14, 06/15 to 06/16, 06/17 without data, 06/18 to 06/19, and 06/20: five for seven
  // nights. Only the rows on the map count as heard, so a night busy on other channels can vanish
  // into a run.
  for (Day night = covered.front(); night <= last;) {
    NightSpan span{night, night, is_covered(night)};
    if (!is_heard(night)) {
      // A run grows while the next night is also unheard and has the same coverage as its first.
      // The check against `last` keeps it inside the covered range.
      while (span.last < last && !is_heard(span.last + 1) &&
             is_covered(span.last + 1) == span.data) {
        ++span.last;
      }
    }
    spans.push_back(span);
    // Going on from the end of the span leaves neither gaps nor overlaps between columns.
    night = span.last + 1;
  }
  return spans;
}

// "Sat 06/15/91", or "Sat 06/15/91 to Thu 06/20/91" for a run.
std::string SpanName(const NightSpan& span) {
  std::string name =
      WeekdayText(span.first) + " " + ListingDateText(span.first);
  if (span.last != span.first) {
    name += " to " + WeekdayText(span.last) + " " + ListingDateText(span.last);
  }
  return name;
}

std::string NightMap(const std::vector<const Channel*>& rows,
                     const std::vector<Day>& covered, MapScale scale,
                     const MapPlace& place = {}) {
  std::string map = place.Heading("Channels by night");
  if (covered.empty())
    return map + "<p>No hit has a readable date and time.</p>\n";
  const std::vector<NightSpan> spans = NightSpans(rows, covered);
  // The limit applies to columns, not nights, so a span of many months with few nights heard can
  // still have a label on every column.
  const bool every = spans.size() <= kLabelEveryNight;
  std::vector<MapColumn> columns;
  map += std::string("<div class=\"wide\"><table class=\"map") +
         (every ? "" : " narrow") + "\" id=\"nights" + place.suffix +
         "\"><thead><tr><th>MHz</th>";
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const NightSpan& span = spans[i];
    const std::string name =
        (span.last == span.first ? "night of " : "nights of ") + SpanName(span);
    // The column is recorded before the label may be skipped, because the body needs all of them
    // for its cells and titles.
    columns.push_back({name, span.data});
    if (!every && i % kLabelStep != 0) continue;
    map += "<th class=\"v\"";
    if (!every) {
      // The last label takes only the columns that remain: with 40 columns the labels stand at 0,
      // 7, 14, 21, 28 and 35, and the last spans 5. A full span there would make the head wider
      // than the body.
      map += " colspan=\"" +
             std::to_string(std::min(kLabelStep, spans.size() - i)) + "\"";
    }
    // The first five characters keep month and day, "06/14" out of "06/14/91"; the year is still
    // in the title. A run reads like "Sat 06/15-06/16".
    std::string label = WeekdayText(span.first) + " " +
                        ListingDateText(span.first).substr(0, 5);
    if (span.last != span.first) {
      label += '-';
      label += ListingDateText(span.last).substr(0, 5);
    }
    map += " title=\"" + name + (span.data ? "" : ": no data") + "\"><span>" +
           label + "</span></th>";
  }
  map += "</tr></thead>";
  std::string legend;
  // The number handed on is that of covered nights, for the "heard on" titles, and not the number
  // of columns, which can be smaller or larger.
  map += MapBody(
      rows, columns, scale, covered.size(),
      [&spans](const Channel& channel, std::size_t i) {
        // A run holds no hit of any row.
        return spans[i].first == spans[i].last ? channel.HitsOn(spans[i].first)
                                               : uint64_t{0};
      },
      legend);
  map += legend;
  return map;
}

// `text` goes in as markup, so callers must have escaped it. The label is what the stylesheet puts
// before the cell on narrow screens, where the table's head is hidden, and so should match the
// column's head.
std::string DataCell(const char* label, const std::string& text,
                     bool number = false) {
  return std::string("<td") + (number ? " class=\"n\"" : "") +
         " data-label=\"" + label + "\">" + text + "</td>";
}

// The text begins inside an open head row and ends with the table body open, which lets the
// station table put its own column in front. The order must match the cells of ChannelCells.
constexpr char kChannelHeads[] =
    "<th>MHz</th><th>Hits</th>"
    "<th title=\"of the nights the listings cover\">Nights heard</th>"
    "<th>First heard</th><th>Last heard</th><th>Busiest hour</th>"
    "<th>Mode</th><th>Description</th></tr></thead><tbody>\n";

// The cells of a channel's row in the channel table.
std::string ChannelCells(const Channel& channel, int day_start,
                         std::size_t covered) {
  const auto busiest = BusiestHour(channel, day_start);
  // Without a busiest hour the channel has no timed hit, so both moments stay empty. Otherwise
  // position 10 is the T between date and time in YYYY-MM-DDTHH:MM:SS, replaced by a blank for
  // reading.
  const auto moment = [&busiest](Moment m) {
    if (!busiest) return std::string();
    std::string text = IsoText(m);
    text[10] = ' ';
    return text;
  };
  return DataCell("MHz", MegahertzText(channel.frequency), true) +
         DataCell("Hits", std::to_string(channel.hits), true) +
         DataCell("Nights heard", NightsHeard(channel, covered), true) +
         DataCell("First heard", moment(channel.first)) +
         DataCell("Last heard", moment(channel.last)) +
         DataCell("Busiest hour", busiest ? TwoDigits(*busiest) : "") +
         DataCell("Mode", HtmlEscaped(common::Cp437AsUtf8(common::TrimText(
                              common::ModeName(channel.mode))))) +
         DataCell("Description", HtmlEscaped(Description(channel)));
}

std::string ChannelTable(const std::vector<const Channel*>& shown,
                         int day_start, std::size_t covered) {
  std::string table =
      "<h2>Channels</h2>\n<div class=\"wide\"><table class=\"channels\" "
      "id=\"channels\"><thead><tr>" +
      std::string(kChannelHeads);
  // The table lists all the channels shown, also those beyond the number of rows given to the
  // maps.
  for (const Channel* channel : shown) {
    table += "<tr>" + ChannelCells(*channel, day_start, covered) + "</tr>\n";
  }
  return table + "</tbody></table></div>\n";
}

std::string StationName(const std::string& name) {
  // An empty name would leave the heading and the first cell blank, so a dash takes its place.
  return name.empty() ? "-" : name;
}

// Every station's channels, each row led by its station; nights heard of
// that station's covered nights.
std::string StationChannelTable(const std::vector<StationFigures>& stations,
                                int day_start) {
  std::string table =
      "<h2>Channels</h2>\n<div class=\"wide\"><table class=\"channels\" "
      "id=\"channels\"><thead><tr><th>Station</th>" +
      std::string(kChannelHeads);
  for (const StationFigures& station : stations) {
    // The covered nights are counted once for a station and then used for all of its rows.
    const std::size_t covered = station.figures.tally->CoveredNights().size();
    for (const Channel* channel : station.figures.shown) {
      table += "<tr>" +
               DataCell("Station", HtmlEscaped(StationName(station.name))) +
               ChannelCells(*channel, day_start, covered) + "</tr>\n";
    }
  }
  return table + "</tbody></table></div>\n";
}

// `more_style` goes into the same style element after the common rules, so where both match
// equally the added ones win.
std::string PageHead(const Figures& figures, const char* more_style) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, "
         "initial-scale=1\">"
         "<title>hitmap</title>\n<style>" +
         std::string(kStyle) + more_style +
         "</style></head><body>\n<h1>Hits by channel</h1>\n<p id=\"figures\">" +
         HtmlEscaped(FiguresLine(figures)) + "</p>\n";
}

std::vector<const Channel*> MapRows(const Figures& figures,
                                    std::size_t map_rows) {
  // The limit is cut to the number of channels there are, since an iterator past the end of the
  // vector would be undefined; asking for more rows than that gives them all.
  return {figures.shown.begin(),
          figures.shown.begin() + static_cast<std::ptrdiff_t>(std::min(
                                      map_rows, figures.shown.size()))};
}

// Each station's maps side by side, one station below the other; a map
// wider than its share scrolls in its box.
constexpr char kStationStyle[] =
    "section.station{border-top:2px solid #888;margin-top:12px}"
    "section.station h3{font-size:15px}"
    ".maps{display:flex;flex-wrap:wrap;gap:0 32px;align-items:flex-start}"
    ".maps>div{min-width:0;max-width:100%}";

}  // namespace

// The lowest count of each shade, spaced evenly on a logarithmic scale as powers of the busiest
// count from 0/8 to 7/8. For 100 that gives 1, 2, 4, 6, 10, 18, 32, 57, so small counts stay apart
// even beside a very busy cell.
std::vector<uint64_t> ShadeBounds(uint64_t busiest) {
  std::vector<uint64_t> bounds;
  if (busiest == 0) return bounds;
  for (int shade = 0; shade < kShades; ++shade) {
    const double share = static_cast<double>(shade) / kShades;
    // pow can land a hair above a whole number, such as the square root of 100, and rounding up
    // would then give 11; taking off the tiny amount first keeps it at 10.
    const auto bound = static_cast<uint64_t>(
        std::ceil(std::pow(static_cast<double>(busiest), share) - 1e-9));
    // Small counts round to the same bound repeatedly, and only rising ones are kept. A busiest
    // cell of 5 leaves five bounds, 1 to 5, and one of 1 leaves a single bound.
    if (bounds.empty() || bound > bounds.back()) bounds.push_back(bound);
  }
  return bounds;
}

int ShadeOf(uint64_t count, const std::vector<uint64_t>& bounds) {
  // The search finds the first bound above the count, so the one before it is the bound the count
  // falls under. `count` must be at least the lowest bound, 1; a 0 would give index -1.
  const auto above = std::upper_bound(bounds.begin(), bounds.end(), count);
  const auto index = static_cast<int>(above - bounds.begin()) - 1;
  const int used = static_cast<int>(bounds.size());
  // The shades in use spread over the whole scale, the last one darkest.
  if (used <= 1) return kShades;
  // Rounded to the nearest whole step: with the five bounds of a busiest cell of 5, counts 1 to 5
  // get shades 1, 3, 5, 6 and 8. The division needs two bounds or more, which the return above
  // ensures.
  return 1 + (index * (kShades - 1) + (used - 1) / 2) / (used - 1);
}

// Both kinds of quote are replaced too, because the result also goes into attributes. Other bytes
// pass unchanged, which keeps UTF-8 sequences whole. Applying it twice would turn &lt; into
// &amp;lt;.
std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string FormatPage(const Figures& figures, std::size_t map_rows,
                       MapScale scale) {
  // The tally is read here without a check, so the figures must point to one that outlives this
  // call.
  const int day_start = figures.tally->filter().day_start;
  const std::vector<Day> covered = figures.tally->CoveredNights();
  const std::vector<const Channel*> rows = MapRows(figures, map_rows);
  // Each part appended as it is made: a year's maps take megabytes.
  std::string page = PageHead(figures, "");
  page += HourMap(rows, day_start, scale, covered.size());
  page += NightMap(rows, covered, scale);
  page += ChannelTable(figures.shown, day_start, covered.size());
  page += "</body></html>\n";
  return page;
}

std::string FormatStationPage(const Figures& figures,
                              const std::vector<StationFigures>& stations,
                              std::size_t map_rows, MapScale scale) {
  // The start of the night is taken from the overall tally and used for the maps and the table of
  // every station, so the stations are expected to share it.
  const int day_start = figures.tally->filter().day_start;
  std::string page = PageHead(figures, kStationStyle);
  for (std::size_t i = 0; i < stations.size(); ++i) {
    const StationFigures& station = stations[i];
    const std::vector<Day> covered = station.figures.tally->CoveredNights();
    // The row limit applies to each station separately, not to the page.
    const std::vector<const Channel*> rows = MapRows(station.figures, map_rows);
    // The number keeps the ids unique on the page: the first station has station-1, hours-1 and
    // nights-1. It comes from the position and not the name, which may be empty or hold characters
    // unfit for an id.
    const MapPlace place{"h3", std::string("-").append(std::to_string(i + 1))};
    const std::string name = HtmlEscaped(StationName(station.name));
    page += "<section class=\"station\" id=\"station" + place.suffix +
            "\" data-station=\"" + name + "\">\n<h2>Station " + name +
            "</h2>\n<p class=\"figures\">" +
            HtmlEscaped(FiguresLine(station.figures)) +
            "</p>\n<div class=\"maps\"><div>\n";
    page += HourMap(rows, day_start, scale, covered.size(), place);
    page += "</div><div>\n";
    page += NightMap(rows, covered, scale, place);
    page += "</div></div>\n</section>\n";
  }
  // The joint table comes after the last section, so it appears once however many stations there
  // are.
  page += StationChannelTable(stations, day_start);
  page += "</body></html>\n";
  return page;
}

}  // namespace hitmap
