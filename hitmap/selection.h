// Which channels are shown, and in which order.
//
// A channel is shown when it has at least the minimum hits and is heard on
// at least the minimum nights, and no entry of the exclusion list matches
// its frequency written as a listing field (five decimals in ten bytes,
// formats/frequency.h ListingField; the rule is formats/exclusion_rule.h).
// The order:
//   hits    most hits first, then by frequency
//   nights  most nights first, then most hits, then by frequency
//   freq    by frequency, lowest first
//   last    last heard latest first (channels never heard at a known
//           moment at the end), then by frequency
// then the first `top` of them when a top is given.
#ifndef HITMAP_SELECTION_H_
#define HITMAP_SELECTION_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hitmap/tally.h"

namespace hitmap {

enum class SortKey { kHits, kNights, kFrequency, kLast };

// The key named on the command line ("hits", "nights", "freq", "last").
std::optional<SortKey> SortKeyNamed(std::string_view name);

struct Selection {
  uint64_t min_hits = 0;
  uint64_t min_nights = 0;
  std::vector<std::string> exclusions;
  SortKey sort = SortKey::kHits;
  std::optional<std::size_t> top;
};

// The channels of `heard` that no entry of `exclusions` matches.  A step
// groups what is left, so an entry hides the frequencies it names and no
// other frequency of their channel.
std::vector<Channel> WithoutExcluded(
    std::vector<Channel> heard, const std::vector<std::string>& exclusions);

std::vector<const Channel*> SelectChannels(const std::vector<Channel>& channels,
                                           const Selection& selection);

}  // namespace hitmap

#endif  // HITMAP_SELECTION_H_
