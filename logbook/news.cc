/*
 * Hits are gathered into one channel per frequency, each with a sorted list of the nights it was
 * heard on. FindNews then splits those nights at the first recent covered night to tell new
 * channels from quiet ones, and the formatters turn the result into text or CSV. News entries
 * point at channels inside the history instead of copying them, so the history has to outlive the
 * news and stay unchanged until the formatting is done.
 */
#include "logbook/news.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "base/code_page.h"
#include "base/text_utils.h"
#include "formats/csv.h"
#include "formats/exclusion_rule.h"
#include "formats/frequency.h"
#include "formats/report_line.h"
#include "logbook/listings.h"

namespace logbook {
namespace {

using common::Day;

// Zero takes the plural form, giving "0 new channels".
std::string Plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

const char* KindName(NewsKind kind) {
  return kind == NewsKind::kNew ? "new" : "quiet";
}

// Trimming comes before the conversion, so a description made up of trailing padding comes out
// empty and FormatNews can leave it out.
std::string Description(const std::string& bytes, bool utf8) {
  const std::string_view text = common::TrimTrailing(bytes);
  return utf8 ? common::Cp437TextToUtf8(text) : common::PrintableAscii(text);
}

}  // namespace

void ChannelHistory::Take(const common::ListingHit& hit) {
  if (!hit.timed) return;
  const auto [at, added] = channels_.try_emplace(hit.frequency);
  Channel& channel = at->second;
  const Day night = common::NightOf(hit.moment, day_start_);
  if (added) {
    channel.frequency = hit.frequency;
    channel.first = channel.last = hit.moment;
  }
  ++channel.hits;
  // Hits may come in any order of time, so the night goes in at its sorted place and a repeat is
  // dropped: with nights {3, 7}, a hit on night 5 gives {3, 5, 7} and a second one changes
  // nothing. FindNews needs this order for its binary search.
  const auto place =
      std::lower_bound(channel.nights.begin(), channel.nights.end(), night);
  if (place == channel.nights.end() || *place != night) {
    channel.nights.insert(place, night);
  }
  channel.first = std::min(channel.first, hit.moment);
  // With >= the later taken of two hits at the same moment supplies the mode and description. An
  // earlier hit arriving late still counts, but leaves these texts alone.
  if (added || hit.moment >= channel.last) {
    channel.last = hit.moment;
    channel.mode.assign(hit.mode);
    channel.description.assign(hit.description);
  }
}

// Replaces and doesn't add up: counts that Take gathered for the same frequency are lost. The
// nights given must already be ascending and without repeats, as nothing here sorts them.
void ChannelHistory::Put(Channel channel) {
  const common::Millihertz frequency = channel.frequency;
  channels_.insert_or_assign(frequency, std::move(channel));
}

// The map has no order of its own, so the sort is what makes the output order repeatable. The
// pointers stay valid when the map grows, since its elements don't move on a rehash.
std::vector<const ChannelHistory::Channel*> ChannelHistory::Channels() const {
  std::vector<const Channel*> list;
  list.reserve(channels_.size());
  for (const auto& [frequency, channel] : channels_) list.push_back(&channel);
  std::sort(list.begin(), list.end(), [](const Channel* a, const Channel* b) {
    return a->frequency < b->frequency;
  });
  return list;
}

News FindNews(const ChannelHistory& history, const std::vector<Day>& covered,
              std::size_t nights, const std::vector<std::string>& exclusions) {
  News news;
  news.covered = covered.size();
  // Asking for 7 nights of 4 covered gives 4. Zero asked for or zero covered returns at once,
  // before the window below would read from an empty range.
  news.recent = std::min(nights, covered.size());
  if (news.recent == 0) return news;
  // With 9 covered nights and 3 recent, the window starts at index 6 and leaves 6 nights before
  // it.
  const auto window = covered.end() - static_cast<std::ptrdiff_t>(news.recent);
  news.first_recent = *window;
  news.last_recent = covered.back();
  const std::size_t before = covered.size() - news.recent;
  std::vector<ChannelNews> quiet;
  for (const ChannelHistory::Channel* channel : history.Channels()) {
    if (common::IsExcludedBy(exclusions,
                             common::ListingField(channel->frequency))) {
      continue;
    }
    // The distance to the first recent night is the number of earlier nights heard: nights {0, 1,
    // 2, 3, 9} with recent nights from 7 on give 4, and the 9 left over means heard recently.
    const auto recent_start = std::lower_bound(
        channel->nights.begin(), channel->nights.end(), news.first_recent);
    const auto heard_before =
        static_cast<std::size_t>(recent_start - channel->nights.begin());
    const bool heard_recently = recent_start != channel->nights.end();
    // Doubling keeps "at least half" exact for odd counts: of 5 nights before, 2 are too few (4 <
    // 5) and 3 are enough (6 >= 5). Without the check on `before`, a channel could count as quiet
    // with no earlier covered nights to compare with.
    if (heard_recently && heard_before == 0) {
      news.channels.push_back({NewsKind::kNew, channel});
    } else if (!heard_recently && before > 0 && 2 * heard_before >= before) {
      quiet.push_back({NewsKind::kQuiet, channel});
    }
  }
  // Both groups were filled in frequency order, so appending keeps each of them sorted.
  news.channels.insert(news.channels.end(), quiet.begin(), quiet.end());
  return news;
}

std::string FormatNews(const News& news, bool utf8) {
  // FormatStationNews relies on this empty text to skip a station.
  if (news.channels.empty()) return "";
  const auto fresh = static_cast<std::size_t>(std::count_if(
      news.channels.begin(), news.channels.end(),
      [](const ChannelNews& item) { return item.kind == NewsKind::kNew; }));
  std::string text = "the last " + Plural(news.recent, "night", "nights") +
                     " of " + std::to_string(news.covered) + " covered, " +
                     common::ListingDateText(news.first_recent) + " to " +
                     common::ListingDateText(news.last_recent) + ": " +
                     Plural(fresh, "new channel", "new channels") + ", " +
                     std::to_string(news.channels.size() - fresh) +
                     " gone quiet\n";
  for (const ChannelNews& item : news.channels) {
    const ChannelHistory::Channel& channel = *item.channel;
    // Both kind names are padded to 6 characters, which with the ending zero takes 7 of the 8
    // bytes.
    char kind[8];
    std::snprintf(kind, sizeof kind, "%-6s", KindName(item.kind));
    text += kind + common::ListingField(channel.frequency) + " first " +
            HeardText(channel.first) + "  last " + HeardText(channel.last) +
            "  " + Plural(channel.hits, "hit", "hits") + " on " +
            Plural(channel.nights.size(), "night", "nights");
    // Mode and description, each when there is one.
    for (const std::string& last :
         {std::string(common::TrimText(common::ModeName(channel.mode))),
          Description(channel.description, utf8)}) {
      // The separating spaces go in with the text, so an absent mode or description leaves no gap.
      if (!last.empty()) text += "  " + last;
    }
    text += "\n";
  }
  return text;
}

namespace {

constexpr char kNewsCsvHeading[] =
    "news,frequency_mhz,first_heard,last_heard,hits,nights,mode,"
    "description\r\n";

// The rows of the news, each starting with `lead`.
std::string NewsCsvRows(const News& news, const std::string& lead) {
  std::string csv;
  for (const ChannelNews& item : news.channels) {
    const ChannelHistory::Channel& channel = *item.channel;
    // `lead` is written as it is, so a caller must have quoted it as CSV and ended it with a
    // comma.
    csv += lead + KindName(item.kind) + "," +
           common::MegahertzText(channel.frequency) + "," +
           common::IsoText(channel.first) + "," +
           common::IsoText(channel.last) + "," + std::to_string(channel.hits) +
           "," + std::to_string(channel.nights.size()) + "," +
           common::CsvField(common::TrimText(common::ModeName(channel.mode))) +
           "," + common::CsvField(Description(channel.description, true)) +
           "\r\n";
  }
  return csv;
}

}  // namespace

std::string FormatNewsCsv(const News& news) {
  return kNewsCsvHeading + NewsCsvRows(news, "");
}

std::string FormatStationNews(const std::vector<StationNews>& stations,
                              bool utf8) {
  std::string text;
  for (const StationNews& station : stations) {
    const std::string news = FormatNews(station.news, utf8);
    if (news.empty()) continue;
    // The prefix lands on the heading line alone; the channel lines after it follow unchanged.
    text += "station " + (station.station.empty() ? "-" : station.station) +
            ": " + news;
  }
  return text;
}

std::string FormatStationNewsCsv(const std::vector<StationNews>& stations) {
  // The heading is written even when no station has news, unlike in the plain text form.
  std::string csv = std::string("station,") + kNewsCsvHeading;
  for (const StationNews& station : stations) {
    csv += NewsCsvRows(station.news, common::CsvField(station.station) + ",");
  }
  return csv;
}

NewsReport ReportNews(
    bool by_station, bool csv, bool utf8, const common::StationIds& chosen,
    const std::function<std::vector<common::Station>()>& listed,
    const std::function<News(const common::StationIds&, ChannelHistory&)>&
        news_of) {
  NewsReport report;
  if (!by_station) {
    // Declared before the news so that the channels it points at are still there for the
    // formatting.
    ChannelHistory history(common::kDefaultDayStart);
    const News news = news_of(chosen, history);
    report.text = csv ? FormatNewsCsv(news) : FormatNews(news, utf8);
    report.found = !news.channels.empty();
    return report;
  }
  std::vector<StationNews> all;
  // Each history is kept outside the loop, at a fixed address, because the news collected in `all`
  // points into its channels until the report is formatted below.
  std::vector<std::unique_ptr<ChannelHistory>> histories;
  for (const common::Station& station : listed()) {
    histories.push_back(
        std::make_unique<ChannelHistory>(common::kDefaultDayStart));
    all.push_back({station.name, news_of({station.id}, *histories.back())});
    if (!all.back().news.channels.empty()) report.found = true;
  }
  // CSV text is never empty because of its heading, so callers learn from `found`, not from the
  // text, whether there is news.
  report.text = csv ? FormatStationNewsCsv(all) : FormatStationNews(all, utf8);
  return report;
}

}  // namespace logbook
