// hitmap's listings from a logbook on a server (store/logbook_server.h):
// what hitmap/logbook_input.h takes from a logbook file, with the hits
// grouped by the server.  The hit filters go to the server with the
// query; what comes back is a row per channel (its hits, first and last
// moment, its first hit taken and its latest hit), per channel and night
// and per channel and clock hour, then the texts of each channel's latest
// hit: never the hits themselves.
#ifndef HITMAP_SERVER_INPUT_H_
#define HITMAP_SERVER_INPUT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "hitmap/figures.h"
#include "hitmap/logbook_input.h"
#include "hitmap/tally.h"

namespace hitmap {

// The listings of the logbook at `conninfo` (of the `stations` alone when
// given; a Failure when the logbook lacks one) into `figures` and `tally`,
// the channels in the order a read of the listings would have found them;
// with `by_station`, each station's into a tally of its own there as well.
// The hits are grouped in up to `jobs` parts side by side (16 at most),
// each on a connection of its own.
void ReadServerLogbook(const std::string& conninfo,
                       const std::vector<std::string>& stations,
                       std::size_t jobs, Figures& figures, Tally& tally,
                       StationTallies* by_station = nullptr);

}  // namespace hitmap

#endif  // HITMAP_SERVER_INPUT_H_
