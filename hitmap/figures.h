// What every output shows above its channels: the listings read, their
// lines, the hits taken and the nights they fall on.
#ifndef HITMAP_FIGURES_H_
#define HITMAP_FIGURES_H_

#include <cstddef>
#include <string>
#include <vector>

#include "formats/listing_reader.h"
#include "hitmap/tally.h"

namespace hitmap {

struct Figures {
  std::size_t listings = 0;
  LineCounts counts;
  const Tally* tally = nullptr;
  // The channels shown, in order.
  std::vector<const Channel*> shown;
};

// With --by-station, one station's own: its listings, their lines, its
// channels shown; what --station NAME alone shows.
struct StationFigures {
  std::string name;
  Figures figures;
};

// "7 listings, 2100 lines, 2000 hits; 7 nights, 06/14/91 to 06/20/91":
// the nights shown, from the first to the last night the listings cover
// (hitmap/tally.h), all covered; "6 of 7 nights covered, 06/14/91 to
// 06/20/91" when some of them have no data; "no nights" when no listing
// covers any.
std::string FiguresLine(const Figures& figures);

// The lines passed over and the hits without a readable date or time, as
// the line for standard error (no line end); empty when there are none.
std::string PassedOverNote(const LineCounts& counts);

// The clock hour of the `i`-th hour of the night.
inline int NightHour(int i, int day_start) {
  return (day_start + i) % kHoursPerDay;
}

}  // namespace hitmap

#endif  // HITMAP_FIGURES_H_
