/*
 * Reads a logbook's listings into one overall tally and, on request, into a tally per station as
 * well. For each listing a callback adds its counts, opens it in the tallies and points the sink
 * at its station, so it has to run before that listing's hits reach Take.
 */
#include "hitmap/logbook_input.h"

#include "cli/tool.h"
#include "store/logbook_file.h"

namespace hitmap {
namespace {

// Each hit into the whole tally and into its station's.
class BothTallies : public HitSink {
 public:
  explicit BothTallies(Tally& whole) : whole_(whole) {}
  void SetStation(Tally* station) { station_ = station; }
  void Take(const ListingHit& hit) override {
    whole_.Take(hit);
    if (station_ != nullptr) station_->Take(hit);
  }

 private:
  Tally& whole_;
  Tally* station_ = nullptr;
};

}  // namespace

void ReadLogbook(const common::ToolFile& file,
                 const std::vector<std::string>& stations, Figures& figures,
                 Tally& tally, StationTallies* by_station) {
  common::Logbook logbook(file, common::LogbookAccess::kRead);
  // One snapshot: a run writing meanwhile is seen whole or not at all.
  common::SqliteTransaction snapshot(logbook.database(), false);
  const common::StationIds ids = logbook.ChooseStations(stations);
  BothTallies sink(tally);
  common::ReadStoredListings(
      logbook, ids,
      [&](const common::StoredListing& listing) {
        const ListingSpan span{listing.first.value_or(kNoMoment),
                               listing.last.value_or(kNoMoment)};
        ++figures.listings;
        tally.StartListing(span);
        figures.counts += listing.counts;
        // The sink's station then stays null, and Take feeds the whole tally alone.
        if (by_station == nullptr) return;
        // A station's later listings find the entry its first one made; std::map entries never
        // move, so the sink's pointer stays valid.
        StationTally& station =
            by_station->try_emplace(listing.station, tally.filter())
                .first->second;
        ++station.listings;
        station.tally.StartListing(span);
        station.counts += listing.counts;
        sink.SetStation(&station.tally);
      },
      &sink);
}

}  // namespace hitmap
