// The hits of all listings, grouped into channels.
//
// A hit joins the channel of its frequency value (formats/frequency.h); the
// channels of a step are made from these (hitmap/channel_groups.h).  A
// channel keeps its hits, its hits per clock hour and per night, its first
// and last heard moments and the mode, description, date text and squelch
// text of its latest hit: the one of the latest moment, an untimed hit
// counting as older than every timed one and, among equals, the one read
// last.  A timed hit counts by hour and night; an untimed one only in the
// totals.
//
// The hit filters: with a first or last night, or hours of the day, only a
// timed hit on those nights and in those hours is taken; the others are
// left out of everything.
//
// Coverage: the hits come listing by listing (StartListing before each
// listing's hits; the hits before the first call make one listing).  A
// listing's span runs from its earliest to its latest timed hit, taken from
// every hit it holds, the hit filters aside, and covers every night from
// the night of the one to the night of the other; a listing without a
// timed hit covers none.  A night inside the nights shown that no listing
// covers has no data: it is never a night without hits.  Whatever source
// feeds the tally, the same listings' hits give the same coverage.
#ifndef HITMAP_TALLY_H_
#define HITMAP_TALLY_H_

#include <array>
#include <bitset>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/listing_input.h"

namespace hitmap {

// The shared listing terms, as hitmap names them.
using common::Day;
using common::HitSink;
using common::HourOf;
using common::IsoDateText;
using common::IsoText;
using common::kDefaultDayStart;
using common::kHoursPerDay;
using common::kKilohertz;
using common::kMegahertz;
using common::kSecondsPerDay;
using common::LineCounts;
using common::ListingDateText;
using common::ListingField;
using common::ListingHit;
using common::MegahertzText;
using common::Millihertz;
using common::Moment;
using common::NightOf;
using common::ParseDecimal;
using common::ParseOptionDate;
using common::ReadListingBytes;
using common::ReadListingFile;
using common::ReportField;
using common::WeekdayText;

struct HitFilter {
  int day_start = kDefaultDayStart;
  std::optional<Day> from;  // nights
  std::optional<Day> to;
  std::optional<std::bitset<kHoursPerDay>> hours;  // clock hours
};

// Packed: a channel keeps one a night, twelve bytes in place of sixteen.
struct [[gnu::packed]] NightCount {
  Day night;
  uint64_t hits;
};

inline constexpr Moment kNoMoment = std::numeric_limits<Moment>::min();

// The earliest and latest timed hit of a listing (kNoMoment for none).
struct ListingSpan {
  Moment first = kNoMoment;
  Moment last = kNoMoment;
};

struct Channel {
  Millihertz frequency = 0;
  uint64_t hits = 0;
  std::array<uint64_t, kHoursPerDay> hours{};
  std::vector<NightCount> nights;  // by night
  Moment first = kNoMoment;        // timed hits only
  Moment last = kNoMoment;
  // The latest hit's: its moment, its place among the hits taken (from 1)
  // and its texts.
  Moment latest = kNoMoment;
  uint64_t latest_taken = 0;
  std::string mode;
  std::string description;
  std::string date;
  std::string squelch;

  bool timed() const { return last != kNoMoment; }
  uint64_t HitsOn(Day night) const;
  // Counts the hits of `other` in this channel as well, which keeps its
  // frequency and takes the texts of the later latest hit of the two.
  void Absorb(const Channel& other);
};

// The clock hour with the most hits, the earliest in the night (from the
// day-start hour) among equals; nothing for a channel without timed hits.
std::optional<int> BusiestHour(const Channel& channel, int day_start);

class Tally : public HitSink {
 public:
  explicit Tally(const HitFilter& filter) : filter_(filter) {}

  // The hits taken from here on belong to the next listing; one whose
  // hits are not all taken here names its span (a listing of a logbook).
  void StartListing();
  void StartListing(const ListingSpan& span);
  void Take(const ListingHit& hit) override;
  // Takes in the hits and listings of `later`, a tally of the same filter
  // of the listings that follow those of this one, as if they had been
  // taken here; `later` is used up.
  void Merge(Tally&& later) { Merge({&later}, 1); }
  // The same for tallies of the listings in turn, all at once, the
  // channels joined on up to `threads` threads: a channel's nights are
  // joined in one vector of their size, the parts freed as they are taken
  // in.
  void Merge(const std::vector<Tally*>& later, unsigned threads);
  // A channel whose hits were taken elsewhere (a server's grouping), by
  // the same filter, after those of the channels put before it; and the
  // hits the filter left out there.
  void Put(Channel channel);
  void LeaveOut(uint64_t hits) { left_out_ += hits; }

  const HitFilter& filter() const { return filter_; }
  // In the order their frequencies first came up.
  const std::vector<Channel>& channels() const { return channels_; }
  // The channels moved out, for the tally's last use of them: it keeps none.
  std::vector<Channel> TakeChannels();
  // The nights with any hit taken, in order.
  const std::vector<Day>& nights() const { return nights_; }
  uint64_t hits() const { return hits_; }
  uint64_t left_out() const { return left_out_; }
  // The span of each listing, in the order they came.
  const std::vector<ListingSpan>& spans() const { return spans_; }
  // The nights the listings cover, within the first and last night of the
  // filter, in order.
  std::vector<Day> CoveredNights() const;

 private:
  Channel& ChannelOf(Millihertz frequency);
  void CountNight(Day night);
  void Cover(Moment moment);

  HitFilter filter_;
  std::vector<Channel> channels_;
  std::unordered_map<Millihertz, std::size_t> index_;
  std::size_t last_channel_ = 0;
  // By a hash of the frequency: its channel, from 1 (0: none).
  struct Recent {
    std::size_t channel = 0;
  };
  static constexpr int kRecentBits = 10;
  std::vector<Recent> recent_ =
      std::vector<Recent>(std::size_t{1} << kRecentBits);
  // The night of the timed hit before and the moment it began.
  bool night_known_ = false;
  Day night_ = 0;
  Moment night_begins_ = 0;
  std::vector<Day> nights_;
  std::vector<ListingSpan> spans_;
  uint64_t hits_ = 0;
  uint64_t left_out_ = 0;
};

}  // namespace hitmap

#endif  // HITMAP_TALLY_H_
