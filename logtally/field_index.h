// The mapped search's index of frequency fields: for each 10-byte field
// text, the first record that holds it.
//
// An open-addressing table (linear probing, at most half full, the slot
// picked by the top bits of a multiplicative hash) of the texts, each kept
// as two words (bytes 0-7 and 8-9), so that a look-up is a few loads and
// compares and never allocates.  Record numbers are above 0; 0 marks a
// free slot and answers a text the index does not hold.
#ifndef LOGTALLY_FIELD_INDEX_H_
#define LOGTALLY_FIELD_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace logtally {

inline constexpr std::size_t kIndexedFieldWidth = 10;

class FieldIndex {
 public:
  // The record noted for `field` (its first kIndexedFieldWidth bytes), or 0.
  int16_t Find(std::string_view field) const;
  // Notes `record` (above 0) for `field` unless a record is noted for it
  // already: the first one stays.
  void AddFirst(std::string_view field, int16_t record);
  // The number of texts noted.
  std::size_t size() const { return size_; }

 private:
  struct Slot {
    uint64_t head = 0;
    uint16_t tail = 0;
    int16_t record = 0;
  };
  // The words of `field` and no record.
  static Slot KeyOf(std::string_view field);
  // The slot that holds the words of `key`, or the free slot for them.
  std::size_t SlotOf(const Slot& key) const;
  void Grow();

  std::vector<Slot> slots_;
  // 64 less the number of bits of a slot number.
  int shift_ = 64;
  std::size_t size_ = 0;
};

}  // namespace logtally

#endif  // LOGTALLY_FIELD_INDEX_H_
