#include "hitmap/server_input.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/message_text.h"
#include "store/logbook_server.h"

namespace hitmap {
namespace {

using common::PostgresParams;
using common::PostgresResult;

// Which grouping a row is of: grouping(night, hour).
constexpr int64_t kByNight = 1;
constexpr int64_t kByHour = 2;
constexpr int64_t kByChannel = 3;

// A hit's place in the order of reading: its listing's number, then its
// line.
constexpr char kTakenSql[] = "l.number * 4294967296 + h.line";
constexpr int64_t kLineBits = 4294967295;

struct Latest {
  std::optional<Moment> moment;
  int64_t taken = 0;
  int64_t station = 0;
  int64_t listing = 0;
};

// "{1,NULL,3}": the `latest` values of the channels, as an array.
template <typename Value>
std::string ArrayText(const std::vector<Channel>& channels,
                      const std::map<Millihertz, Latest>& latest, Value value) {
  std::string text = "{";
  for (const Channel& channel : channels) {
    if (text.size() > 1) text += ",";
    text += value(channel, latest.at(channel.frequency));
  }
  return text + "}";
}

// `{moment, taken, station, listing}` of a row's array.
Latest LatestOf(std::string_view text) {
  std::vector<int64_t> values;
  text.remove_prefix(1);
  while (!text.empty() && text.front() != '}') {
    const std::size_t end = text.find_first_of(",}");
    values.push_back(std::stoll(std::string(text.substr(0, end))));
    text.remove_prefix(end);
    if (text.front() == ',') text.remove_prefix(1);
  }
  Latest latest;
  if (values.size() == 4) {
    if (values[0] != kNoMoment) latest.moment = values[0];
    latest.taken = values[1];
    latest.station = values[2];
    latest.listing = values[3];
  }
  return latest;
}

// The channels of the stations' hits into `tally`, whose listings hold
// `held` hits.
void GroupOnServer(common::PostgresDatabase& database,
                   const common::StationIds& stations, uint64_t held,
                   Tally& tally) {
  const HitFilter& filter = tally.filter();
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
  const PostgresResult groups = database.Run(
      ("SELECT grouping(night, hour), frequency, night, hour, count(*),"
       " min(moment), max(moment), min(taken),"
       " max(ARRAY[coalesce(moment, -9223372036854775808), taken, station,"
       " listing]) FROM (SELECT h.frequency, h.moment, h.station::bigint,"
       " h.listing, " +
       std::string(kTakenSql) + " AS taken, " +
       common::NightSql("h.moment", "$2::bigint") +
       " AS night, (h.moment % 86400) / 3600 AS hour"
       " FROM logbook_hit AS h JOIN logbook_listing AS l ON l.id = h.listing"
       " WHERE $1::integer[] IS NULL OR h.station = ANY($1::integer[]))"
       " AS hits"
       " WHERE $3::integer = 0 OR (moment IS NOT NULL"
       " AND ($4::bigint IS NULL OR night >= $4::bigint)"
       " AND ($5::bigint IS NULL OR night <= $5::bigint)"
       " AND ($6::integer IS NULL OR ($6::integer >> hour::integer) & 1 = 1))"
       " GROUP BY GROUPING SETS ((frequency), (frequency, night),"
       " (frequency, hour)) ORDER BY 1, 2, 3, 4")
          .c_str(),
      params);

  std::map<Millihertz, Channel> channels;
  std::map<Millihertz, Latest> latest;
  std::vector<std::pair<int64_t, Millihertz>> order;
  for (int row = 0; row < groups.rows(); ++row) {
    const int64_t set = groups.Int(row, 0);
    const Millihertz frequency = groups.Int(row, 1);
    Channel& channel = channels[frequency];
    const auto hits = static_cast<uint64_t>(groups.Int(row, 4));
    if (set == kByChannel) {
      channel.frequency = frequency;
      channel.hits = hits;
      if (!groups.IsNull(row, 5)) {
        channel.first = groups.Int(row, 5);
        channel.last = groups.Int(row, 6);
      }
      order.emplace_back(groups.Int(row, 7), frequency);
      latest[frequency] = LatestOf(groups.Text(row, 8));
    } else if (set == kByNight && !groups.IsNull(row, 2)) {
      channel.nights.push_back({static_cast<Day>(groups.Int(row, 2)), hits});
    } else if (set == kByHour && !groups.IsNull(row, 3)) {
      channel.hours[static_cast<std::size_t>(groups.Int(row, 3))] = hits;
    }
  }
  std::vector<Channel> ordered;
  std::sort(order.begin(), order.end());
  for (const auto& [taken, frequency] : order) {
    Channel& channel = channels[frequency];
    const Latest& last = latest[frequency];
    channel.latest = last.moment.value_or(kNoMoment);
    channel.latest_taken = static_cast<uint64_t>(last.taken);
    ordered.push_back(std::move(channel));
  }

  // The texts of each channel's latest hit, found by the server's key.
  const auto text_of = [](auto field) {
    return [field](const Channel&, const Latest& last) { return field(last); };
  };
  PostgresParams keys;
  keys.Text(ArrayText(ordered, latest,
                      [](const Channel& channel, const Latest&) {
                        return std::to_string(channel.frequency);
                      }))
      .Text(ArrayText(ordered, latest, text_of([](const Latest& last) {
                        return std::to_string(last.station);
                      })))
      .Text(ArrayText(ordered, latest, text_of([](const Latest& last) {
                        return last.moment ? std::to_string(*last.moment)
                                           : std::string("NULL");
                      })))
      .Text(ArrayText(ordered, latest, text_of([](const Latest& last) {
                        return std::to_string(last.listing);
                      })))
      .Text(ArrayText(ordered, latest, text_of([](const Latest& last) {
                        return std::to_string(last.taken & kLineBits);
                      })));
  const PostgresResult texts = database.Run(
      "SELECT w.frequency, h.mode, h.description, h.date, h.squelch"
      " FROM unnest($1::bigint[], $2::integer[], $3::bigint[],"
      " $4::bigint[], $5::integer[]) AS w(frequency, station, moment,"
      " listing, line) JOIN logbook_hit AS h ON h.station = w.station"
      " AND h.frequency = w.frequency AND h.listing = w.listing"
      " AND h.line = w.line AND (h.moment = w.moment"
      " OR (h.moment IS NULL AND w.moment IS NULL))",
      keys);
  std::map<Millihertz, int> text_rows;
  for (int row = 0; row < texts.rows(); ++row) {
    text_rows[texts.Int(row, 0)] = row;
  }
  for (Channel& channel : ordered) {
    const auto at = text_rows.find(channel.frequency);
    if (at != text_rows.end()) {
      channel.mode = texts.Bytes(at->second, 1);
      channel.description = texts.Bytes(at->second, 2);
      channel.date = texts.Bytes(at->second, 3);
      channel.squelch = texts.Bytes(at->second, 4);
    }
    held -= std::min(held, channel.hits);
    tally.Put(std::move(channel));
  }
  tally.LeaveOut(held);
}

void Count(const common::StoredListing& listing, LineCounts& counts) {
  counts.lines += listing.counts.lines;
  counts.blank += listing.counts.blank;
  counts.no_frequency += listing.counts.no_frequency;
  counts.hits += listing.counts.hits;
  counts.untimed += listing.counts.untimed;
}

}  // namespace

void ReadServerLogbook(const std::string& conninfo,
                       const std::vector<std::string>& stations,
                       Figures& figures, Tally& tally,
                       StationTallies* by_station) {
  common::ServerLogbook logbook(conninfo, common::LogbookAccess::kRead);
  common::PostgresDatabase& database = logbook.database();
  // One snapshot (the logbook's): a run writing meanwhile is seen whole
  // or not at all.
  const common::StationIds ids = logbook.ChooseStations(stations);
  for (const common::ServerListing& one :
       common::ReadServerListings(logbook, ids)) {
    const common::StoredListing& listing = one.listing;
    const ListingSpan span{listing.first.value_or(kNoMoment),
                           listing.last.value_or(kNoMoment)};
    ++figures.listings;
    tally.StartListing(span);
    Count(listing, figures.counts);
    if (by_station == nullptr) continue;
    StationTally& station =
        by_station->try_emplace(listing.station, tally.filter()).first->second;
    ++station.listings;
    station.tally.StartListing(span);
    Count(listing, station.counts);
  }
  GroupOnServer(database, ids, figures.counts.hits, tally);
  if (by_station == nullptr) return;
  for (const common::Station& station :
       common::ListedServerStations(logbook, ids)) {
    StationTally& tallied = by_station->at(station.name);
    GroupOnServer(database, {station.id}, tallied.counts.hits, tallied.tally);
  }
}

}  // namespace hitmap
