#include "logbook/server_run.h"

#include <sys/utsname.h>

#include <algorithm>
#include <memory>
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
  StationImport(ServerLogbook& logbook, int64_t station)
      : database_(logbook.database()), station_(station) {
    for (const common::ServerListing& held :
         common::ReadServerListings(logbook, {station})) {
      if (const auto span =
              common::CoveredNights(held.listing, common::kDefaultDayStart)) {
        spans_.push_back(*span);
      }
    }
    database_.Run(
        "CREATE TEMPORARY TABLE logbook_staging(line integer, frequency "
        "bigint, moment bigint, mode bytea, description bytea, date bytea, "
        "squelch bytea, n integer) ON COMMIT DROP");
  }

  Taken Add(const ReadListing& listing) {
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
    std::unordered_map<HitList::Entry, int64_t, EntryHash> kinds;
    rows_.Clear();
    for (std::size_t i = 0; i < hits.size(); ++i) {
      const HitList::Entry& entry = hits.entry(i);
      rows_.Int(static_cast<int64_t>(i) + 1).Int(entry.frequency);
      if (entry.timed) {
        rows_.Int(entry.moment);
      } else {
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
  database.Run(
      (std::string("UPDATE logbook_hit AS h SET n = -r.rank FROM (SELECT"
                   " k.ctid AS at, k.n, row_number() OVER (PARTITION BY"
                   " k.station, k.frequency, k.moment, k.mode,"
                   " k.description, k.date, k.squelch ORDER BY k.n) AS rank"
                   " FROM logbook_hit AS k JOIN logbook_gone AS g ON") +
       kSameKind + ") AS r WHERE h.ctid = r.at AND r.n <> r.rank")
          .c_str());
  database.Run((std::string("UPDATE logbook_hit AS k SET n = -k.n FROM"
                            " logbook_gone AS g WHERE k.n < 0 AND") +
                kSameKind)
                   .c_str());
  database.Run("TRUNCATE logbook_gone");
}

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
    forgotten.hits += static_cast<uint64_t>(rows.Int(row, 1));
  }
  ids += "}";
  if (forgotten.listings > 0) RemoveListings(database, ids);
  return forgotten;
}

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
  // The numbers of the new listings follow those of every listing held,
  // given one run at a time.
  database.Run("SELECT pg_advisory_xact_lock($1::integer, 0)",
               PostgresParams().Int(common::kServerLockNumbers));
  database.Run(
      "UPDATE logbook_listing AS l SET number = top.number + fresh.rank"
      " FROM (SELECT coalesce(max(number), 0) AS number"
      " FROM logbook_listing) AS top,"
      " (SELECT id, row_number() OVER (ORDER BY id) AS rank"
      " FROM logbook_listing WHERE number IS NULL) AS fresh"
      " WHERE l.id = fresh.id");
  common::ThrowIfInterrupted();
  logbook.Commit();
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
    const common::Moment start = common::MomentOf(
        *options.before, common::kDefaultDayStart * common::kSecondsPerHour);
    add(ForgetWhere(database, "last < $2::bigint",
                    StationsParam(stations).Int(start)));
  }
  for (const std::string& name : options.operands) {
    const Forgotten some = ForgetWhere(database, "name = $2::bytea",
                                       StationsParam(stations).Bytes(name));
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
  int at = 0;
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
  return FindNews(history,
                  Covered(common::ReadServerListings(logbook, stations)),
                  options.nights, exclusions);
}

}  // namespace

void NewsOnServer(const Options& options, bool utf8,
                  const std::vector<std::string>& exclusions,
                  RunOutput& output) {
  ServerLogbook logbook(options.db, common::LogbookAccess::kRead);
  const common::StationIds stations = logbook.ChooseStations(options.stations);
  if (!options.by_station) {
    ChannelHistory history(common::kDefaultDayStart);
    const News news =
        ServerNews(logbook, stations, options, exclusions, history);
    output.out = options.csv ? FormatNewsCsv(news) : FormatNews(news, utf8);
    if (!news.channels.empty()) output.status = kExitNews;
    return;
  }
  // Each station's news over its own nights.
  std::vector<StationNews> all;
  std::vector<std::unique_ptr<ChannelHistory>> histories;
  for (const common::Station& station :
       common::ListedServerStations(logbook, stations)) {
    histories.push_back(
        std::make_unique<ChannelHistory>(common::kDefaultDayStart));
    all.push_back({station.name, ServerNews(logbook, {station.id}, options,
                                            exclusions, *histories.back())});
    if (!all.back().news.channels.empty()) output.status = kExitNews;
  }
  output.out =
      options.csv ? FormatStationNewsCsv(all) : FormatStationNews(all, utf8);
}

}  // namespace logbook
