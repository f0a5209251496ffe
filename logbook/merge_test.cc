#include "logbook/merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "logbook/import.h"
#include "logbook/listings.h"
#include "testing/hit_line.h"

namespace logbook {
namespace {

using ::testing::HitLine;

// What a logbook holds, whatever the order it came in: each station's hits
// as a multiset, its listings as read as a multiset, its covered nights.
struct Dump {
  std::vector<std::string> hits;
  std::vector<std::string> listings;
  std::vector<std::string> nights;
  bool operator==(const Dump&) const = default;
};

class HitTexts : public common::HitSink {
 public:
  explicit HitTexts(std::vector<std::string>& hits) : hits_(hits) {}
  void SetStation(const std::string& station) { station_ = station; }
  void Take(const common::ListingHit& hit) override {
    hits_.push_back(station_ + "|" + std::to_string(hit.frequency) + "|" +
                    (hit.timed ? std::to_string(hit.moment) : "-") + "|" +
                    std::string(hit.mode) + "|" + std::string(hit.description) +
                    "|" + std::string(hit.date) + "|" +
                    std::string(hit.squelch));
  }

 private:
  std::vector<std::string>& hits_;
  std::string station_;
};

std::string MomentText(const std::optional<common::Moment>& moment) {
  return moment ? std::to_string(*moment) : "-";
}

Dump DumpOf(common::Logbook& logbook) {
  Dump dump;
  HitTexts sink(dump.hits);
  common::ReadStoredListings(
      logbook, {},
      [&](const common::StoredListing& listing) {
        sink.SetStation(listing.station);
        dump.listings.push_back(listing.station + "|" + listing.name + "|" +
                                std::to_string(listing.counts.lines) + "|" +
                                std::to_string(listing.counts.blank) + "|" +
                                std::to_string(listing.counts.no_frequency) +
                                "|" + std::to_string(listing.hits_read) + "|" +
                                MomentText(listing.first) + "|" +
                                MomentText(listing.last));
      },
      &sink);
  for (const common::Station& station : common::ListedStations(logbook, {})) {
    for (const common::Day night :
         CoveredNightList(logbook, {station.id}, 12)) {
      dump.nights.push_back(station.name + "|" + std::to_string(night));
    }
  }
  for (auto* list : {&dump.hits, &dump.listings, &dump.nights}) {
    std::sort(list->begin(), list->end());
  }
  return dump;
}

// Of each item, as many as the list that holds more of it holds.
std::vector<std::string> LargerCounts(const std::vector<std::string>& a,
                                      const std::vector<std::string>& b) {
  std::map<std::string, std::size_t> counts;
  for (const std::string& item : a) ++counts[item];
  std::map<std::string, std::size_t> other;
  for (const std::string& item : b) ++other[item];
  for (const auto& [item, count] : other) {
    counts[item] = std::max(counts[item], count);
  }
  std::vector<std::string> all;
  for (const auto& [item, count] : counts) all.insert(all.end(), count, item);
  return all;
}

// A logbook made of steps: listings imported at a station, and now and
// then one forgotten.
struct Step {
  std::string station;
  std::string name;
  std::string text;  // empty: forget `name` at the station
};

std::unique_ptr<common::Logbook> Build(const std::vector<Step>& steps) {
  auto logbook = std::make_unique<common::Logbook>();
  for (const Step& step : steps) {
    const int64_t station = StationId(*logbook, step.station);
    if (step.text.empty()) {
      bool held = false;
      common::ReadStoredListings(
          *logbook, {station},
          [&](const common::StoredListing& listing) {
            held = held || listing.name == step.name;
          },
          nullptr);
      if (held) ForgetNamed(*logbook, {station}, step.name);
    } else {
      AddListing(*logbook, station, ListingOfBytes(step.text, step.name));
    }
  }
  return logbook;
}

// Random logbooks of three stations drawn from one pool of listings, so
// that the same listing is often in two of them: listings with spans that
// overlap, a hit often in several of them and at times twice in one, some
// hits without a time.
class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {
    for (int i = 0; i < 14; ++i) pool_.push_back(Listing());
  }

  std::vector<Step> Logbook() {
    static const char* const kStations[] = {"", "roof", "car"};
    std::vector<Step> steps;
    const int count = Below(9) + 2;
    for (int i = 0; i < count; ++i) {
      const std::string station = kStations[Below(3)];
      const auto& [name, text] = pool_[Below(pool_.size())];
      steps.push_back({station, name, Below(8) == 0 ? "" : text});
    }
    return steps;
  }

 private:
  int Below(std::size_t n) {
    return static_cast<int>(
        std::uniform_int_distribution<std::size_t>(0, n - 1)(random_));
  }

  std::pair<std::string, std::string> Listing() {
    static const char* const kFrequencies[] = {"146.52", "460.25", "154.43",
                                               "119.1"};
    static const char* const kTimes[] = {"21:00:00", "22:30:00", "23:59:59",
                                         "01:15:00", ""};
    static const char* const kWords[] = {"DESC", "OTHER"};
    const int night = Below(4);  // from 06/14/91
    const int nights = Below(2) + 1;
    std::string text;
    if (Below(2) == 0) text = "Line  FREQUENCY  M   DESCRIPTION\r\n";
    const int lines = Below(10) + 1;
    for (int i = 0; i < lines; ++i) {
      const std::string date =
          "06/" + std::to_string(14 + night + Below(nights)) + "/91";
      text += HitLine(kFrequencies[Below(4)], date, kTimes[Below(5)],
                      kWords[Below(2)], 'N', Below(2) == 0 ? "12" : "3") +
              "\r\n";
    }
    return {"N" + std::to_string(Below(5)) + ".PRN", text};
  }

  std::mt19937 random_;
  std::vector<std::pair<std::string, std::string>> pool_;
};

// `into` with `from` merged into it.
Merged Into(common::Logbook& into, common::Logbook& from) {
  return MergeLogbook(into, from);
}

TEST(MergeTest, MergingTakesTheLargerCountOfEachHitAndListing) {
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    Generator generator(seed);
    const std::vector<Step> a = generator.Logbook();
    const std::vector<Step> b = generator.Logbook();
    const std::vector<Step> c = generator.Logbook();
    const Dump dump_a = DumpOf(*Build(a));
    const Dump dump_b = DumpOf(*Build(b));

    auto ab = Build(a);
    Into(*ab, *Build(b));
    const Dump dump_ab = DumpOf(*ab);
    EXPECT_EQ(dump_ab.hits, LargerCounts(dump_a.hits, dump_b.hits));
    EXPECT_EQ(dump_ab.listings, LargerCounts(dump_a.listings, dump_b.listings));

    // Commutative.
    auto ba = Build(b);
    Into(*ba, *Build(a));
    EXPECT_EQ(DumpOf(*ba), dump_ab);

    // Idempotent: B once more, A into a copy of A.
    const Merged again = Into(*ab, *Build(b));
    EXPECT_EQ(again.listings, 0u);
    EXPECT_EQ(again.hits, 0u);
    EXPECT_EQ(DumpOf(*ab), dump_ab);
    auto aa = Build(a);
    const Merged self = Into(*aa, *Build(a));
    EXPECT_EQ(self.listings + self.hits, 0u);
    EXPECT_EQ(DumpOf(*aa), dump_a);

    // Associative.
    Into(*ab, *Build(c));
    auto bc = Build(b);
    Into(*bc, *Build(c));
    auto a_bc = Build(a);
    Into(*a_bc, *bc);
    EXPECT_EQ(DumpOf(*a_bc), DumpOf(*ab));
  }
}

TEST(MergeTest, AHitBeyondTheLogbooksCountGoesToItsSameListing) {
  const std::string hit = HitLine("460.25", "06/14/91", "22:00:00") + "\r\n";
  // The logbook's N2 brought one of its two hits, and N1, which brought
  // the other, is forgotten: the logbook holds N2 with one hit.
  auto into = Build(
      {{"", "N1.PRN", hit}, {"", "N2.PRN", hit + hit}, {"", "N1.PRN", ""}});
  auto from = Build({{"", "N2.PRN", hit + hit}});
  const Merged merged = Into(*into, *from);
  EXPECT_EQ(merged.listings, 0u);
  EXPECT_EQ(merged.hits, 1u);
  std::vector<common::StoredListing> listings;
  common::ReadStoredListings(
      *into, {},
      [&](const common::StoredListing& listing) {
        listings.push_back(listing);
      },
      nullptr);
  ASSERT_EQ(listings.size(), 1u);
  EXPECT_EQ(listings[0].counts.hits, 2u);
  EXPECT_EQ(DumpOf(*into), DumpOf(*from));
}

}  // namespace
}  // namespace logbook
