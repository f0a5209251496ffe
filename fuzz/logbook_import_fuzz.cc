// The logbook's import over arbitrary listing bytes, into a logbook in
// memory: a bad listing is refused and leaves the logbook empty; a good one
// brings every hit, reads back hit for hit and byte for byte, and brings
// nothing when imported again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "cli/tool.h"
#include "formats/hit_list.h"
#include "logbook/import.h"
#include "store/logbook_file.h"

namespace {

using Fields = std::tuple<common::Millihertz, bool, common::Moment, std::string,
                          std::string, std::string, std::string>;

Fields FieldsOf(const common::ListingHit& hit) {
  return {hit.frequency,
          hit.timed,
          hit.timed ? hit.moment : 0,
          std::string(hit.mode),
          std::string(hit.description),
          std::string(hit.date),
          std::string(hit.squelch)};
}

struct Kept : common::HitSink {
  void Take(const common::ListingHit& hit) override {
    hits.push_back(FieldsOf(hit));
  }
  std::vector<Fields> hits;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const logbook::ReadListing listing =
      logbook::ListingOfBytes(bytes, "INPUT.PRN");
  common::Logbook book;
  const int64_t station = logbook::StationId(book, "");
  Kept held;
  if (listing.bad_line != 0) {
    try {
      logbook::AddListing(book, station, listing);
      std::abort();  // a bad listing was taken
    } catch (const common::Failure&) {
    }
    common::ReadStoredListings(
        book, {}, [](const common::StoredListing&) { std::abort(); }, &held);
    return 0;
  }
  const logbook::Taken first = logbook::AddListing(book, station, listing);
  if (first.new_hits != listing.hits.size()) std::abort();
  const logbook::Taken again = logbook::AddListing(book, station, listing);
  if (again.new_hits != 0 || again.recorded) std::abort();
  common::ReadStoredListings(
      book, {}, [](const common::StoredListing&) {}, &held);
  if (held.hits.size() != listing.hits.size()) std::abort();
  for (std::size_t i = 0; i < held.hits.size(); ++i) {
    if (held.hits[i] != FieldsOf(listing.hits.Hit(i))) std::abort();
  }
  return 0;
}
