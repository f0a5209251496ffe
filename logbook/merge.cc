#include "logbook/merge.h"

#include <algorithm>
#include <compare>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/signal_flags.h"
#include "formats/hit_list.h"
#include "logbook/import.h"

namespace logbook {
namespace {

using common::HitList;

// A listing as it was read: what tells the same listing (merge.h).
struct ListingKey {
  std::string name;
  uint64_t lines = 0;
  uint64_t blank = 0;
  uint64_t no_frequency = 0;
  uint64_t hits = 0;
  std::optional<common::Moment> first;
  std::optional<common::Moment> last;
  auto operator<=>(const ListingKey&) const = default;
};

// A listing of a station with the record of the hits it brought.
struct RecordRow {
  int64_t id = 0;
  ListingKey key;
  HitList hits;
};

// The station's listings in the order of their import, each in turn.
void ReadRecordRows(common::Logbook& logbook, int64_t station,
                    const std::function<void(const RecordRow&)>& take) {
  common::SqliteStatement statement = logbook.database().Prepare(
      "SELECT id, name, lines, blank, no_frequency, hits, first, last,"
      " hit_record FROM listing WHERE station = ?1 ORDER BY id");
  statement.Bind(1, station);
  const auto count = [&](int column) {
    return static_cast<uint64_t>(statement.Int(column));
  };
  RecordRow row;
  while (statement.Step()) {
    common::ThrowIfInterrupted();
    row.id = statement.Int(0);
    const auto moment = [&](int column) {
      return statement.IsNull(column)
                 ? std::nullopt
                 : std::optional<common::Moment>(statement.Int(column));
    };
    row.key = {.name = std::string(statement.Text(1)),
               .lines = count(2),
               .blank = count(3),
               .no_frequency = count(4),
               .hits = count(5),
               .first = moment(6),
               .last = moment(7)};
    row.hits = common::DecodeHitRecord(
        statement.Blob(8), logbook.name() + ": listing " + row.key.name);
    take(row);
  }
}

// A kind of hit (the same hit, import.h) with its texts as numbers of a
// merge's own.
struct Kind {
  common::Millihertz frequency = 0;
  common::Moment moment = 0;
  uint32_t mode = 0;
  uint32_t description = 0;
  uint32_t date = 0;
  uint32_t squelch = 0;
  bool timed = false;
  auto operator<=>(const Kind&) const = default;
};

class Texts {
 public:
  // The merge's number of each text of `list`, by the list's number.
  std::vector<uint32_t> Of(const HitList& list) {
    std::vector<uint32_t> numbers(list.text_count());
    for (uint32_t i = 0; i < numbers.size(); ++i) {
      const auto [at, added] = numbers_.try_emplace(
          list.text(i), static_cast<uint32_t>(numbers_.size()));
      numbers[i] = at->second;
    }
    return numbers;
  }

 private:
  std::unordered_map<std::string, uint32_t> numbers_;
};

Kind KindOf(const HitList::Entry& entry, const std::vector<uint32_t>& texts) {
  return {.frequency = entry.frequency,
          .moment = entry.timed ? entry.moment : 0,
          .mode = texts[entry.mode],
          .description = texts[entry.description],
          .date = texts[entry.date],
          .squelch = texts[entry.squelch],
          .timed = entry.timed};
}

// A kind of hit the logbook holds, with how many it holds and how many of
// the other's have been met so far.
struct HeldKind {
  Kind kind;
  uint32_t held = 0;
  uint32_t seen = 0;
};

// `kinds`, one for each hit held, made one for each kind, in order.
void CountKinds(std::vector<HeldKind>& kinds) {
  std::sort(
      kinds.begin(), kinds.end(),
      [](const HeldKind& a, const HeldKind& b) { return a.kind < b.kind; });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kept > 0 && kinds[kept - 1].kind == kinds[i].kind) {
      kinds[kept - 1].held += kinds[i].held;
    } else {
      kinds[kept++] = kinds[i];
    }
  }
  kinds.resize(kept);
}

// The hits of `row` beyond those the logbook holds, counting `kinds` on.
HitList Beyond(const RecordRow& row, std::vector<HeldKind>& kinds,
               Texts& texts) {
  const std::vector<uint32_t> numbers = texts.Of(row.hits);
  HitList brought;
  for (std::size_t i = 0; i < row.hits.size(); ++i) {
    const Kind kind = KindOf(row.hits.entry(i), numbers);
    const auto at = std::lower_bound(
        kinds.begin(), kinds.end(), kind,
        [](const HeldKind& held, const Kind& k) { return held.kind < k; });
    if (at != kinds.end() && at->kind == kind && ++at->seen <= at->held) {
      continue;
    }
    brought.Add(row.hits.entry(i), row.hits);
  }
  return brought;
}

}  // namespace

Merged MergeLogbook(common::Logbook& into, common::Logbook& from) {
  Merged merged;
  Texts texts;
  for (const common::Station& station : common::ListedStations(from, {})) {
    const std::optional<int64_t> found = into.FindStation(station.name);
    std::vector<HeldKind> kinds;
    // The logbook's listings of each key, in the order of their import.
    std::map<ListingKey, std::vector<int64_t>> held;
    if (found) {
      ReadRecordRows(into, *found, [&](const RecordRow& row) {
        const std::vector<uint32_t> numbers = texts.Of(row.hits);
        for (std::size_t i = 0; i < row.hits.size(); ++i) {
          kinds.push_back({KindOf(row.hits.entry(i), numbers), 1});
        }
        held[row.key].push_back(row.id);
      });
      CountKinds(kinds);
    }
    const int64_t into_station = found ? *found : StationId(into, station.name);
    std::map<ListingKey, std::size_t> met;
    ReadRecordRows(from, station.id, [&](const RecordRow& row) {
      ++merged.listings_read;
      merged.hits_read += row.hits.size();
      HitList brought = Beyond(row, kinds, texts);
      merged.hits += brought.size();
      const std::size_t occurrence = met[row.key]++;
      const auto same = held.find(row.key);
      if (same != held.end() && occurrence < same->second.size()) {
        if (brought.size() > 0) {
          AppendToListing(into, same->second[occurrence], brought);
        }
        return;
      }
      ++merged.listings;
      InsertListing(into, into_station,
                    {.name = row.key.name,
                     .counts = {.lines = row.key.lines,
                                .blank = row.key.blank,
                                .no_frequency = row.key.no_frequency,
                                .hits = row.key.hits},
                     .first = row.key.first,
                     .last = row.key.last,
                     .brought = std::move(brought)});
    });
  }
  return merged;
}

}  // namespace logbook
