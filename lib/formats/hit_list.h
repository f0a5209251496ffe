// The hits of one listing as one record: how the logbook keeps what a
// listing brought (store/logbook_file.h), in the order of its lines.
//
// Record format (all numbers unsigned LEB128 varints: seven bits a byte,
// the lowest first, the top bit set on every byte but the last; at most
// ten bytes):
//   text count T, then T texts, each its length and its bytes: every mode,
//       description, date and squelch text of the hits, each text once
//   hit count H, then H hits, each five numbers:
//       frequency   in millihertz (formats/frequency.h)
//       time        0 for a hit without a readable date and time; else the
//                   moment (formats/hit_time.h) as its distance from the
//                   previous timed hit's (from 0 for the first), zigzag
//                   coded (0, -1, 1, -2 ... as 0, 1, 2, 3 ...), plus 1
//       mode, description, date, squelch   indices of texts, from 0
// and nothing after.  A hit's fields are those the listing reader cut
// (formats/listing_reader.h), byte for byte.
#ifndef FORMATS_HIT_LIST_H_
#define FORMATS_HIT_LIST_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/listing_reader.h"

namespace common {

// A moment further from 1970 than this is no moment of a listing.
inline constexpr Moment kLatestMoment = int64_t{1} << 47;

// Hits with their texts held once.
class HitList {
 public:
  // The index of each of a hit's texts.
  struct Entry {
    Millihertz frequency = 0;
    Moment moment = 0;
    bool timed = false;
    uint32_t mode = 0;
    uint32_t description = 0;
    uint32_t date = 0;
    uint32_t squelch = 0;
    bool operator==(const Entry&) const = default;
  };

  void Add(const ListingHit& hit);
  void Add(const Entry& entry, const HitList& from);

  std::size_t size() const { return entries_.size(); }
  const Entry& entry(std::size_t i) const { return entries_[i]; }
  // The hit of entry `i`, its texts views into the list (valid until the
  // next Add).
  ListingHit Hit(std::size_t i) const;
  const std::string& text(uint32_t index) const { return texts_[index]; }
  // The index of `text` among the list's texts; texts().size() when the
  // list lacks it.
  uint32_t FindText(std::string_view text) const;
  std::size_t text_count() const { return texts_.size(); }

  std::string Encode() const;

 private:
  uint32_t TextIndex(std::string_view text);

  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };
  std::vector<std::string> texts_;
  std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> index_;
  std::vector<Entry> entries_;
};

// Hands the hits of a record to `sink` in order, their texts views into
// `record`; a Failure "`what`: damaged record" for bytes that are no record.
void ReadHitRecord(std::string_view record, HitSink& sink,
                   const std::string& what);

// The record read into a list.
HitList DecodeHitRecord(std::string_view record, const std::string& what);

}  // namespace common

#endif  // FORMATS_HIT_LIST_H_
