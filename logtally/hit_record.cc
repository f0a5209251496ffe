/*
 * Turns a HitRecord into its 50 stored bytes and back by moving a pointer across the fields. Put
 * and Take step over the text they handle; the integer calls do not, so kHitsWidth is added by
 * hand. Both directions must visit the fields in the same order.
 */
#include "logtally/hit_record.h"

#include <algorithm>
#include <string_view>

#include "base/little_endian.h"

namespace logtally {
namespace {

// `text` into the `width` bytes at `out`, blank-filled on the right (or, with
// `right`, on the left); a longer text keeps its first bytes.
uint8_t* Put(std::string_view text, int width, uint8_t* out,
             bool right = false) {
  const auto size = static_cast<std::size_t>(width);
  const std::size_t kept = std::min(text.size(), size);
  // Blanks go in first, then the kept bytes over them: with `right` and width 2, "7" lands at
  // offset 1 as " 7", while "123" is cut to "12".
  std::fill_n(out, size, uint8_t{' '});
  std::copy_n(text.begin(), kept, out + (right ? size - kept : 0));
  return out + size;
}

// Moves the caller's pointer on; padding blanks stay in `text`.
void Take(const uint8_t*& bytes, int width, std::string& text) {
  const auto size = static_cast<std::size_t>(width);
  text.resize(size);
  std::copy_n(bytes, size, text.begin());
  bytes += width;
}

}  // namespace

HitRecordBytes EncodeHitRecord(const HitRecord& record) {
  HitRecordBytes bytes;
  uint8_t* out = Put(record.frequency, kFrequencyWidth, bytes.data());
  out = Put(record.squelch, kSquelchWidth, out, /*right=*/true);
  common::StoreInt32(record.hits, out);
  out = Put(record.description, kDescriptionWidth, out + kHitsWidth);
  out = Put(record.mode, kModeWidth, out);
  Put(record.date, kDateWidth, out);
  return bytes;
}

void DecodeHitRecord(const uint8_t* bytes, HitRecord& record) {
  Take(bytes, kFrequencyWidth, record.frequency);
  Take(bytes, kSquelchWidth, record.squelch);
  record.hits = common::LoadInt32(bytes);
  bytes += kHitsWidth;
  Take(bytes, kDescriptionWidth, record.description);
  Take(bytes, kModeWidth, record.mode);
  Take(bytes, kDateWidth, record.date);
}

}  // namespace logtally
