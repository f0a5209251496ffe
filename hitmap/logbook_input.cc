#include "hitmap/logbook_input.h"

#include "common/logbook_file.h"
#include "common/tool.h"

namespace hitmap {

void ReadLogbook(const std::string& path,
                 const std::optional<std::string>& station, Figures& figures,
                 Tally& tally) {
  common::Logbook logbook(path, common::LogbookAccess::kRead);
  std::optional<int64_t> id;
  if (station) {
    id = logbook.FindStation(*station);
    if (!id) throw common::Failure(path + ": no station '" + *station + "'");
  }
  common::ReadStoredListings(
      logbook, id,
      [&](const common::StoredListing& listing) {
        ++figures.listings;
        figures.counts.lines += listing.counts.lines;
        figures.counts.blank += listing.counts.blank;
        figures.counts.no_frequency += listing.counts.no_frequency;
        figures.counts.hits += listing.counts.hits;
        figures.counts.untimed += listing.counts.untimed;
      },
      &tally);
}

}  // namespace hitmap
