// The page of --html: one self-contained HTML file (its style inside, no
// script, nothing fetched), in UTF-8:
//
//   the figures line (hitmap/figures.h);
//   a heat map of channels (rows) against the 24 hours of the night, from
//   the day-start hour (table id "hours");
//   a heat map of the same channels against the nights that hold a hit, in
//   order, a night without any hit left out (table id "nights"): labelled
//   each by its day of the month, or, for more than 31 nights, every
//   seventh by its month and day;
//   below each map its colour scale: eight shades from light to dark, so
//   that a grey print keeps their order, each with the counts it stands
//   for written beside it;
//   the table of every channel shown (table id "channels").
//
// A map cell's title (its hover text) gives the channel, the hour or
// night and the exact count: "146.52000 MHz, 22:00-23:00: 5 hits",
// "146.52000 MHz, night of 06/14/91: 1 hit"; its data-hits attribute the
// count alone.  A map row starts with a th holding the frequency as
// MegahertzText.  The maps have `map_rows` rows: the first channels shown.
#ifndef HITMAP_HTML_PAGE_H_
#define HITMAP_HTML_PAGE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hitmap/figures.h"

namespace hitmap {

inline constexpr std::size_t kDefaultMapRows = 60;
inline constexpr int kShades = 8;

// The colour scale of a map whose busiest cell holds `busiest` hits: the
// least count of each shade in use, rising (shade 1 first); the shades run
// roughly logarithmically, and a small `busiest` gives one shade a count.
std::vector<uint64_t> ShadeBounds(uint64_t busiest);
// The shade (1 to 8) of a count above 0 on that scale.
int ShadeOf(uint64_t count, const std::vector<uint64_t>& bounds);

std::string HtmlEscaped(std::string_view text);

std::string FormatPage(const Figures& figures, std::size_t map_rows);

}  // namespace hitmap

#endif  // HITMAP_HTML_PAGE_H_
