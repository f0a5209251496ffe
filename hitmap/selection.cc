/*
 * Chooses the channels to show and puts them in order. WithoutExcluded drops excluded channels
 * from a list of its own, while SelectChannels filters, sorts and then cuts to the top.
 * SelectChannels returns pointers into the caller's vector, which must outlive the result and not
 * be resized meanwhile.
 */
#include "hitmap/selection.h"

#include <algorithm>
#include <tuple>

#include "formats/exclusion_rule.h"

namespace hitmap {

// Names match exactly, case included; any other name gives nullopt.
std::optional<SortKey> SortKeyNamed(std::string_view name) {
  if (name == "hits") return SortKey::kHits;
  if (name == "nights") return SortKey::kNights;
  if (name == "freq") return SortKey::kFrequency;
  if (name == "last") return SortKey::kLast;
  return std::nullopt;
}

namespace {

bool IsExcluded(const Channel& channel,
                const std::vector<std::string>& exclusions) {
  return !exclusions.empty() &&
         common::IsExcludedBy(exclusions, ListingField(channel.frequency));
}

}  // namespace

std::vector<Channel> WithoutExcluded(
    std::vector<Channel> heard, const std::vector<std::string>& exclusions) {
  std::erase_if(heard, [&](const Channel& channel) {
    return IsExcluded(channel, exclusions);
  });
  return heard;
}

std::vector<const Channel*> SelectChannels(const std::vector<Channel>& channels,
                                           const Selection& selection) {
  std::vector<const Channel*> shown;
  for (const Channel& channel : channels) {
    // These cheap tests come first, so a frequency is written out as text only for channels that
    // pass them.
    if (channel.hits < selection.min_hits ||
        channel.nights.size() < selection.min_nights) {
      continue;
    }
    if (IsExcluded(channel, selection.exclusions)) continue;
    shown.push_back(&channel);
  }
  // Swapping a and b within a tuple makes that member descend: 3 hits at 460.25 against 2 at
  // 146.52 compares 2 < 3, so the 3 hits come first.
  const auto before = [&selection](const Channel* a, const Channel* b) {
    switch (selection.sort) {
      case SortKey::kHits:
        return std::tuple(b->hits, a->frequency) <
               std::tuple(a->hits, b->frequency);
      case SortKey::kNights:
        return std::tuple(b->nights.size(), b->hits, a->frequency) <
               std::tuple(a->nights.size(), a->hits, b->frequency);
      case SortKey::kFrequency:
        return a->frequency < b->frequency;
      case SortKey::kLast:
        return std::tuple(b->last, a->frequency) <
               std::tuple(a->last, b->frequency);
    }
    return false;
  };
  std::sort(shown.begin(), shown.end(), before);
  // Cutting must follow the sort. A top of 0 shows nothing, and the size test keeps resize from
  // adding null pointers.
  if (selection.top && shown.size() > *selection.top) {
    shown.resize(*selection.top);
  }
  return shown;
}

}  // namespace hitmap
