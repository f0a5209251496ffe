#include "hitmap/logbook_input.h"

#include "cli/tool.h"
#include "store/logbook_file.h"

namespace hitmap {

void ReadLogbook(const common::ToolFile& file,
                 const std::optional<std::string>& station, Figures& figures,
                 Tally& tally) {
  common::Logbook logbook(file, common::LogbookAccess::kRead);
  // One snapshot: a run writing meanwhile is seen whole or not at all.
  common::SqliteTransaction snapshot(logbook.database(), false);
  std::optional<int64_t> id;
  if (station) {
    id = logbook.FindStation(*station);
    if (!id)
      throw common::Failure(file.name + ": no station '" + *station + "'");
  }
  common::ReadStoredListings(
      logbook, id,
      [&](const common::StoredListing& listing) {
        ++figures.listings;
        tally.StartListing(ListingSpan{listing.first.value_or(kNoMoment),
                                       listing.last.value_or(kNoMoment)});
        figures.counts.lines += listing.counts.lines;
        figures.counts.blank += listing.counts.blank;
        figures.counts.no_frequency += listing.counts.no_frequency;
        figures.counts.hits += listing.counts.hits;
        figures.counts.untimed += listing.counts.untimed;
      },
      &tally);
}

}  // namespace hitmap
