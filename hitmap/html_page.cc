#include "hitmap/html_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/code_page.h"
#include "common/report_line.h"
#include "common/text_utils.h"

namespace hitmap {
namespace {

// Light to dark, their lightness falling step by step.
constexpr const char* kShadeColours[kShades] = {"#edf8b1", "#c7e9b4", "#a1dab4",
                                                "#7fcdbb", "#41b6c4", "#1d91c0",
                                                "#225ea8", "#0c2c84"};
// Nights shown with a label each; a longer span labels every seventh.
constexpr std::size_t kLabelEveryNight = 31;
constexpr std::size_t kLabelStep = 7;

constexpr char kStyle[] =
    "body{font-family:sans-serif;margin:16px;color:#111;background:#fff}"
    "table.map{border-collapse:collapse;font-size:11px}"
    "table.map th{font-weight:normal;padding:0 4px;text-align:right;"
    "white-space:nowrap}"
    "table.map td{width:18px;height:14px;border:1px solid #ddd;padding:0}"
    "table.narrow td{width:5px}"
    "table.map thead th{text-align:left;padding:0 1px}"
    ".legend{display:flex;gap:10px;margin:6px 0 18px;font-size:12px;"
    "align-items:center}"
    ".legend span.swatch{display:inline-block;width:18px;height:14px;"
    "border:1px solid #888;vertical-align:middle;margin-right:3px}"
    "table.channels{border-collapse:collapse;font-size:13px}"
    "table.channels th,table.channels td{border:1px solid #ccc;"
    "padding:2px 6px}"
    "table.channels td.n{text-align:right}";

std::string Plural(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " hit" : " hits");
}

std::string Cell(uint64_t count, const std::vector<uint64_t>& bounds,
                 const std::string& title) {
  std::string cell = "<td";
  if (count > 0) {
    cell += " style=\"background:";
    cell += kShadeColours[ShadeOf(count, bounds) - 1];
    cell += "\"";
  }
  return cell + " data-hits=\"" + std::to_string(count) + "\" title=\"" +
         HtmlEscaped(title + ": " + Plural(count)) + "\"></td>";
}

std::string Legend(const std::vector<uint64_t>& bounds, uint64_t busiest) {
  std::string legend =
      "<div class=\"legend\"><span><span class=\"swatch\" "
      "style=\"background:#fff\"></span>0</span>";
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    const uint64_t low = bounds[i];
    const uint64_t high = i + 1 < bounds.size() ? bounds[i + 1] - 1 : busiest;
    const std::vector<uint64_t>& b = bounds;
    legend += "<span><span class=\"swatch\" style=\"background:";
    legend += kShadeColours[ShadeOf(low, b) - 1];
    legend += "\"></span>" + std::to_string(low);
    if (high > low) legend += "-" + std::to_string(high);
    legend += "</span>";
  }
  return legend + " <span>hits in a cell</span></div>\n";
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string HourMap(const std::vector<const Channel*>& rows, int day_start) {
  uint64_t busiest = 0;
  for (const Channel* channel : rows) {
    busiest = std::max(busiest, *std::max_element(channel->hours.begin(),
                                                  channel->hours.end()));
  }
  const std::vector<uint64_t> bounds = ShadeBounds(busiest);
  std::string map =
      "<h2>Channels by hour of the night</h2>\n"
      "<table class=\"map\" id=\"hours\"><thead><tr><th>MHz</th>";
  for (int i = 0; i < kHoursPerDay; ++i) {
    map += "<th>" + TwoDigits(NightHour(i, day_start)) + "</th>";
  }
  map += "</tr></thead><tbody>\n";
  for (const Channel* channel : rows) {
    const std::string mhz = MegahertzText(channel->frequency);
    map += "<tr><th>" + mhz + "</th>";
    for (int i = 0; i < kHoursPerDay; ++i) {
      const int hour = NightHour(i, day_start);
      map += Cell(channel->hours[hour], bounds,
                  mhz + " MHz, " + TwoDigits(hour) + ":00-" +
                      TwoDigits((hour + 1) % kHoursPerDay) + ":00");
    }
    map += "</tr>\n";
  }
  return map + "</tbody></table>\n" + Legend(bounds, busiest);
}

std::string NightMap(const std::vector<const Channel*>& rows,
                     const std::vector<Day>& nights) {
  std::string map = "<h2>Channels by night</h2>\n";
  if (nights.empty())
    return map + "<p>No hit has a readable date and time.</p>\n";
  const std::size_t columns = nights.size();
  const bool every = columns <= kLabelEveryNight;
  uint64_t busiest = 0;
  for (const Channel* channel : rows) {
    for (const NightCount& count : channel->nights) {
      busiest = std::max(busiest, count.hits);
    }
  }
  const std::vector<uint64_t> bounds = ShadeBounds(busiest);
  map += std::string("<table class=\"map") + (every ? "" : " narrow") +
         "\" id=\"nights\"><thead><tr><th>MHz</th>";
  for (std::size_t i = 0; i < columns; ++i) {
    const std::string date = ListingDateText(nights[i]);
    if (every) {
      map += "<th>" + date.substr(3, 2) + "</th>";
    } else if (i % kLabelStep == 0) {
      map += "<th colspan=\"" +
             std::to_string(std::min(kLabelStep, columns - i)) + "\">" +
             date.substr(0, 5) + "</th>";
    }
  }
  map += "</tr></thead><tbody>\n";
  for (const Channel* channel : rows) {
    const std::string mhz = MegahertzText(channel->frequency);
    map += "<tr><th>" + mhz + "</th>";
    auto next = channel->nights.begin();
    for (const Day night : nights) {
      uint64_t hits = 0;
      if (next != channel->nights.end() && next->night == night) {
        hits = next->hits;
        ++next;
      }
      map +=
          Cell(hits, bounds, mhz + " MHz, night of " + ListingDateText(night));
    }
    map += "</tr>\n";
  }
  return map + "</tbody></table>\n" + Legend(bounds, busiest);
}

std::string ChannelTable(const std::vector<const Channel*>& shown,
                         int day_start) {
  std::string table =
      "<h2>Channels</h2>\n<table class=\"channels\" id=\"channels\"><thead>"
      "<tr><th>MHz</th><th>Hits</th><th>Nights</th><th>First heard</th>"
      "<th>Last heard</th><th>Busiest hour</th><th>Mode</th>"
      "<th>Description</th></tr></thead><tbody>\n";
  for (const Channel* channel : shown) {
    const auto busiest = BusiestHour(*channel, day_start);
    const auto moment = [&busiest](Moment m) {
      if (!busiest) return std::string();
      std::string text = IsoText(m);
      text[10] = ' ';
      return text;
    };
    table += "<tr><td class=\"n\">" + MegahertzText(channel->frequency) +
             "</td><td class=\"n\">" + std::to_string(channel->hits) +
             "</td><td class=\"n\">" + std::to_string(channel->nights.size()) +
             "</td><td>" + moment(channel->first) + "</td><td>" +
             moment(channel->last) + "</td><td>" +
             (busiest ? TwoDigits(*busiest) : "") + "</td><td>" +
             HtmlEscaped(common::Cp437AsUtf8(
                 common::TrimText(common::ModeName(channel->mode)))) +
             "</td><td>" +
             HtmlEscaped(common::Cp437AsUtf8(
                 common::TrimTrailing(channel->description))) +
             "</td></tr>\n";
  }
  return table + "</tbody></table>\n";
}

}  // namespace

std::vector<uint64_t> ShadeBounds(uint64_t busiest) {
  std::vector<uint64_t> bounds;
  if (busiest == 0) return bounds;
  for (int shade = 0; shade < kShades; ++shade) {
    const double share = static_cast<double>(shade) / kShades;
    const auto bound = static_cast<uint64_t>(
        std::ceil(std::pow(static_cast<double>(busiest), share) - 1e-9));
    if (bounds.empty() || bound > bounds.back()) bounds.push_back(bound);
  }
  return bounds;
}

int ShadeOf(uint64_t count, const std::vector<uint64_t>& bounds) {
  const auto above = std::upper_bound(bounds.begin(), bounds.end(), count);
  const auto index = static_cast<int>(above - bounds.begin()) - 1;
  const int used = static_cast<int>(bounds.size());
  // The shades in use spread over the whole scale, the last one darkest.
  if (used <= 1) return kShades;
  return 1 + (index * (kShades - 1) + (used - 1) / 2) / (used - 1);
}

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

std::string FormatPage(const Figures& figures, std::size_t map_rows) {
  const int day_start = figures.tally->filter().day_start;
  const std::vector<const Channel*> rows(
      figures.shown.begin(),
      figures.shown.begin() + static_cast<std::ptrdiff_t>(
                                  std::min(map_rows, figures.shown.size())));
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<title>hitmap</title>\n<style>" +
         std::string(kStyle) +
         "</style></head><body>\n<h1>Hits by channel</h1>\n<p id=\"figures\">" +
         HtmlEscaped(FiguresLine(figures)) + "</p>\n" +
         HourMap(rows, day_start) + NightMap(rows, figures.tally->nights()) +
         ChannelTable(figures.shown, day_start) + "</body></html>\n";
}

}  // namespace hitmap
