/*
 * Keeps hits with each distinct text stored once, and turns them into a compact byte record and
 * back. Add replaces texts by indices through TextIndex; Encode writes the text table before the
 * hits, so ReadHitRecord can resolve each index as it meets it. Times are written as distances
 * from the previous timed hit, so a record has to be read from its start. RecordReader checks
 * reads against the bytes left and throws a Failure on damage.
 */
#include "formats/hit_list.h"

#include <limits>
#include <optional>

#include "base/failure.h"

namespace common {
namespace {

constexpr int kMaxVarintBytes = 10;
constexpr std::size_t kHitNumbers = 5;

void PutVarint(std::string& out, uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

uint64_t Zigzag(int64_t value) {
  // Adding 1 before negating keeps the lowest int64_t value from overflowing. -2 becomes (1 << 1)
  // | 1 = 3, and Unzigzag turns 3 back into -1 - 1 = -2.
  return value < 0 ? (static_cast<uint64_t>(-(value + 1)) << 1) | 1
                   : static_cast<uint64_t>(value) << 1;
}

int64_t Unzigzag(uint64_t value) {
  return (value & 1) != 0 ? -static_cast<int64_t>(value >> 1) - 1
                          : static_cast<int64_t>(value >> 1);
}

class RecordReader {
 public:
  RecordReader(std::string_view bytes, const std::string& what)
      : bytes_(bytes), what_(what) {}

  uint64_t Number() {
    uint64_t value = 0;
    for (int i = 0; i < kMaxVarintBytes; ++i) {
      if (at_ >= bytes_.size()) Damaged();
      const auto byte = static_cast<unsigned char>(bytes_[at_++]);
      // Nine bytes carry 63 bits, so the tenth may add only bit 63. A larger byte there would
      // overflow the value or announce an eleventh byte.
      if (i == kMaxVarintBytes - 1 && byte > 1) Damaged();
      value |= static_cast<uint64_t>(byte & 0x7f) << (7 * i);
      if ((byte & 0x80) == 0) return value;
    }
    Damaged();
  }
  // A count of items of at least `least_bytes` bytes each.
  std::size_t Count(std::size_t least_bytes) {
    const uint64_t count = Number();
    // Checked before the caller reserves memory or loops, so a damaged count cannot ask for more
    // items than the remaining bytes could hold.
    if (count > (bytes_.size() - at_) / least_bytes) Damaged();
    return static_cast<std::size_t>(count);
  }
  std::string_view Bytes(uint64_t size) {
    if (size > bytes_.size() - at_) Damaged();
    const std::string_view bytes = bytes_.substr(at_, size);
    at_ += size;
    return bytes;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }
  [[noreturn]] void Damaged() const {
    throw Failure(what_ + ": damaged record");
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  // A reference, not a copy: the caller's string must outlive the reader.
  const std::string& what_;
};

}  // namespace

uint32_t HitList::TextIndex(std::string_view text) {
  const auto found = index_.find(text);
  if (found != index_.end()) return found->second;
  const auto index = static_cast<uint32_t>(texts_.size());
  texts_.emplace_back(text);
  index_.emplace(texts_.back(), index);
  return index;
}

uint32_t HitList::FindText(std::string_view text) const {
  const auto found = index_.find(text);
  // The size is an index no entry carries, but only until the next new text takes it.
  return found != index_.end() ? found->second
                               : static_cast<uint32_t>(texts_.size());
}

void HitList::Add(const ListingHit& hit) {
  // Untimed hits store moment 0, so that Entry's comparison does not depend on a moment without
  // meaning. Braces evaluate in order, so new texts are numbered from mode to squelch.
  entries_.push_back({.frequency = hit.frequency,
                      .moment = hit.timed ? hit.moment : 0,
                      .timed = hit.timed,
                      .mode = TextIndex(hit.mode),
                      .description = TextIndex(hit.description),
                      .date = TextIndex(hit.date),
                      .squelch = TextIndex(hit.squelch)});
}

void HitList::Add(const Entry& entry, const HitList& from) {
  // Indices have a meaning only within their own list, so each text is fetched from `from` and
  // numbered anew here.
  Entry copy = entry;
  copy.mode = TextIndex(from.text(entry.mode));
  copy.description = TextIndex(from.text(entry.description));
  copy.date = TextIndex(from.text(entry.date));
  copy.squelch = TextIndex(from.text(entry.squelch));
  entries_.push_back(copy);
}

ListingHit HitList::Hit(std::size_t i) const {
  const Entry& entry = entries_[i];
  return {.frequency = entry.frequency,
          .timed = entry.timed,
          .moment = entry.moment,
          .mode = texts_[entry.mode],
          .description = texts_[entry.description],
          .date = texts_[entry.date],
          .squelch = texts_[entry.squelch]};
}

std::string HitList::Encode() const {
  std::string out;
  out.reserve(entries_.size() * 12 + texts_.size() * 12 + 8);
  PutVarint(out, texts_.size());
  for (const std::string& text : texts_) {
    PutVarint(out, text.size());
    out += text;
  }
  PutVarint(out, entries_.size());
  Moment previous = 0;
  for (const Entry& entry : entries_) {
    PutVarint(out, static_cast<uint64_t>(entry.frequency));
    if (entry.timed) {
      // Moments 100 and then 90 are written as 201 and 20: zigzag gives 200 and 19, and the added
      // 1 keeps 0 free for untimed hits, which leave `previous` alone.
      PutVarint(out, Zigzag(entry.moment - previous) + 1);
      previous = entry.moment;
    } else {
      PutVarint(out, 0);
    }
    PutVarint(out, entry.mode);
    PutVarint(out, entry.description);
    PutVarint(out, entry.date);
    PutVarint(out, entry.squelch);
  }
  return out;
}

// Each hit goes to the sink as soon as it is read, so the sink may already hold some hits when
// damage further on throws.
void ReadHitRecord(std::string_view record, HitSink& sink,
                   const std::string& what) {
  RecordReader reader(record, what);
  const std::size_t text_count = reader.Count(1);
  std::vector<std::string_view> texts;
  texts.reserve(text_count);
  for (std::size_t i = 0; i < text_count; ++i) {
    texts.push_back(reader.Bytes(reader.Number()));
  }
  const auto text = [&]() {
    const uint64_t index = reader.Number();
    if (index >= texts.size()) reader.Damaged();
    return texts[index];
  };
  const std::size_t hits = reader.Count(kHitNumbers);
  Moment previous = 0;
  for (std::size_t i = 0; i < hits; ++i) {
    ListingHit hit;
    const uint64_t frequency = reader.Number();
    if (frequency > static_cast<uint64_t>(std::numeric_limits<Moment>::max())) {
      reader.Damaged();
    }
    hit.frequency = static_cast<Millihertz>(frequency);
    const uint64_t time = reader.Number();
    if (time != 0) {
      const int64_t step = Unzigzag(time - 1);
      // Bounding the step before the addition keeps previous + step far from int64_t overflow; the
      // sum then needs its own check.
      if (step > kLatestMoment || step < -kLatestMoment) reader.Damaged();
      const Moment moment = previous + step;
      if (moment > kLatestMoment || moment < -kLatestMoment) reader.Damaged();
      hit.timed = true;
      hit.moment = previous = moment;
    }
    hit.mode = text();
    hit.description = text();
    hit.date = text();
    hit.squelch = text();
    sink.Take(hit);
  }
  if (!reader.AtEnd()) reader.Damaged();
}

// Add copies the texts, so the list does not depend on `record` afterwards. A text that no hit
// uses is dropped.
HitList DecodeHitRecord(std::string_view record, const std::string& what) {
  struct Collector : HitSink {
    void Take(const ListingHit& hit) override { list.Add(hit); }
    HitList list;
  } collector;
  ReadHitRecord(record, collector, what);
  return std::move(collector.list);
}

}  // namespace common
