/*
 * Reads listings into memory and stores in the logbook the hits its station lacks. ListingOfBytes
 * and ListingOfFile fill a ReadListing through a Collector; AddListing then refuses a bad one,
 * fetches stored records through HeldRecords, lets NewHits take off what they already hold, and
 * passes the rest to InsertListing. The span from first to last timed hit steers both the search
 * for stored records and the question whether a night is newly covered. The station id has to
 * exist beforehand, which StationId sees to.
 */
#include "logbook/import.h"

#include <sys/utsname.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "base/message_text.h"
#include "cli/listing_input.h"
#include "cli/tool.h"

namespace logbook {
namespace {

using common::HitList;

// Fills the listing it was given while the reader goes through the lines. It keeps only a
// reference, so the listing must outlive it, and its result depends on lines arriving in their
// order.
class Collector : public common::HitSink {
 public:
  explicit Collector(ReadListing& listing) : listing_(listing) {}

  void Take(const common::ListingHit& hit) override {
    listing_.hits.Add(hit);
    seen_hit_ = true;
    // An untimed hit is kept but leaves the span alone, so a listing of untimed hits only has
    // neither first nor last.
    if (!hit.timed) return;
    if (!listing_.first || hit.moment < *listing_.first) {
      listing_.first = hit.moment;
    }
    if (!listing_.last || hit.moment > *listing_.last) {
      listing_.last = hit.moment;
    }
  }
  void PassOver(common::LineKind kind, uint64_t line) override {
    // Before the first hit such a line passes as heading. After it the first one is remembered and
    // later ones do not replace it: heading, hit, garbage, hit gives bad_line 3.
    if (kind == common::LineKind::kNoFrequency && seen_hit_ &&
        listing_.bad_line == 0) {
      listing_.bad_line = line;
    }
  }

 private:
  ReadListing& listing_;
  bool seen_hit_ = false;
};

// Hashes the indices of the texts, not the texts themselves, so two entries are comparable as keys
// only when their indices refer to the same list. Translated brings held entries to that form
// first.
struct EntryHash {
  std::size_t operator()(const HitList::Entry& entry) const {
    uint64_t hash = static_cast<uint64_t>(entry.frequency);
    const auto mix = [&](uint64_t value) {
      hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    };
    mix(static_cast<uint64_t>(entry.moment));
    mix(entry.timed);
    mix(entry.mode);
    mix(entry.description);
    mix(entry.date);
    mix(entry.squelch);
    return static_cast<std::size_t>(hash);
  }
};

// `entry` of `from` with the indices of `into`'s texts; nothing when
// `into` lacks one of its texts (then no hit of `into` is the same).
std::optional<HitList::Entry> Translated(const HitList::Entry& entry,
                                         const HitList& from,
                                         const HitList& into) {
  // The four texts are indices into the list's own table: index 2 may be one description in `from`
  // and another in `into`. Each is therefore looked up by its text; frequency, moment and the
  // timed flag carry over unchanged.
  HitList::Entry copy = entry;
  for (uint32_t* index :
       {&copy.mode, &copy.description, &copy.date, &copy.squelch}) {
    *index = into.FindText(from.text(*index));
    // An index equal to text_count() is the answer for a text that `into` does not have.
    if (*index == into.text_count()) return std::nullopt;
  }
  return copy;
}

std::vector<HitList> HeldRecords(common::Logbook& logbook, int64_t station,
                                 const ReadListing& listing) {
  std::vector<HitList> held;
  const std::string what = logbook.name() + ": a listing";
  if (listing.first) {
    // Two spans overlap when the stored one ends no earlier than this one starts and starts no
    // later than this one ends. Both ends are inclusive, so listings that share just one second
    // are compared. Rows whose span is null fail the comparison and stay out.
    common::SqliteStatement overlapping = logbook.database().Prepare(
        "SELECT hit_record FROM listing"
        " WHERE station = ?1 AND last >= ?2 AND first <= ?3");
    overlapping.Bind(1, station).Bind(2, *listing.first).Bind(3, *listing.last);
    while (overlapping.Step()) {
      held.push_back(common::DecodeHitRecord(overlapping.Blob(0), what));
    }
  }
  if (listing.counts.untimed > 0) {
    common::SqliteStatement untimed = logbook.database().Prepare(
        "SELECT untimed_record FROM listing"
        " WHERE station = ?1 AND kept_untimed > 0");
    untimed.Bind(1, station);
    while (untimed.Step()) {
      held.push_back(common::DecodeHitRecord(untimed.Blob(0), what));
    }
  }
  return held;
}

// True when a night between the listing's first and last hit is covered by no stored listing of
// the station. Nights in between count even without a hit: with the 14th and 16th covered, a
// listing that runs from the 14th to the 16th is still new for the 15th. It must be asked before
// the listing is inserted, else the listing's own nights would count as covered.
bool CoversNewNight(common::Logbook& logbook, int64_t station,
                    const ReadListing& listing) {
  if (!listing.first) return false;
  const std::vector<common::Day> covered =
      CoveredNightList(logbook, {station}, common::kDefaultDayStart);
  const common::Day first =
      common::NightOf(*listing.first, common::kDefaultDayStart);
  const common::Day last =
      common::NightOf(*listing.last, common::kDefaultDayStart);
  for (common::Day night = first; night <= last; ++night) {
    // The binary search relies on CoveredNightList returning its nights in ascending order.
    if (!std::binary_search(covered.begin(), covered.end(), night)) {
      return true;
    }
  }
  return false;
}

}  // namespace

ReadListing ListingOfBytes(std::string_view bytes, std::string name) {
  ReadListing listing;
  listing.name = std::move(name);
  Collector collector(listing);
  common::ReadListingBytes(bytes, listing.counts, collector);
  return listing;
}

ReadListing ListingOfFile(const common::ToolFile& file) {
  ReadListing listing;
  // "in/N.PRN" gives "N.PRN"; a path without a slash is taken whole.
  const std::size_t slash = file.path.find_last_of('/');
  listing.name =
      slash == std::string::npos ? file.path : file.path.substr(slash + 1);
  Collector collector(listing);
  common::ReadListingFile(file, listing.counts, collector);
  return listing;
}

HitList NewHits(const HitList& listing, const std::vector<HitList>& held) {
  // For each kind of hit, how many the logbook holds and how many of the
  // listing's have been seen so far.
  struct Tally {
    uint64_t held = 0;
    uint64_t seen = 0;
  };
  std::unordered_map<HitList::Entry, Tally, EntryHash> kinds;
  for (const HitList& list : held) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      // A held hit with a text the listing lacks cannot equal one of its hits, so it is not
      // counted.
      if (const auto key = Translated(list.entry(i), list, listing)) {
        ++kinds[*key].held;
      }
    }
  }
  HitList brought;
  for (std::size_t i = 0; i < listing.size(); ++i) {
    const HitList::Entry& entry = listing.entry(i);
    // With nothing held to compare, each hit is new and the table is left empty.
    if (!kinds.empty()) {
      Tally& kind = kinds[entry];
      // The first `held` hits of a kind are taken as those in the logbook, the rest as new. With
      // one held and two in the listing, the first gives 1 <= 1 and is skipped, the second 2 > 1
      // and is brought. A kind not held starts at zero, so its first hit is already new.
      if (++kind.seen <= kind.held) continue;
    }
    // The entry's indices mean something only with the list they come from, so that list goes
    // along.
    brought.Add(entry, listing);
  }
  return brought;
}

std::string DefaultStation(common::Logbook& logbook) {
  if (logbook.FindStation("")) return "";
  utsname host{};
  if (uname(&host) != 0) return "";
  return host.nodename;
}

int64_t StationId(common::Logbook& logbook, const std::string& name) {
  if (const auto id = logbook.FindStation(name)) return *id;
  logbook.database()
      .Prepare("INSERT INTO station(name) VALUES (?1)")
      .BindText(1, name)
      .Run();
  // Has to follow the insert directly, as another insert on the same connection would change the
  // answer.
  return logbook.database().LastInsertId();
}

Taken AddListing(common::Logbook& logbook, int64_t station,
                 const ReadListing& listing) {
  // Checked before the logbook is read or written, so a refused listing leaves nothing behind, not
  // even the hits ahead of the bad line.
  if (listing.bad_line != 0) {
    throw common::Failure(common::MessageName(listing.name) + ": line " +
                          std::to_string(listing.bad_line) +
                          ": no frequency among the hits (not a listing, or "
                          "a damaged one)");
  }
  HitList brought =
      NewHits(listing.hits, HeldRecords(logbook, station, listing));
  // The coverage question reads the station's stored listings, so it is asked only when no hit is
  // new. A listing without new hits that covers a new night still gets a row, because coverage is
  // worked out from the rows.
  if (brought.size() == 0 && !CoversNewNight(logbook, station, listing)) {
    return {};
  }
  // Taken now, because `brought` is moved away in the next statement.
  const uint64_t new_hits = brought.size();
  InsertListing(logbook, station,
                {.name = listing.name,
                 .counts = listing.counts,
                 .first = listing.first,
                 .last = listing.last,
                 .brought = std::move(brought)});
  return {.recorded = true, .new_hits = new_hits};
}

namespace {

// The hits of `brought` without a date and time.
HitList UntimedOf(const HitList& brought) {
  HitList untimed;
  for (std::size_t i = 0; i < brought.size(); ++i) {
    if (!brought.entry(i).timed) untimed.Add(brought.entry(i), brought);
  }
  return untimed;
}

}  // namespace

void InsertListing(common::Logbook& logbook, int64_t station,
                   const ListingRow& row) {
  const HitList& brought = row.brought;
  const HitList untimed = UntimedOf(brought);
  common::SqliteStatement insert = logbook.database().Prepare(
      "INSERT INTO listing(station, name, lines, blank, no_frequency, hits,"
      " first, last, kept, kept_untimed, hit_record, untimed_record)"
      " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
  // SQLite integers are signed with 64 bits, hence the conversion.
  const auto count = [](uint64_t value) { return static_cast<int64_t>(value); };
  insert.Bind(1, station)
      .BindText(2, row.name)
      .Bind(3, count(row.counts.lines))
      .Bind(4, count(row.counts.blank))
      .Bind(5, count(row.counts.no_frequency))
      .Bind(6, count(row.counts.hits));
  // Collector sets first and last together, so testing one is enough; another caller that fills a
  // row must do the same. Nulls keep a listing without times out of the comparisons by span.
  if (row.first) {
    insert.Bind(7, *row.first).Bind(8, *row.last);
  } else {
    insert.BindNull(7).BindNull(8);
  }
  // The kept count is of the hits brought, while the hits column above is of those read: three
  // read with one new gives hits 3 and kept 1.
  insert.Bind(9, count(brought.size()))
      .Bind(10, count(untimed.size()))
      .BindBlob(11, brought.Encode())
      .BindBlob(12, untimed.Encode())
      .Run();
}

void AppendToListing(common::Logbook& logbook, int64_t id,
                     const HitList& hits) {
  common::SqliteStatement read = logbook.database().Prepare(
      "SELECT hit_record FROM listing WHERE id = ?1");
  read.Bind(1, id);
  // An id without a row changes nothing and is not reported to the caller.
  if (!read.Step()) return;
  HitList all =
      common::DecodeHitRecord(read.Blob(0), logbook.name() + ": a listing");
  // The query ends here, after its blob is decoded, so that it is no longer open on the row when
  // the update runs.
  read.Reset();
  for (std::size_t i = 0; i < hits.size(); ++i) all.Add(hits.entry(i), hits);
  // Rebuilt from the joined list, so that both counts and both records describe the same hits.
  const HitList untimed = UntimedOf(all);
  logbook.database()
      .Prepare(
          "UPDATE listing SET kept = ?2, kept_untimed = ?3, hit_record = ?4,"
          " untimed_record = ?5 WHERE id = ?1")
      .Bind(1, id)
      .Bind(2, static_cast<int64_t>(all.size()))
      .Bind(3, static_cast<int64_t>(untimed.size()))
      .BindBlob(4, all.Encode())
      .BindBlob(5, untimed.Encode())
      .Run();
}

std::vector<common::Day> CoveredNightList(common::Logbook& logbook,
                                          const common::StationIds& stations,
                                          int day_start) {
  std::vector<std::pair<common::Day, common::Day>> spans;
  common::ReadStoredListings(
      logbook, stations,
      [&](const common::StoredListing& listing) {
        // A listing without times has no span of nights and adds nothing.
        if (const auto span = common::CoveredNights(listing, day_start)) {
          spans.emplace_back(span->first, span->last);
        }
      },
      nullptr);
  // Ordered by first night, so that the merge below needs to look only at the last night already
  // listed.
  std::sort(spans.begin(), spans.end());
  std::vector<common::Day> nights;
  for (const auto& [first, last] : spans) {
    // Starts after the nights already listed, so that overlapping spans give no night twice. Spans
    // 1 to 3 and 2 to 5 give 1, 2, 3 and then, from max(2, 4), 4 and 5. A span wholly inside an
    // earlier one starts past its own end and adds nothing.
    common::Day night =
        nights.empty() ? first : std::max(first, nights.back() + 1);
    for (; night <= last; ++night) nights.push_back(night);
  }
  return nights;
}

}  // namespace logbook
