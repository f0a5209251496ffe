#include "hitmap/server_input.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/message_text.h"
#include "base/worker_threads.h"
#include "store/logbook_server.h"

namespace hitmap {
namespace {

using common::PostgresDatabase;
using common::PostgresParams;
using common::PostgresResult;

// The hits are grouped in parts of the table's pages, each part by a
// connection of its own, side by side, all in the snapshot of the run's
// first connection; a part has at least kPartPages pages, and there are no
// more parts than jobs (--jobs) or kMostParts.
constexpr int64_t kPartPages = 2048;
constexpr std::size_t kMostParts = 16;

// Which grouping a row is of: grouping(night, hour, listing).
constexpr int64_t kByNight = 3;
constexpr int64_t kByHour = 5;
constexpr int64_t kByListing = 6;

// The hits of one listing of one channel, as taken.
struct ListingPart {
  Millihertz frequency = 0;
  int64_t key = 0;  // the listing's
  uint64_t hits = 0;
  std::optional<Moment> first;
  std::optional<Moment> last;
  int64_t line = 0;  // the first
};

struct NightPart {
  Millihertz frequency = 0;
  Day night = 0;
  uint64_t hits = 0;
};

// What one part found, then what all found, added up: each list by
// frequency and listing or night, each of these once.
struct Groups {
  std::vector<NightPart> nights;
  std::unordered_map<Millihertz, std::array<uint64_t, kHoursPerDay>> hours;
  std::vector<ListingPart> listings;
};

// The grouping of one part, pages [first, last) (no end for none), on
// `connection` in `snapshot`: sent, for Take to take its rows.
void SendPart(PostgresDatabase& connection, const std::string& snapshot,
              const PostgresParams& params) {
  connection.Run("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  // The snapshot's name is the server's, of hex digits and dashes alone
  // (checked), and SET TRANSACTION takes no parameter.
  connection.Run(("SET TRANSACTION SNAPSHOT '" + snapshot + "'").c_str());
  connection.Run(
      "SELECT set_config('jit', 'off', true),"
      " set_config('work_mem', '256MB', true)");
  connection.Send(
      ("SELECT grouping(night, hour, listing), frequency, night, hour,"
       " listing, count(*), min(moment), max(moment), min(line)"
       " FROM (SELECT frequency, moment, listing, line, " +
       common::NightSql("moment", "$2::bigint") +
       " AS night, (moment % 86400) / 3600 AS hour FROM logbook_hit"
       " WHERE ctid >= $7::tid AND ($8::tid IS NULL OR ctid < $8::tid)"
       " AND ($1::integer[] IS NULL OR station = ANY($1::integer[])))"
       " AS hits"
       " WHERE $3::integer = 0 OR (moment IS NOT NULL"
       " AND ($4::bigint IS NULL OR night >= $4::bigint)"
       " AND ($5::bigint IS NULL OR night <= $5::bigint)"
       " AND ($6::integer IS NULL OR ($6::integer >> hour::integer) & 1 = 1))"
       " GROUP BY GROUPING SETS ((frequency, night), (frequency, hour),"
       " (frequency, listing))")
          .c_str(),
      params);
}

// The groups of a part's rows.
Groups Take(const PostgresResult& rows) {
  Groups groups;
  for (int row = 0; row < rows.rows(); ++row) {
    const int64_t set = rows.Int(row, 0);
    const Millihertz frequency = rows.Int(row, 1);
    const auto hits = static_cast<uint64_t>(rows.Int(row, 5));
    if (set == kByNight && !rows.IsNull(row, 2)) {
      groups.nights.push_back(
          {frequency, static_cast<Day>(rows.Int(row, 2)), hits});
    } else if (set == kByHour && !rows.IsNull(row, 3)) {
      std::array<uint64_t, kHoursPerDay>& hours = groups.hours[frequency];
      hours[static_cast<std::size_t>(rows.Int(row, 3))] += hits;
    } else if (set == kByListing) {
      ListingPart& part = groups.listings.emplace_back();
      part.frequency = frequency;
      part.key = rows.Int(row, 4);
      part.hits = hits;
      if (!rows.IsNull(row, 6)) {
        part.first = rows.Int(row, 6);
        part.last = rows.Int(row, 7);
      }
      part.line = rows.Int(row, 8);
    }
  }
  return groups;
}

// The parts' groups, one of each kind.
Groups Together(std::vector<Groups>& parts) {
  Groups all;
  for (Groups& part : parts) {
    all.nights.insert(all.nights.end(), part.nights.begin(), part.nights.end());
    all.listings.insert(all.listings.end(), part.listings.begin(),
                        part.listings.end());
    for (const auto& [frequency, hours] : part.hours) {
      std::array<uint64_t, kHoursPerDay>& sum = all.hours[frequency];
      for (int hour = 0; hour < kHoursPerDay; ++hour) sum[hour] += hours[hour];
    }
  }
  std::sort(all.nights.begin(), all.nights.end(),
            [](const NightPart& a, const NightPart& b) {
              return std::tie(a.frequency, a.night) <
                     std::tie(b.frequency, b.night);
            });
  std::vector<NightPart> nights;
  for (const NightPart& night : all.nights) {
    if (!nights.empty() && nights.back().frequency == night.frequency &&
        nights.back().night == night.night) {
      nights.back().hits += night.hits;
    } else {
      nights.push_back(night);
    }
  }
  all.nights = std::move(nights);
  std::sort(all.listings.begin(), all.listings.end(),
            [](const ListingPart& a, const ListingPart& b) {
              return std::tie(a.frequency, a.key) <
                     std::tie(b.frequency, b.key);
            });
  std::vector<ListingPart> listings;
  for (const ListingPart& part : all.listings) {
    if (listings.empty() || listings.back().frequency != part.frequency ||
        listings.back().key != part.key) {
      listings.push_back(part);
      continue;
    }
    ListingPart& into = listings.back();
    into.hits += part.hits;
    if (part.first) {
      into.first = into.first ? std::min(*into.first, *part.first) : part.first;
      into.last = into.last ? std::max(*into.last, *part.last) : part.last;
    }
    into.line = std::min(into.line, part.line);
  }
  all.listings = std::move(listings);
  return all;
}

// The hits' groups of the stations, in parts side by side.
Groups GroupHits(PostgresDatabase& database, const std::string& conninfo,
                 const common::StationIds& stations, const HitFilter& filter,
                 std::size_t jobs) {
  const PostgresResult table = database.Run(
      "SELECT pg_export_snapshot(), pg_relation_size('logbook_hit')"
      " / current_setting('block_size')::bigint");
  const std::string snapshot(table.Text(0, 0));
  if (snapshot.empty() || snapshot.find_first_not_of(
                              "0123456789ABCDEFabcdef-") != std::string::npos) {
    throw common::Failure(common::MessageName(database.name()) +
                          ": an unexpected snapshot name");
  }
  const int64_t pages = table.Int(0, 1);
  const auto parts = std::clamp<int64_t>(
      pages / kPartPages, 1,
      static_cast<int64_t>(std::clamp<std::size_t>(jobs, 1, kMostParts)));
  PostgresParams params;
  common::AddStations(params, stations);
  params.Int(filter.day_start * common::kSecondsPerHour)
      .Int(filter.from || filter.to || filter.hours ? 1 : 0);
  for (const std::optional<Day>& night : {filter.from, filter.to}) {
    if (night) {
      params.Int(*night);
    } else {
      params.Null();
    }
  }
  if (filter.hours) {
    params.Int(static_cast<int64_t>(filter.hours->to_ulong()));
  } else {
    params.Null();
  }
  // Connected and sent one after the other, then all waited for at once
  // on the main flow, so that a signal ends every wait and cancels every
  // part on the server.
  std::vector<std::unique_ptr<PostgresDatabase>> connections;
  std::vector<PostgresDatabase*> running;
  for (int64_t part = 0; part < parts; ++part) {
    PostgresParams range = params;
    range.Text(std::string("(")
                   .append(std::to_string(pages * part / parts))
                   .append(",0)"));
    if (part + 1 < parts) {
      range.Text(std::string("(")
                     .append(std::to_string(pages * (part + 1) / parts))
                     .append(",0)"));
    } else {
      range.Null();
    }
    running.push_back(connections
                          .emplace_back(std::make_unique<PostgresDatabase>(
                              conninfo, database.name()))
                          .get());
    SendPart(*running.back(), snapshot, range);
  }
  PostgresDatabase::AwaitAll(running);
  std::vector<PostgresResult> rows;
  for (PostgresDatabase* connection : running) {
    rows.push_back(connection->Receive());
  }
  connections.clear();
  // The rows of the parts taken side by side.
  std::vector<Groups> found;
  common::MakeInOrder(
      rows.size(), static_cast<unsigned>(rows.size()), rows.size(),
      [&](std::size_t part) { return Take(rows[part]); },
      [&](std::size_t /*part*/, Groups& groups) {
        found.push_back(std::move(groups));
      },
      [](std::size_t /*part*/) { return false; });
  return Together(found);
}

// The channels of the stations' hits into `tally`, whose listings
// `listings` hold `held` hits.
void GroupOnServer(PostgresDatabase& database, const std::string& conninfo,
                   const std::vector<common::ServerListing>& listings,
                   const common::StationIds& stations, std::size_t jobs,
                   uint64_t held, Tally& tally) {
  std::unordered_map<int64_t, const common::ServerListing*> by_key;
  for (const common::ServerListing& listing : listings) {
    by_key.emplace(listing.key, &listing);
  }
  const auto number = [&](int64_t key) { return by_key.at(key)->listing.id; };
  Groups groups = GroupHits(database, conninfo, stations, tally.filter(), jobs);

  struct Found {
    Channel channel;
    std::pair<int64_t, int64_t> first_taken;  // listing number, line
    std::vector<int64_t> latest_listings;     // holding the latest moment
  };
  std::vector<Found> found;
  auto nights = groups.nights.begin();
  for (auto part = groups.listings.begin(); part != groups.listings.end();) {
    const auto end = std::find_if(part, groups.listings.end(),
                                  [&](const ListingPart& other) {
                                    return other.frequency != part->frequency;
                                  });
    Found& one = found.emplace_back();
    Channel& channel = one.channel;
    channel.frequency = part->frequency;
    for (auto it = part; it != end; ++it) {
      channel.hits += it->hits;
      if (it->last) {
        channel.first =
            channel.timed() ? std::min(channel.first, *it->first) : *it->first;
        channel.last = std::max(channel.last, *it->last);
      }
      const std::pair<int64_t, int64_t> taken(number(it->key), it->line);
      if (it == part || taken < one.first_taken) one.first_taken = taken;
    }
    // The latest hit: of the latest moment, among the listings that hold
    // it; of a channel without timed hits, an untimed hit of its last
    // listing.
    int64_t last_listing = 0;
    for (auto it = part; it != end; ++it) {
      if (channel.timed() ? it->last == channel.last
                          : number(it->key) > last_listing) {
        if (!channel.timed()) one.latest_listings.clear();
        one.latest_listings.push_back(it->key);
        last_listing = std::max(last_listing, number(it->key));
      }
    }
    while (nights != groups.nights.end() &&
           nights->frequency < channel.frequency) {
      ++nights;
    }
    for (; nights != groups.nights.end() &&
           nights->frequency == channel.frequency;
         ++nights) {
      channel.nights.push_back({nights->night, nights->hits});
    }
    channel.hours = groups.hours[channel.frequency];
    part = end;
  }

  // The candidates for each channel's latest hit, found by the hits' key;
  // of them the one read last.
  std::string frequencies = "{";
  std::string station_ids = "{";
  std::string moments = "{";
  std::string keys = "{";
  for (const Found& one : found) {
    for (const int64_t key : one.latest_listings) {
      const char* comma = frequencies.size() > 1 ? "," : "";
      frequencies.append(comma).append(std::to_string(one.channel.frequency));
      station_ids.append(comma).append(std::to_string(by_key.at(key)->station));
      moments.append(comma).append(one.channel.timed()
                                       ? std::to_string(one.channel.last)
                                       : std::string("NULL"));
      keys.append(comma).append(std::to_string(key));
    }
  }
  const PostgresResult texts = database.Run(
      // Each candidate on its own (LATERAL), so that the server finds it
      // by the hits' key whatever it knows of the table.
      "SELECT w.frequency, h.listing, h.line, h.mode, h.description, h.date,"
      " h.squelch FROM unnest($1::bigint[], $2::integer[], $3::bigint[],"
      " $4::bigint[]) AS w(frequency, station, moment, listing),"
      " LATERAL (SELECT * FROM logbook_hit AS k WHERE k.station = w.station"
      " AND k.frequency = w.frequency AND k.moment = w.moment"
      " AND k.listing = w.listing UNION ALL SELECT * FROM logbook_hit AS k"
      " WHERE w.moment IS NULL AND k.station = w.station"
      " AND k.frequency = w.frequency AND k.moment IS NULL"
      " AND k.listing = w.listing) AS h",
      PostgresParams()
          .Text(frequencies + "}")
          .Text(station_ids + "}")
          .Text(moments + "}")
          .Text(keys + "}"));
  std::map<Millihertz, std::pair<std::pair<int64_t, int64_t>, int>> latest;
  for (int row = 0; row < texts.rows(); ++row) {
    const std::pair<int64_t, int64_t> taken(number(texts.Int(row, 1)),
                                            texts.Int(row, 2));
    const auto [at, added] =
        latest.try_emplace(texts.Int(row, 0), std::pair(taken, row));
    if (!added && taken > at->second.first) at->second = {taken, row};
  }

  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.first_taken < b.first_taken;
  });
  for (Found& one : found) {
    Channel& channel = one.channel;
    const auto at = latest.find(channel.frequency);
    if (at != latest.end()) {
      const int row = at->second.second;
      // Its place in the order of reading, which orders latest hits of
      // one moment as their places among the hits taken would.
      channel.latest = channel.timed() ? channel.last : kNoMoment;
      channel.latest_taken =
          (static_cast<uint64_t>(at->second.first.first) << 32) +
          static_cast<uint64_t>(at->second.first.second);
      channel.mode = texts.Bytes(row, 3);
      channel.description = texts.Bytes(row, 4);
      channel.date = texts.Bytes(row, 5);
      channel.squelch = texts.Bytes(row, 6);
    }
    held -= std::min(held, channel.hits);
    tally.Put(std::move(channel));
  }
  tally.LeaveOut(held);
}

}  // namespace

void ReadServerLogbook(const std::string& conninfo,
                       const std::vector<std::string>& stations,
                       std::size_t jobs, Figures& figures, Tally& tally,
                       StationTallies* by_station) {
  common::ServerLogbook logbook(conninfo, common::LogbookAccess::kRead);
  common::PostgresDatabase& database = logbook.database();
  // One snapshot (the logbook's): a run writing meanwhile is seen whole
  // or not at all.
  const common::StationIds ids = logbook.ChooseStations(stations);
  const std::vector<common::ServerListing> listings =
      common::ReadServerListings(logbook, ids);
  for (const common::ServerListing& one : listings) {
    const common::StoredListing& listing = one.listing;
    const ListingSpan span{listing.first.value_or(kNoMoment),
                           listing.last.value_or(kNoMoment)};
    ++figures.listings;
    tally.StartListing(span);
    figures.counts += listing.counts;
    if (by_station == nullptr) continue;
    StationTally& station =
        by_station->try_emplace(listing.station, tally.filter()).first->second;
    ++station.listings;
    station.tally.StartListing(span);
    station.counts += listing.counts;
  }
  GroupOnServer(database, conninfo, listings, ids, jobs, figures.counts.hits,
                tally);
  if (by_station == nullptr) return;
  for (const common::Station& station :
       common::ListedServerStations(logbook, ids)) {
    StationTally& tallied = by_station->at(station.name);
    GroupOnServer(database, conninfo, listings, {station.id}, jobs,
                  tallied.counts.hits, tallied.tally);
  }
}

}  // namespace hitmap
