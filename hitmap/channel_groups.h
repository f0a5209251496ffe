// The channels of a step: frequencies heard close together counted as one
// channel, shown at the frequency heard most.
//
// With a step S, the frequencies are taken as seeds in turn, by hits, most
// first, and by frequency, lowest first, among equals.  A seed that no
// earlier seed took starts a channel at its own frequency, and every
// frequency not yet taken that lies at most S/2 from it joins that
// channel.  So a channel is never shown at a frequency no hit had, two
// frequencies a whole step apart stay two channels however their hits
// drift by less than S/2, and a frequency between two seeds goes to the
// one with more hits.  A chain of frequencies each within S/2 of the next
// is not one channel for that: its ends stay apart when they lie more
// than S/2 from the seed between them.
#ifndef HITMAP_CHANNEL_GROUPS_H_
#define HITMAP_CHANNEL_GROUPS_H_

#include <vector>

#include "formats/frequency.h"
#include "hitmap/tally.h"

namespace hitmap {

// The channels of `channels` (one per frequency) grouped by `step` (above
// 0; 0 leaves them as they are), in the order their first frequency came
// up; each channel counts the hits of all its frequencies (Channel::Absorb).
std::vector<Channel> GroupByStep(std::vector<Channel> channels,
                                 Millihertz step);

}  // namespace hitmap

#endif  // HITMAP_CHANNEL_GROUPS_H_
