/*
 * Groups channels by index in three steps: order the seeds, let each seed take the untaken
 * frequencies around it, then build the result in input order. The input records stay unchanged
 * until they are copied or absorbed, so the indices remain valid throughout.
 */
#include "hitmap/channel_groups.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <numeric>

namespace hitmap {

std::vector<Channel> GroupByStep(std::vector<Channel> channels,
                                 Millihertz step) {
  if (step <= 0) return channels;
  // A step of 12.5 kHz is 12,500,000 and reaches 6,250,000 to each side. An odd step loses
  // nothing, as distances are whole too.
  const Millihertz reach = step / 2;  // whole millihertz: at most S/2
  std::vector<std::size_t> seeds(channels.size());
  std::iota(seeds.begin(), seeds.end(), 0);
  std::sort(seeds.begin(), seeds.end(), [&](std::size_t a, std::size_t b) {
    return channels[a].hits != channels[b].hits
               ? channels[a].hits > channels[b].hits
               : channels[a].frequency < channels[b].frequency;
  });
  // Needs distinct frequencies, since emplace() ignores a key it already has.
  std::map<Millihertz, std::size_t> untaken;  // frequency -> channel
  for (std::size_t i = 0; i < channels.size(); ++i) {
    untaken.emplace(channels[i].frequency, i);
  }
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> seed_of(channels.size(), kNone);
  for (const std::size_t seed : seeds) {
    if (seed_of[seed] != kNone) continue;
    const Millihertz frequency = channels[seed].frequency;
    auto at = untaken.lower_bound(frequency - reach);
    while (at != untaken.end() && at->first <= frequency + reach) {
      // The seed's own frequency is in the range, so it also becomes its own seed.
      seed_of[at->second] = seed;
      at = untaken.erase(at);
    }
  }
  std::vector<Channel> grouped;
  std::vector<std::size_t> place(channels.size(), kNone);
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const std::size_t seed = seed_of[i];
    // The first member met fixes the group's place, even when its seed comes later.
    if (place[seed] == kNone) {
      place[seed] = grouped.size();
      grouped.push_back(channels[seed]);
    }
    // The copied seed already holds its own hits; absorbing it would count them twice.
    if (i != seed) grouped[place[seed]].Absorb(channels[i]);
  }
  return grouped;
}

}  // namespace hitmap
