#include "logtally/field_index.h"

#include <bit>
#include <cstring>
#include <utility>

namespace logtally {
namespace {

constexpr std::size_t kFirstSlotCount = 512;
// Multipliers that spread the bits of a word over the whole product.
constexpr uint64_t kHeadMultiplier = 0x9E3779B97F4A7C15u;
constexpr uint64_t kTailMultiplier = 0xC2B2AE3D27D4EB4Fu;

}  // namespace

FieldIndex::Slot FieldIndex::KeyOf(std::string_view field) {
  Slot key;
  std::memcpy(&key.head, field.data(), sizeof key.head);
  std::memcpy(&key.tail, field.data() + sizeof key.head, sizeof key.tail);
  return key;
}

std::size_t FieldIndex::SlotOf(const Slot& key) const {
  // The top bits of a product depend on every bit of the word multiplied,
  // so they pick the slot: texts that differ only in a few bytes (as the
  // digits of neighbouring frequencies do) land far apart.
  const uint64_t word = key.head + key.tail * kTailMultiplier;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = (word * kHeadMultiplier) >> shift_;;
       at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.record == 0 || (slot.head == key.head && slot.tail == key.tail)) {
      return at;
    }
  }
}

int16_t FieldIndex::Find(std::string_view field) const {
  if (slots_.empty()) return 0;
  return slots_[SlotOf(KeyOf(field))].record;
}

void FieldIndex::AddFirst(std::string_view field, int16_t record) {
  if (2 * (size_ + 1) > slots_.size()) Grow();
  Slot key = KeyOf(field);
  Slot& slot = slots_[SlotOf(key)];
  if (slot.record != 0) return;
  key.record = record;
  slot = key;
  ++size_;
}

void FieldIndex::Grow() {
  const std::size_t count =
      slots_.empty() ? kFirstSlotCount : 2 * slots_.size();
  std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(count));
  shift_ = 64 - std::countr_zero(count);
  for (const Slot& slot : old) {
    if (slot.record != 0) slots_[SlotOf(slot)] = slot;
  }
}

}  // namespace logtally
