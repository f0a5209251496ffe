/*
 * Counts hits into channels, each with its hits by night and by clock hour, its first and last
 * moment and the texts of its latest hit. Hits come one at a time through Take, or as whole
 * channels through Put; tallies filled apart are joined by Merge, which gives the same counts as
 * one tally reading everything in order. Night lists stay sorted and without duplicates
 * throughout, as the searches and unions rely on it. Spans of the listings are kept beside the
 * counts, to tell nights covered without a hit from nights not covered.
 */
#include "hitmap/tally.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

#include "base/worker_threads.h"

namespace hitmap {
namespace {

constexpr std::size_t kDescriptionRoom = 25;

bool NightBefore(const NightCount& count, Day night) {
  return count.night < night;
}

// Adds the counts of `other` to those of `nights`, both by night.
void MergeNights(std::vector<NightCount>& nights,
                 const std::vector<NightCount>& other) {
  // A merge of two sorted lists that adds up shared nights: {5: 2 hits, 7: 1} and {6: 4, 7: 3}
  // give {5: 2, 6: 4, 7: 4}.
  std::vector<NightCount> both;
  both.reserve(nights.size() + other.size());
  auto mine = nights.begin();
  for (const NightCount& count : other) {
    while (mine != nights.end() && mine->night < count.night) {
      both.push_back(*mine++);
    }
    if (mine != nights.end() && mine->night == count.night) {
      both.push_back({count.night, mine++->hits + count.hits});
    } else {
      both.push_back(count);
    }
  }
  both.insert(both.end(), mine, nights.end());
  nights = std::move(both);
}

}  // namespace

uint64_t Channel::HitsOn(Day night) const {
  const auto at =
      std::lower_bound(nights.begin(), nights.end(), night, NightBefore);
  return at != nights.end() && at->night == night ? at->hits : 0;
}

void Channel::Absorb(const Channel& other) {
  hits += other.hits;
  for (int hour = 0; hour < kHoursPerDay; ++hour) {
    hours[hour] += other.hours[hour];
  }
  // A night on both sides of the seam, as when one listing ends and the next begins within it,
  // fails this test and goes to MergeNights, which adds the two counts instead of listing the
  // night twice.
  if (nights.empty() || other.nights.empty() ||
      nights.back().night < other.nights.front().night) {
    // The other's nights all come later (listings read in order).
    nights.insert(nights.end(), other.nights.begin(), other.nights.end());
  } else {
    MergeNights(nights, other.nights);
  }
  if (other.timed()) {
    first = timed() ? std::min(first, other.first) : other.first;
    last = std::max(last, other.last);
  }
  // The later moment wins, and at equal moments the hit taken later. This holds only when both
  // latest_taken count from the same start, which Merge sees to before it calls this.
  if (std::tuple(other.latest, other.latest_taken) >
      std::tuple(latest, latest_taken)) {
    latest = other.latest;
    latest_taken = other.latest_taken;
    mode = other.mode;
    description = other.description;
    date = other.date;
    squelch = other.squelch;
  }
}

std::optional<int> BusiestHour(const Channel& channel, int day_start) {
  if (!channel.timed()) return std::nullopt;
  // Walks the hours in night order and replaces only on a higher count, so a tie goes to the hour
  // earlier in the night: from 12, hour 23 wins over hour 1.
  int busiest = day_start;
  for (int i = 1; i < kHoursPerDay; ++i) {
    const int hour = (day_start + i) % kHoursPerDay;
    if (channel.hours[hour] > channel.hours[busiest]) busiest = hour;
  }
  return busiest;
}

// Tries the channel of the last call, then the slot of recent_, then index_, adding the channel if
// it is new. The reference is good only until another channel is added, as channels_ may then
// move.
Channel& Tally::ChannelOf(Millihertz frequency) {
  if (last_channel_ < channels_.size() &&
      channels_[last_channel_].frequency == frequency) {
    return channels_[last_channel_];
  }
  // A table of the channels of recent frequencies before the index.
  Recent& recent =
      recent_[static_cast<uint64_t>(frequency) * 0x9E3779B97F4A7C15u >>
              (64 - kRecentBits)];
  // Slots hold the position plus one, 0 meaning empty. Frequencies can share a slot, so the
  // channel's own frequency decides.
  if (recent.channel != 0 &&
      channels_[recent.channel - 1].frequency == frequency) {
    last_channel_ = recent.channel - 1;
    return channels_[last_channel_];
  }
  // The position stored is the one the new channel gets just below, so nothing may be added to
  // channels_ in between.
  const auto [at, added] = index_.try_emplace(frequency, channels_.size());
  if (added) {
    Channel& channel = channels_.emplace_back();
    channel.frequency = frequency;
    channel.description.reserve(kDescriptionRoom);
  }
  last_channel_ = at->second;
  recent.channel = last_channel_ + 1;
  return channels_[last_channel_];
}

void Tally::CountNight(Day night) {
  if (!nights_.empty() && nights_.back() == night) return;
  const auto at = std::lower_bound(nights_.begin(), nights_.end(), night);
  if (at == nights_.end() || *at != night) nights_.insert(at, night);
}

// The tallies must come in the order their listings were read, and are used up: their channels are
// moved out and cleared.
void Tally::Merge(const std::vector<Tally*>& later, unsigned threads) {
  // Each channel's parts, in the order of the tallies, first; then the
  // channels, a share of them at a time on each thread, so that little is
  // held twice at a time.
  struct Part {
    std::size_t channel;  // in this tally
    Channel* part;
  };
  std::vector<Part> parts;
  // Room for the nights of all parts of a channel, a night in several parts counted each time, so
  // that the joined list grows without reallocating.
  std::vector<std::size_t> room(channels_.size());
  for (std::size_t c = 0; c < channels_.size(); ++c) {
    room[c] = channels_[c].nights.size();
  }
  const std::size_t before = channels_.size();
  // Hits taken before the tally at hand: with 100 here and 50 in the first later tally, hit 3 of
  // the second becomes hit 153.
  uint64_t hits = hits_;
  for (Tally* tally : later) {
    for (Channel& channel : tally->channels_) {
      // Its hits were taken after every hit taken before it.
      channel.latest_taken += hits;
      const auto [at, added] =
          index_.try_emplace(channel.frequency, channels_.size());
      if (added) {
        // The first part of a new channel stands for it until it is joined.
        channels_.emplace_back().frequency = channel.frequency;
        room.push_back(0);
      }
      room[at->second] += channel.nights.size();
      parts.push_back({at->second, &channel});
    }
    hits += tally->hits_;
  }
  // Stable, so that a channel's parts stay in reading order and their nights can mostly be
  // appended.
  std::stable_sort(
      parts.begin(), parts.end(),
      [](const Part& a, const Part& b) { return a.channel < b.channel; });
  // The channels in shares of about as many parts, on the threads.
  std::vector<std::size_t> shares{0};
  // About four shares a thread: 800 parts on 4 threads make shares of 50 or more. A share ends
  // only where the channel changes, so no two threads write to the same channel.
  const std::size_t share =
      std::max<std::size_t>(1, parts.size() / (std::max(threads, 1u) * 4));
  for (std::size_t p = 1; p < parts.size(); ++p) {
    if (parts[p].channel != parts[p - 1].channel &&
        p - shares.back() >= share) {
      shares.push_back(p);
    }
  }
  shares.push_back(parts.size());
  const auto join = [&](std::size_t s) {
    for (std::size_t p = shares[s]; p < shares[s + 1]; ++p) {
      const Part& part = parts[p];
      Channel& channel = channels_[part.channel];
      const bool first = p == shares[s] || parts[p - 1].channel != part.channel;
      const bool fresh = first && part.channel >= before;
      // A channel new to this tally is still a placeholder, so its first part is moved in whole.
      // Reserving has to wait until after the move, which replaces the list of nights.
      if (fresh) channel = std::move(*part.part);
      if (first) channel.nights.reserve(room[part.channel]);
      if (!fresh) channel.Absorb(*part.part);
      *part.part = Channel();
    }
    return true;
  };
  common::MakeInOrder(
      shares.size() - 1, threads, std::size_t{threads} + 2, join,
      [](std::size_t, bool) {}, [](std::size_t) { return false; });
  for (Tally* tally : later) {
    if (nights_.empty() || tally->nights_.empty() ||
        nights_.back() < tally->nights_.front()) {
      nights_.insert(nights_.end(), tally->nights_.begin(),
                     tally->nights_.end());
    } else {
      std::vector<Day> both;
      std::set_union(nights_.begin(), nights_.end(), tally->nights_.begin(),
                     tally->nights_.end(), std::back_inserter(both));
      nights_ = std::move(both);
    }
    spans_.insert(spans_.end(), tally->spans_.begin(), tally->spans_.end());
    hits_ += tally->hits_;
    left_out_ += tally->left_out_;
    tally->channels_.clear();
  }
}

std::vector<Channel> Tally::TakeChannels() {
  // These lookups hold positions in channels_ and would point past its end once the channels are
  // gone.
  index_.clear();
  std::fill(recent_.begin(), recent_.end(), Recent());
  last_channel_ = 0;
  return std::exchange(channels_, {});
}

void Tally::StartListing() { spans_.emplace_back(); }

void Tally::StartListing(const ListingSpan& span) { spans_.push_back(span); }

void Tally::Cover(Moment moment) {
  if (spans_.empty()) spans_.emplace_back();
  ListingSpan& span = spans_.back();
  if (span.first == kNoMoment || moment < span.first) span.first = moment;
  span.last = std::max(span.last, moment);
}

std::vector<Day> Tally::CoveredNights() const {
  std::vector<Day> covered;
  for (const ListingSpan& span : spans_) {
    if (span.first == kNoMoment) continue;
    // Every night from the first to the last moment counts, with hits or not, within the filter's
    // bounds: nights 10 to 14 with a filter from 12 give 12, 13 and 14. A span wholly outside
    // leaves first after last and adds none.
    Day first = NightOf(span.first, filter_.day_start);
    Day last = NightOf(span.last, filter_.day_start);
    if (filter_.from) first = std::max(first, *filter_.from);
    if (filter_.to) last = std::min(last, *filter_.to);
    for (Day night = first; night <= last; ++night) covered.push_back(night);
  }
  std::sort(covered.begin(), covered.end());
  covered.erase(std::unique(covered.begin(), covered.end()), covered.end());
  return covered;
}

// Takes a channel already counted. Its frequency must be new to this tally and its nights sorted;
// the listing spans are not touched and have to come through StartListing.
void Tally::Put(Channel channel) {
  hits_ += channel.hits;
  std::vector<Day> nights;
  nights.reserve(nights_.size() + channel.nights.size());
  for (const NightCount& count : channel.nights) nights.push_back(count.night);
  std::vector<Day> both;
  std::set_union(nights_.begin(), nights_.end(), nights.begin(), nights.end(),
                 std::back_inserter(both));
  nights_ = std::move(both);
  index_.try_emplace(channel.frequency, channels_.size());
  channels_.push_back(std::move(channel));
}

void Tally::Take(const ListingHit& hit) {
  // Before the filter, so that hits left out still widen the span of their listing.
  if (hit.timed) Cover(hit.moment);
  Day night = 0;
  int hour = 0;
  if (hit.timed) {
    // Most hits fall on the night of the hit before.
    if (!night_known_ || hit.moment < night_begins_ ||
        hit.moment - night_begins_ >= kSecondsPerDay) {
      night_known_ = true;
      night_ = NightOf(hit.moment, filter_.day_start);
      // The night's start is kept so that hits in the next 24 hours skip NightOf: with day start
      // 12, the night of 06/13 runs from 12:00 that day until just before 12:00 on 06/14.
      night_begins_ =
          common::MomentOf(night_, filter_.day_start * common::kSecondsPerHour);
    }
    night = night_;
    hour = HourOf(hit.moment);
  }
  const bool filtered = filter_.from || filter_.to || filter_.hours;
  // Any filter leaves out untimed hits, which have no night or hour to test. Returning before
  // ChannelOf keeps channels with no accepted hit out of the tally.
  if (filtered && (!hit.timed || (filter_.from && night < *filter_.from) ||
                   (filter_.to && night > *filter_.to) ||
                   (filter_.hours && !filter_.hours->test(hour)))) {
    ++left_out_;
    return;
  }
  Channel& channel = ChannelOf(hit.frequency);
  ++hits_;
  ++channel.hits;
  const Moment moment = hit.timed ? hit.moment : kNoMoment;
  if (hit.timed) {
    CountNight(night);
    ++channel.hours[hour];
    if (!channel.nights.empty() && channel.nights.back().night == night) {
      ++channel.nights.back().hits;
    } else if (channel.nights.empty() || channel.nights.back().night < night) {
      channel.nights.push_back({night, 1});
    } else {
      // Cannot be the end: the last night is later than this one, or a branch above would have
      // been taken.
      const auto at = std::lower_bound(
          channel.nights.begin(), channel.nights.end(), night, NightBefore);
      if (at->night == night) {
        ++at->hits;
      } else {
        channel.nights.insert(at, {night, 1});
      }
    }
    if (channel.first == kNoMoment || moment < channel.first) {
      channel.first = moment;
    }
    channel.last = std::max(channel.last, moment);
  }
  // Equal moments let the later hit replace the earlier, the same order as in Absorb. An untimed
  // hit goes in with kNoMoment.
  if (moment >= channel.latest) {
    channel.latest = moment;
    channel.latest_taken = hits_;
    channel.mode.assign(hit.mode);
    channel.description.assign(hit.description);
    channel.date.assign(hit.date);
    channel.squelch.assign(hit.squelch);
  }
}

}  // namespace hitmap
