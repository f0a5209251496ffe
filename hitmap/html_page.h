// The page of --html: one self-contained HTML file (its style inside, no
// script, nothing fetched), in UTF-8, with a viewport line; below 600 px of
// width its layout narrows (descriptions under the frequencies, the
// channel table one block per channel), and a map wider than the screen
// scrolls sideways in its own box, the channels staying in view:
//
//   the figures line (hitmap/figures.h);
//   a heat map of channels (rows) against the hours of the night, from the
//   first to the last hour (from the day-start hour) that holds a hit of
//   the rows (table id "hours");
//   a heat map of the same channels against the nights from the first to
//   the last one covered (table id "nights"): each night that holds a hit
//   of the rows a column, its head its weekday and date ("Fri 06/14"), and
//   each run of nights between them one column ("Sat 06/15-06/20"), so
//   that two far-apart dates make no wide page; a night or run that no
//   listing covers is hatched grey (class "nd"), apart from every count;
//   with more than 31 columns, every seventh is labelled;
//   below each map its colour scale: eight shades from light to dark, so
//   that a grey print keeps their order, each with the counts (or, on the
//   row scale, the share of the row's busiest cell) it stands for written
//   beside it, and the hatching when a night lacks data;
//   the table of every channel shown (table id "channels"), its nights
//   heard "5 of 6": of the nights covered.
//
// A map row starts with a th holding the frequency as MegahertzText and
// the description beside it, its title "146.52000 MHz 2M CALLING: 56
// hits, heard on 6 of 7 covered nights".  A map cell's title (its hover
// text) gives the channel, the hour or night and the exact count:
// "146.52000 MHz 2M CALLING, 22:00-23:00: 5 hits", "146.52000 MHz 2M
// CALLING, night of Fri 06/14/91: 1 hit", or "...: no data"; its
// data-hits attribute the count alone (none for no data).  The maps have
// `map_rows` rows: the first channels shown.
//
// With --by-station (FormatStationPage): the figures line of all the
// stations together, then for each station (by name) a section (id
// "station-1", ...; data-station its name, "-" for the one of no name)
// with its heading "Station NAME", its own figures line and its two maps
// side by side (ids "hours-1" and "nights-1", ...), each as that station
// alone gives it: its channels, its nights covered; then the channel
// table of every station's channels, a first column the station's.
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

// How a map's cells are shaded: all on the scale above, up to the map's
// busiest cell; or each row on its own, in eight equal shares of that
// row's busiest cell, rounded up (as the table's hour strip).
enum class MapScale { kShared, kRow };

std::string FormatPage(const Figures& figures, std::size_t map_rows,
                       MapScale scale = MapScale::kShared);
std::string FormatStationPage(const Figures& figures,
                              const std::vector<StationFigures>& stations,
                              std::size_t map_rows, MapScale scale);

}  // namespace hitmap

#endif  // HITMAP_HTML_PAGE_H_
