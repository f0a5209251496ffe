/*
 * Runs the commands on a logbook kept in PostgreSQL. A writing command takes the advisory lock of
 * each station it changes before it reads that station's listings, adds or removes rows with
 * set-wide SQL, numbers any new listings and commits last; the locks go with the transaction. Each
 * hit carries n, its number among the station's equal hits, so the server's key can tell a repeat
 * already held from a new one, and the functions that add or remove hits have to keep n running
 * from 1 without gaps.
 */
#include "logbook/server_run.h"

#include <sys/utsname.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "base/message_text.h"
#include "base/signal_flags.h"
#include "base/system_calls.h"
#include "cli/tool_files.h"
#include "logbook/import.h"
#include "logbook/listings.h"
#include "logbook/news.h"
#include "store/logbook_server.h"

namespace logbook {
namespace {

using common::Day;
using common::HitList;
using common::PostgresDatabase;
using common::PostgresParams;
using common::PostgresResult;
using common::ServerLogbook;

std::string Count(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Makes $1 of the queries below, which test it for NULL to mean every station; a value appended to
// the result becomes $2.
PostgresParams StationsParam(const common::StationIds& stations) {
  PostgresParams params;
  common::AddStations(params, stations);
  return params;
}

// The station of an import that names none: as DefaultStation
// (logbook/import.h) has it.
std::string DefaultServerStation(ServerLogbook& logbook) {
  if (logbook.FindStation("")) return "";
  utsname host{};
  if (uname(&host) != 0) return "";
  return host.nodename;
}

void LockStation(PostgresDatabase& database, int64_t station) {
  // Waits for any other run that holds the station. The lock belongs to the transaction and is
  // released by its commit or rollback, so there is no call to unlock. The first key keeps station
  // ids apart from the lock GiveNumbers takes.
  database.Run("SELECT pg_advisory_xact_lock($1::integer, $2::integer)",
               PostgresParams().Int(common::kServerLockStation).Int(station));
}

std::vector<Day> Covered(const std::vector<common::ServerListing>& listings) {
  std::vector<common::NightSpan> spans;
  for (const common::ServerListing& held : listings) {
    if (const auto span =
            common::CoveredNights(held.listing, common::kDefaultDayStart)) {
      spans.push_back(*span);
    }
  }
  return common::NightsCovered(std::move(spans));
}

// Mode, description, date and squelch go in as the numbers HitList gives its texts, which have a
// meaning only within one list: a map with this hash must not mix entries of two lists. Unsigned
// overflow just wraps.
struct EntryHash {
  std::size_t operator()(const HitList::Entry& entry) const {
    uint64_t hash = static_cast<uint64_t>(entry.frequency);
    for (const uint64_t value :
         {static_cast<uint64_t>(entry.moment), uint64_t{entry.timed},
          uint64_t{entry.mode}, uint64_t{entry.description},
          uint64_t{entry.date}, uint64_t{entry.squelch}}) {
      hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
    }
    return static_cast<std::size_t>(hash);
  }
};

// One run's import into a station's listings, under the station's lock.
class StationImport {
 public:
  // The station's lock must be held already: the spans are read once, here, and afterwards only
  // grow by what Add records, so another run's import in between would be missed.
  StationImport(ServerLogbook& logbook, int64_t station)
      : database_(logbook.database()), station_(station) {
    for (const common::ServerListing& held :
         common::ReadServerListings(logbook, {station})) {
      if (const auto span =
              common::CoveredNights(held.listing, common::kDefaultDayStart)) {
        spans_.push_back(*span);
      }
    }
    // Temporary, so private to the connection, and dropped when the transaction commits. A second
    // StationImport in the same transaction would fail here, as the table would exist.
    database_.Run(
        "CREATE TEMPORARY TABLE logbook_staging(line integer, frequency "
        "bigint, moment bigint, mode bytea, description bytea, date bytea, "
        "squelch bytea, n integer) ON COMMIT DROP");
  }

  // Stages the hits, inserts the listing with nothing kept, moves in the hits the station lacks,
  // and then either fills in the counts or takes the listing out again, as happens when the same
  // listing is read a second time.
  Taken Add(const ReadListing& listing) {
    // Comes before Stage, so that a listing turned away leaves no rows for the next one to pick
    // up.
    RefuseBadListing(listing);
    Stage(listing.hits);
    PostgresParams values;
    values.Int(station_)
        .Bytes(listing.name)
        .Int(Signed(listing.counts.lines))
        .Int(Signed(listing.counts.blank))
        .Int(Signed(listing.counts.no_frequency))
        .Int(Signed(listing.counts.hits));
    if (listing.first) {
      values.Int(*listing.first).Int(*listing.last);
    } else {
      values.Null().Null();
    }
    const int64_t id =
        database_
            .Run(
                "INSERT INTO logbook_listing(station, name, lines, blank,"
                " no_frequency, hits, first, last, kept, kept_untimed)"
                " VALUES ($1::integer, $2::bytea, $3::bigint, $4::bigint,"
                " $5::bigint, $6::bigint, $7::bigint, $8::bigint, 0, 0)"
                " RETURNING id",
                values)
            .Int(0, 0);
    // RETURNING yields only the rows really inserted, not those dropped by ON CONFLICT.
    // count(moment) skips NULLs: with 5 hits inserted of which 2 have no time it gives 5 and 3,
    // hence 2 untimed.
    const PostgresResult brought = database_.Run(
        "WITH brought AS (INSERT INTO logbook_hit(listing, line, station,"
        " frequency, moment, mode, description, date, squelch, n)"
        " SELECT $1::bigint, line, $2::integer, frequency, moment, mode,"
        " description, date, squelch, n FROM logbook_staging"
        " ON CONFLICT DO NOTHING RETURNING moment)"
        " SELECT count(*), count(moment) FROM brought",
        PostgresParams().Int(id).Int(station_));
    database_.Run("TRUNCATE logbook_staging");
    const auto kept = static_cast<uint64_t>(brought.Int(0, 0));
    const auto untimed = kept - static_cast<uint64_t>(brought.Int(0, 1));
    const std::optional<common::NightSpan> span =
        listing.first
            ? std::optional(common::NightSpan{
                  common::NightOf(*listing.first, common::kDefaultDayStart),
                  common::NightOf(*listing.last, common::kDefaultDayStart)})
            : std::nullopt;
    // A listing with no new hit still counts when it shows that a night was covered. The test must
    // come before its own span is added below, or each of its nights would look covered already.
    if (kept == 0 && !CoversNewNight(span)) {
      database_.Run("DELETE FROM logbook_listing WHERE id = $1::bigint",
                    PostgresParams().Int(id));
      return {};
    }
    database_.Run(
        "UPDATE logbook_listing SET kept = $2::bigint,"
        " kept_untimed = $3::bigint WHERE id = $1::bigint",
        PostgresParams().Int(id).Int(Signed(kept)).Int(Signed(untimed)));
    if (span) spans_.push_back(*span);
    return {.recorded = true, .new_hits = kept};
  }

  std::vector<Day> Covered() const { return common::NightsCovered(spans_); }

 private:
  static int64_t Signed(uint64_t value) { return static_cast<int64_t>(value); }

  // The listing's hits into the staging table, each with its number
  // among the listing's hits of its kind.
  void Stage(const HitList& hits) {
    // Counts each kind within this listing. Three equal hits get n 1, 2 and 3; if the station
    // already holds two of that kind, rows 1 and 2 conflict and only the third is inserted.
    // Listings that overlap thus do not double their common hits.
    std::unordered_map<HitList::Entry, int64_t, EntryHash> kinds;
    rows_.Clear();
    for (std::size_t i = 0; i < hits.size(); ++i) {
      const HitList::Entry& entry = hits.entry(i);
      rows_.Int(static_cast<int64_t>(i) + 1).Int(entry.frequency);
      if (entry.timed) {
        rows_.Int(entry.moment);
      } else {
        // NULL, not a number, marks a hit without a time: the untimed count and the queries of
        // ServerNews rely on it.
        rows_.Null();
      }
      rows_.Bytes(hits.text(entry.mode))
          .Bytes(hits.text(entry.description))
          .Bytes(hits.text(entry.date))
          .Bytes(hits.text(entry.squelch))
          .Int(++kinds[entry]);
      rows_.EndRow();
    }
    database_.Copy(
        "COPY logbook_staging(line, frequency, moment, mode, description,"
        " date, squelch, n) FROM STDIN",
        rows_.text());
  }

  bool CoversNewNight(const std::optional<common::NightSpan>& span) const {
    if (!span) return false;
    const std::vector<Day> covered = Covered();
    for (Day night = span->first; night <= span->last; ++night) {
      if (!std::binary_search(covered.begin(), covered.end(), night)) {
        return true;
      }
    }
    return false;
  }

  PostgresDatabase& database_;
  int64_t station_;
  std::vector<common::NightSpan> spans_;
  common::CopyRows rows_;
};

int64_t StationOnServer(PostgresDatabase& database, const std::string& name) {
  // On a conflict RETURNING gives no row, and the id is then looked up. Inserting first, instead
  // of looking first, leaves it to the unique name to settle two runs that add the same station at
  // once.
  const PostgresResult added = database.Run(
      "INSERT INTO logbook_station(name) VALUES ($1::bytea)"
      " ON CONFLICT (name) DO NOTHING RETURNING id",
      PostgresParams().Bytes(name));
  if (added.rows() > 0) return added.Int(0, 0);
  return database
      .Run("SELECT id FROM logbook_station WHERE name = $1::bytea",
           PostgresParams().Bytes(name))
      .Int(0, 0);
}

// The listings of `ids` and their hits removed; the hits of the kinds
// they held numbered 1 to k again.
void RemoveListings(PostgresDatabase& database, const std::string& ids) {
  const PostgresParams list = PostgresParams().Text(ids);
  database.Run(
      "CREATE TEMPORARY TABLE IF NOT EXISTS logbook_gone(station integer,"
      " frequency bigint, moment bigint, mode bytea, description bytea,"
      " date bytea, squelch bytea) ON COMMIT DROP");
  // The kinds must be noted before the hits go, since afterwards nothing tells which numbering has
  // gaps. NULL does not equal NULL in a join, so a missing moment is stored as the smallest
  // bigint, as kSameKind also has it.
  database.Run(
      "INSERT INTO logbook_gone SELECT DISTINCT station, frequency,"
      " coalesce(moment, -9223372036854775808), mode, description, date,"
      " squelch FROM logbook_hit WHERE listing = ANY($1::bigint[])",
      list);
  database.Run("DELETE FROM logbook_hit WHERE listing = ANY($1::bigint[])",
               list);
  database.Run("DELETE FROM logbook_listing WHERE id = ANY($1::bigint[])",
               list);
  constexpr char kSameKind[] =
      " k.station = g.station AND k.frequency = g.frequency"
      " AND coalesce(k.moment, -9223372036854775808) = g.moment"
      " AND k.mode = g.mode AND k.description = g.description"
      " AND k.date = g.date AND k.squelch = g.squelch";
  // Ranks the remaining hits of each kind and writes the rank negated. A unique key is by default
  // checked row by row, so writing 2 over 3 could meet a 2 not yet moved; negative numbers are out
  // of the way. If n 2 of 1 to 4 was removed, 3 and 4 become -2 and -3, while 1 already equals its
  // rank and stays.
  database.Run(
      (std::string("UPDATE logbook_hit AS h SET n = -r.rank FROM (SELECT"
                   " k.ctid AS at, k.n, row_number() OVER (PARTITION BY"
                   " k.station, k.frequency, k.moment, k.mode,"
                   " k.description, k.date, k.squelch ORDER BY k.n) AS rank"
                   " FROM logbook_hit AS k JOIN logbook_gone AS g ON") +
       kSameKind + ") AS r WHERE h.ctid = r.at AND r.n <> r.rank")
          .c_str());
  // Turns -2 and -3 into 2 and 3, so the kind runs from 1 to 3 again. With a gap left, an import
  // of three such hits would insert the missing number and hold one hit too many.
  database.Run((std::string("UPDATE logbook_hit AS k SET n = -k.n FROM"
                            " logbook_gone AS g WHERE k.n < 0 AND") +
                kSameKind)
                   .c_str());
  database.Run("TRUNCATE logbook_gone");
}

// `condition` is pasted into the query as SQL and so must be fixed text of the program; values
// from the command line travel in `params`, from $2 on.
Forgotten ForgetWhere(PostgresDatabase& database, const char* condition,
                      const PostgresParams& params) {
  const PostgresResult rows = database.Run(
      (std::string("SELECT id, kept FROM logbook_listing WHERE"
                   " ($1::integer[] IS NULL OR station = ANY($1::integer[]))"
                   " AND ") +
       condition)
          .c_str(),
      params);
  Forgotten forgotten;
  std::string ids = "{";
  for (int row = 0; row < rows.rows(); ++row) {
    if (row > 0) ids += ",";
    ids += std::to_string(rows.Int(row, 0));
    ++forgotten.listings;
    // `kept` counts the hits a listing brought in, not those it was read with, so the sum is what
    // the removal takes from the logbook.
    forgotten.hits += static_cast<uint64_t>(rows.Int(row, 1));
  }
  ids += "}";
  if (forgotten.listings > 0) RemoveListings(database, ids);
  return forgotten;
}

// The numbers of the run's new listings, in the order they were added:
// following those of every listing held, given one run at a time.
void GiveNumbers(PostgresDatabase& database) {
  // Runs on different stations hold different locks and could both read the same highest number;
  // this lock makes them take turns until commit. It comes after the long work, so it is held
  // briefly. With 12 as the highest number, new listings with ids 40 and 43 get 13 and 14; in an
  // empty logbook the count starts at 1.
  database.Run("SELECT pg_advisory_xact_lock($1::integer, 0)",
               PostgresParams().Int(common::kServerLockNumbers));
  database.Run(
      "UPDATE logbook_listing AS l SET number = top.number + fresh.rank"
      " FROM (SELECT coalesce(max(number), 0) AS number"
      " FROM logbook_listing) AS top,"
      " (SELECT id, row_number() OVER (ORDER BY id) AS rank"
      " FROM logbook_listing WHERE number IS NULL) AS fresh"
      " WHERE l.id = fresh.id");
}

// A listing as it was read: what tells the same listing (merge.h).
using ListingKey =
    std::tuple<std::string, uint64_t, uint64_t, uint64_t, uint64_t,
               std::optional<common::Moment>, std::optional<common::Moment>>;

ListingKey KeyOf(const common::StoredListing& listing) {
  // `kept` is left out: it depends on what the logbook held at the import, so the same listing may
  // have another value elsewhere.
  return {listing.name,         listing.counts.lines,
          listing.counts.blank, listing.counts.no_frequency,
          listing.hits_read,    listing.first,
          listing.last};
}

// A kind of hit (the same hit) as bytes of its own.
std::string KindOf(const common::ListingHit& hit) {
  // Holds the texts themselves, so hits of different lists can be compared by it. The length
  // before each text keeps "ab","c" apart from "a","bc", and the timed flag keeps a hit without a
  // time apart from one at moment 0. The bytes are in the machine's own order, for use in memory
  // only.
  std::string kind;
  for (const int64_t number : {hit.frequency, int64_t{hit.timed},
                               hit.timed ? hit.moment : int64_t{0}}) {
    kind.append(reinterpret_cast<const char*>(&number), sizeof number);
  }
  for (const std::string_view text :
       {hit.mode, hit.description, hit.date, hit.squelch}) {
    const uint64_t size = text.size();
    kind.append(reinterpret_cast<const char*>(&size), sizeof size);
    kind.append(text);
  }
  return kind;
}

// The hits of one listing of the other logbook.
struct ListingHits {
  HitList hits;
};

// Each hit into the list of the last listing begun.
class ListingsHits : public common::HitSink {
 public:
  explicit ListingsHits(std::vector<ListingHits>& lists) : lists_(lists) {}
  void Take(const common::ListingHit& hit) override {
    // Relies on the callback of ReadStoredListings having added an entry before the listing's
    // first hit arrives; on an empty vector back() would be undefined.
    lists_.back().hits.Add(hit);
  }

 private:
  std::vector<ListingHits>& lists_;
};

}  // namespace

void AddOnServer(const Options& options, RunOutput& output) {
  std::vector<common::ToolFile> listings;
  for (const std::string& name : options.operands) {
    listings.push_back(common::FindToolFile(name));
  }
  // A listing that cannot be opened ends the run before the server is
  // reached.
  for (const common::ToolFile& file : listings) {
    static_cast<void>(common::CloseReporting(common::OpenToolInput(file)));
  }
  ServerLogbook logbook(options.db, common::LogbookAccess::kCreate);
  PostgresDatabase& database = logbook.database();
  const int64_t station = StationOnServer(
      database, options.stations.empty() ? DefaultServerStation(logbook)
                                         : options.stations.front());
  LockStation(database, station);
  StationImport import(logbook, station);
  output = ImportListings(
      options, listings,
      [&](const ReadListing& listing) { return import.Add(listing); },
      [&] { return import.Covered(); });
  GiveNumbers(database);
  common::ThrowIfInterrupted();
  logbook.Commit();
}

void MergeOnServer(const Options& options, RunOutput& output) {
  const common::ToolFile other = common::FindToolFile(options.operands.front());
  common::Logbook from(other, common::LogbookAccess::kRead);
  common::SqliteTransaction from_snapshot(from.database(), false);
  const std::vector<common::Station> stations =
      common::ListedStations(from, {});
  ServerLogbook logbook(options.db, common::LogbookAccess::kCreate);
  PostgresDatabase& database = logbook.database();
  // ids[i] is the server's id of stations[i]; the loop below relies on it, which is why a copy is
  // sorted for the locks.
  std::vector<int64_t> ids;
  for (const common::Station& station : stations) {
    ids.push_back(StationOnServer(database, station.name));
  }
  // In the order of their ids: runs never wait for each other in a ring.
  std::vector<int64_t> locks = ids;
  std::sort(locks.begin(), locks.end());
  for (const int64_t station : locks) LockStation(database, station);
  database.Run(
      "CREATE TEMPORARY TABLE logbook_staging(line integer, frequency "
      "bigint, moment bigint, mode bytea, description bytea, date bytea, "
      "squelch bytea, n integer) ON COMMIT DROP");
  uint64_t listings_read = 0;
  uint64_t hits_read = 0;
  uint64_t new_listings = 0;
  uint64_t new_hits = 0;
  common::CopyRows rows;
  for (std::size_t s = 0; s < stations.size(); ++s) {
    const int64_t station = ids[s];
    // The logbook's listings of each key, in the order of their import.
    std::map<ListingKey, std::vector<int64_t>> held;
    for (const common::ServerListing& one :
         common::ReadServerListings(logbook, {station})) {
      held[KeyOf(one.listing)].push_back(one.key);
    }
    // How many listings with each key the other logbook has shown so far. Its second listing with
    // a key is paired with the second one held; if the logbook holds two and the other has three,
    // the third is inserted as new.
    std::map<ListingKey, std::size_t> met;
    // The other's hits of each kind so far: the n-th is new when the
    // logbook holds fewer than n (the server's key).
    std::unordered_map<std::string, int64_t> kinds;
    std::vector<common::StoredListing> listings;
    std::vector<ListingHits> records;
    // `listings` and `records` grow together in the callback below, so records[l] has the hits of
    // listings[l].
    ListingsHits sink(records);
    common::ReadStoredListings(
        from, {stations[s].id},
        [&](const common::StoredListing& listing) {
          listings.push_back(listing);
          records.emplace_back();
        },
        &sink);
    for (std::size_t l = 0; l < listings.size(); ++l) {
      common::ThrowIfInterrupted();
      const common::StoredListing& listing = listings[l];
      const ListingHits& brought = records[l];
      ++listings_read;
      hits_read += brought.hits.size();
      const ListingKey key = KeyOf(listing);
      const std::size_t occurrence = met[key]++;
      const auto same = held.find(key);
      int64_t target = 0;
      int64_t after = 0;  // the last line of the target's hits
      if (same != held.end() && occurrence < same->second.size()) {
        target = same->second[occurrence];
        // Hits added to a listing already held go on after its last line: with 40 there, the first
        // one offered gets 41, so their order within the listing stays clear.
        after = database
                    .Run(
                        "SELECT coalesce(max(line), 0) FROM logbook_hit"
                        " WHERE listing = $1::bigint",
                        PostgresParams().Int(target))
                    .Int(0, 0);
      } else {
        // Unlike in StationImport::Add, the listing stays even when none of its hits turns out to
        // be new.
        ++new_listings;
        PostgresParams values;
        values.Int(station)
            .Bytes(listing.name)
            .Int(static_cast<int64_t>(listing.counts.lines))
            .Int(static_cast<int64_t>(listing.counts.blank))
            .Int(static_cast<int64_t>(listing.counts.no_frequency))
            .Int(static_cast<int64_t>(listing.hits_read));
        if (listing.first) {
          values.Int(*listing.first).Int(*listing.last);
        } else {
          values.Null().Null();
        }
        target = database
                     .Run(
                         "INSERT INTO logbook_listing(station, name, lines,"
                         " blank, no_frequency, hits, first, last, kept,"
                         " kept_untimed) VALUES ($1::integer, $2::bytea,"
                         " $3::bigint, $4::bigint, $5::bigint, $6::bigint,"
                         " $7::bigint, $8::bigint, 0, 0) RETURNING id",
                         values)
                     .Int(0, 0);
      }
      rows.Clear();
      for (std::size_t i = 0; i < brought.hits.size(); ++i) {
        // `kinds` runs over the station's listings, not over one as in Stage, because the other
        // logbook holds a hit shared by overlapping listings only once. Two equal hits in one
        // listing and one in the next get n 1, 2 and 3.
        const common::ListingHit hit = brought.hits.Hit(i);
        rows.Int(after + static_cast<int64_t>(i) + 1).Int(hit.frequency);
        if (hit.timed) {
          rows.Int(hit.moment);
        } else {
          rows.Null();
        }
        rows.Bytes(hit.mode)
            .Bytes(hit.description)
            .Bytes(hit.date)
            .Bytes(hit.squelch)
            .Int(++kinds[KindOf(hit)]);
        rows.EndRow();
      }
      database.Copy(
          "COPY logbook_staging(line, frequency, moment, mode, description,"
          " date, squelch, n) FROM STDIN",
          rows.text());
      const PostgresResult taken = database.Run(
          "WITH brought AS (INSERT INTO logbook_hit(listing, line, station,"
          " frequency, moment, mode, description, date, squelch, n)"
          " SELECT $1::bigint, line, $2::integer, frequency, moment, mode,"
          " description, date, squelch, n FROM logbook_staging"
          " ON CONFLICT DO NOTHING RETURNING moment)"
          " SELECT count(*), count(moment) FROM brought",
          PostgresParams().Int(target).Int(station));
      database.Run("TRUNCATE logbook_staging");
      const int64_t kept = taken.Int(0, 0);
      new_hits += static_cast<uint64_t>(kept);
      // Added to the old counts, as the listing may have brought hits before; a new one starts
      // from 0.
      database.Run(
          "UPDATE logbook_listing SET kept = kept + $2::bigint,"
          " kept_untimed = kept_untimed + $3::bigint WHERE id = $1::bigint",
          PostgresParams().Int(target).Int(kept).Int(kept - taken.Int(0, 1)));
    }
  }
  GiveNumbers(database);
  const std::vector<Day> covered =
      Covered(common::ReadServerListings(logbook, {}));
  common::ThrowIfInterrupted();
  logbook.Commit();
  output.out = common::MessageName(other.name) + ": " +
               Count(listings_read, "listing", "listings") + ", " +
               Count(hits_read, "hit", "hits") + ": " +
               Count(new_hits, "new hit", "new hits") + ", " +
               Count(new_listings, "new listing", "new listings") + "\n" +
               CoverageText(covered) + "\n";
}

void ListOnServer(const Options& options, RunOutput& output) {
  ServerLogbook logbook(options.db, common::LogbookAccess::kRead);
  const common::StationIds stations = logbook.ChooseStations(options.stations);
  std::vector<common::StoredListing> listings;
  const std::vector<common::ServerListing> held =
      common::ReadServerListings(logbook, stations);
  for (const common::ServerListing& one : held) {
    listings.push_back(one.listing);
  }
  output.out = FormatListings(listings, Covered(held));
}

void ForgetOnServer(const Options& options, RunOutput& output) {
  ServerLogbook logbook(options.db, common::LogbookAccess::kWrite);
  PostgresDatabase& database = logbook.database();
  const common::StationIds stations = logbook.ChooseStations(options.stations);
  if (!stations.empty()) {
    // In the order of their ids: two runs that each want several never
    // wait for each other in a ring.
    common::StationIds locks = stations;
    std::sort(locks.begin(), locks.end());
    for (const int64_t station : locks) LockStation(database, station);
  } else {
    // Every station's lock, in the order of their ids.
    database.Run(
        "SELECT pg_advisory_xact_lock($1::integer, id) FROM"
        " (SELECT id FROM logbook_station ORDER BY id) AS stations",
        PostgresParams().Int(common::kServerLockStation));
  }
  Forgotten all;
  const auto add = [&](const Forgotten& some) {
    all.listings += some.listings;
    all.hits += some.hits;
  };
  if (options.before) {
    // The night of DATE starts on DATE at 12:00, so a listing whose last hit fell at 11:59 that
    // day still belongs to the night before and is removed. A listing without timed hits has NULL
    // in `last`, which the comparison does not match, so it stays.
    const common::Moment start = common::MomentOf(
        *options.before, common::kDefaultDayStart * common::kSecondsPerHour);
    add(ForgetWhere(database, "last < $2::bigint",
                    StationsParam(stations).Int(start)));
  }
  for (const std::string& name : options.operands) {
    const Forgotten some = ForgetWhere(database, "name = $2::bytea",
                                       StationsParam(stations).Bytes(name));
    // Ends the run before the commit, so the removals for earlier names are not kept either. A
    // name given twice ends here as well, its listings being gone the second time.
    if (some.listings == 0) {
      throw common::Failure(common::MessageName(logbook.name()) +
                            ": no listing " + common::MessageName(name));
    }
    add(some);
  }
  const std::vector<Day> covered =
      Covered(common::ReadServerListings(logbook, stations));
  common::ThrowIfInterrupted();
  logbook.Commit();
  output.out = "forgot " + Count(all.listings, "listing", "listings") + ", " +
               Count(all.hits, "hit", "hits") + "\n" + CoverageText(covered) +
               "\n";
}

namespace {

// The news of the stations' listings, `history` holding its channels.
News ServerNews(ServerLogbook& logbook, const common::StationIds& stations,
                const Options& options,
                const std::vector<std::string>& exclusions,
                ChannelHistory& history) {
  PostgresDatabase& database = logbook.database();
  const std::string night = common::NightSql("moment", "$2::bigint");
  // The timed hits by channel and night.
  const PostgresResult nights = database.Run(
      ("SELECT frequency, night, count(*), min(moment), max(moment) FROM"
       " (SELECT frequency, moment, " +
       night +
       " AS night FROM logbook_hit WHERE moment IS NOT NULL"
       " AND ($1::integer[] IS NULL OR station = ANY($1::integer[])))"
       " AS timed GROUP BY frequency, night ORDER BY frequency, night")
          .c_str(),
      StationsParam(stations).Int(common::kDefaultDayStart *
                                  common::kSecondsPerHour));
  // The texts of each channel's latest timed hit, the one read last among
  // those of its latest moment.
  const PostgresResult latest = database.Run(
      "SELECT DISTINCT ON (h.frequency) h.frequency, h.mode, h.description"
      " FROM logbook_hit AS h JOIN (SELECT frequency, max(moment) AS moment"
      " FROM logbook_hit WHERE moment IS NOT NULL AND ($1::integer[] IS NULL"
      " OR station = ANY($1::integer[])) GROUP BY frequency) AS top"
      " ON h.frequency = top.frequency AND h.moment = top.moment"
      " JOIN logbook_listing AS l ON l.id = h.listing"
      " WHERE $1::integer[] IS NULL OR h.station = ANY($1::integer[])"
      " ORDER BY h.frequency, l.number DESC, h.line DESC",
      StationsParam(stations));
  // Both results are sorted by frequency, so `at` only moves forward and the two are joined in one
  // pass.
  int at = 0;
  // No step in the header, as the inner loop moves `row` on. Rows for channel 100 on night 5 with
  // 3 hits, 100 on night 6 with 2 and 200 on night 6 with 1 give channel 100 with both nights and
  // 5 hits, and the next round starts at the third row.
  for (int row = 0; row < nights.rows();) {
    ChannelHistory::Channel channel;
    channel.frequency = nights.Int(row, 0);
    channel.first = nights.Int(row, 3);
    channel.last = nights.Int(row, 4);
    for (; row < nights.rows() && nights.Int(row, 0) == channel.frequency;
         ++row) {
      channel.nights.push_back(static_cast<Day>(nights.Int(row, 1)));
      channel.hits += static_cast<uint64_t>(nights.Int(row, 2));
      channel.first = std::min(channel.first, nights.Int(row, 3));
      channel.last = std::max(channel.last, nights.Int(row, 4));
    }
    while (at < latest.rows() && latest.Int(at, 0) < channel.frequency) ++at;
    if (at < latest.rows() && latest.Int(at, 0) == channel.frequency) {
      channel.mode = latest.Bytes(at, 1);
      channel.description = latest.Bytes(at, 2);
    }
    history.Put(std::move(channel));
  }
  // The covered nights come from the listings, not from the hits, so a night within a listing's
  // span on which nothing was heard counts as covered too.
  return FindNews(history,
                  Covered(common::ReadServerListings(logbook, stations)),
                  options.nights, exclusions);
}

}  // namespace

void NewsOnServer(const Options& options, bool utf8,
                  const std::vector<std::string>& exclusions,
                  RunOutput& output) {
  ServerLogbook logbook(options.db, common::LogbookAccess::kRead);
  const common::StationIds chosen = logbook.ChooseStations(options.stations);
  const NewsReport report = ReportNews(
      options.by_station, options.csv, utf8, chosen,
      [&] { return common::ListedServerStations(logbook, chosen); },
      [&](const common::StationIds& stations, ChannelHistory& history) {
        return ServerNews(logbook, stations, options, exclusions, history);
      });
  output.out = report.text;
  if (report.found) output.status = kExitNews;
}

}  // namespace logbook
