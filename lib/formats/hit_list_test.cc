/*
 * Checks that hits survive the way through HitList::Encode and ReadHitRecord, and that damaged
 * records throw a Failure naming the record. The Lines sink flattens each hit into one string, so
 * whole sequences can be compared at once.
 */
#include "formats/hit_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tool.h"
#include "testing/hit_line.h"

namespace common {
namespace {

using ::testing::HitLine;

struct Lines : HitSink {
  void Take(const ListingHit& hit) override {
    lines.push_back(MegahertzText(hit.frequency) + "|" +
                    (hit.timed ? IsoText(hit.moment) : "untimed") + "|" +
                    std::string(hit.mode) + "|" + std::string(hit.description) +
                    "|" + std::string(hit.date) + "|" +
                    std::string(hit.squelch));
  }
  std::vector<std::string> lines;
};

std::vector<std::string> HitsOf(std::string_view listing) {
  Lines lines;
  LineCounts counts;
  ReadListingBytes(listing, counts, lines);
  return lines.lines;
}

TEST(HitListTest, KeepsEveryHitInOrder) {
  // Times going back and forth, an untimed hit between, texts repeated.
  const std::string listing =
      HitLine("146.52", "06/15/91", "02:13:05", "2M CALLING") + "\r\n" +
      HitLine("460.25", "06/14/91", "23:59:59", "POLICE", 'A', "") + "\r\n" +
      HitLine("460.25", "06/14/91", "??", "POLICE", 'A', "") + "\r\n" +
      HitLine("999999999.999999999", "12/31/69", "23:59:59", "") + "\r\n" +
      HitLine("0", "01/01/70", "00:00", "2M CALLING") + "\r\n";
  HitList list;
  Lines direct;
  LineCounts counts;
  // A local class cannot use the function's own variables, so the list is reached through a
  // pointer that must be set before reading.
  struct Adder : HitSink {
    void Take(const ListingHit& hit) override { list->Add(hit); }
    HitList* list;
  } adder;
  adder.list = &list;
  ReadListingBytes(listing, counts, adder);
  Lines decoded;
  ReadHitRecord(list.Encode(), decoded, "test");
  // The expected side reads the listing straight into Lines without any record between. The count
  // below keeps two empty results from passing.
  EXPECT_EQ(decoded.lines, HitsOf(listing));
  EXPECT_EQ(decoded.lines.size(), 5u);
  // Each text once.
  EXPECT_EQ(DecodeHitRecord(list.Encode(), "test").text_count(),
            list.text_count());
  Lines empty;
  // An empty list encodes as two zero bytes: no texts, no hits.
  ReadHitRecord(HitList().Encode(), empty, "test");
  EXPECT_TRUE(empty.lines.empty());
}

TEST(HitListTest, DamagedRecordsAreRefused) {
  HitList list;
  ListingHit hit{.frequency = 146'520'000'000,
                 .timed = true,
                 .moment = 677'000'000,
                 .mode = "N",
                 .description = "D",
                 .date = "06/15/91",
                 .squelch = "5"};
  list.Add(hit);
  const std::string good = list.Encode();
  using namespace std::string_literals;
  // The s suffix keeps zero bytes inside the literals, and "ab" stands apart because the hex
  // escape before it would swallow both letters. In the index case there are no texts, so index 0
  // is already too high. The last case claims 4294967295 hits with no bytes left.
  const std::vector<std::string> damaged = {
      good.substr(0, good.size() - 1),  // cut short
      good + '\0',                      // bytes after the end
      "\x01\x05"
      "ab"s,                                // a text longer than the record
      "\x00\x01\x01\x01\x00\x00\x00\x00"s,  // a text index past the texts
      std::string(11, '\xff'),              // a number of eleven bytes
      "\x00\xff\xff\xff\xff\x0f"s,          // far more hits than bytes
  };
  for (const std::string& bytes : damaged) {
    Lines lines;
    try {
      ReadHitRecord(bytes, lines, "logbook.db: listing X");
      ADD_FAILURE() << "read: " << testing::PrintToString(bytes);
    } catch (const Failure& failure) {
      EXPECT_STREQ(failure.what(), "logbook.db: listing X: damaged record");
    }
  }
}

}  // namespace
}  // namespace common
