// What is new and what went quiet, over the covered nights of the logbook.
//
// The recent nights are the last N covered nights (all of them when the
// logbook covers fewer); the nights before are the covered nights before
// the first of them.  A channel (one frequency value) is
//   new    when it is heard on a recent night and was never heard before
//          the first recent night;
//   quiet  when it is heard on none of the recent nights but on at least
//          half of the nights before (and there are nights before).
// Only timed hits count; a channel that an exclusion list matches (by its
// frequency as a listing field, as hitmap has it) is left out.
#ifndef LOGBOOK_NEWS_H_
#define LOGBOOK_NEWS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/hit_time.h"
#include "formats/listing_reader.h"
#include "store/logbook_file.h"

namespace logbook {

// Every channel's timed hits by night, as the hits come.
class ChannelHistory : public common::HitSink {
 public:
  struct Channel {
    common::Millihertz frequency = 0;
    uint64_t hits = 0;
    std::vector<common::Day> nights;  // in order, each once
    common::Moment first = 0;
    common::Moment last = 0;
    // The latest hit's.
    std::string mode;
    std::string description;
  };

  explicit ChannelHistory(int day_start) : day_start_(day_start) {}
  void Take(const common::ListingHit& hit) override;
  // A channel whose hits were counted elsewhere (a server's grouping), in
  // place of the channel of its frequency.
  void Put(Channel channel);
  // By frequency.
  std::vector<const Channel*> Channels() const;

 private:
  int day_start_;
  std::unordered_map<common::Millihertz, Channel> channels_;
};

enum class NewsKind { kNew, kQuiet };

struct ChannelNews {
  NewsKind kind;
  const ChannelHistory::Channel* channel;
};

struct News {
  std::size_t covered = 0;  // covered nights
  std::size_t recent = 0;   // of them recent
  common::Day first_recent = 0;
  common::Day last_recent = 0;
  std::vector<ChannelNews> channels;  // the new, then the quiet, by frequency
};

// `covered`: the covered nights in order.
News FindNews(const ChannelHistory& history,
              const std::vector<common::Day>& covered, std::size_t nights,
              const std::vector<std::string>& exclusions);

// The lines of the news: a heading, then one line per channel; nothing
// when there is no news.  `utf8`: descriptions in UTF-8, else in ASCII
// with "?" for every other character.
std::string FormatNews(const News& news, bool utf8);
// CSV with a heading row; CR LF row ends.
std::string FormatNewsCsv(const News& news);

// The news of one station, looked for over its own covered nights.
struct StationNews {
  std::string station;
  News news;
};
// Each station's news in turn as FormatNews has it, its heading line
// starting "station NAME: " ("-" for the station of no name); nothing for
// a station without news.
std::string FormatStationNews(const std::vector<StationNews>& stations,
                              bool utf8);
// As FormatNewsCsv with a first column "station".
std::string FormatStationNewsCsv(const std::vector<StationNews>& stations);

// What the news command says, whatever holds the logbook: the news of the
// `chosen` stations (every one for none) together, or with `by_station`
// that of each station `listed` gives, over its own nights.  `news_of`
// finds the news of some stations' hits, filling a history that lives as
// long as the news.  `found`: there is news.
struct NewsReport {
  std::string text;
  bool found = false;
};
NewsReport ReportNews(
    bool by_station, bool csv, bool utf8, const common::StationIds& chosen,
    const std::function<std::vector<common::Station>()>& listed,
    const std::function<News(const common::StationIds&, ChannelHistory&)>&
        news_of);

}  // namespace logbook

#endif  // LOGBOOK_NEWS_H_
