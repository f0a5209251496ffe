// The work file's record: one entry of the hit table.
//
// The work file temp$$$.aor is a record file (files/record_file.h) of
// 50-byte HitRecords; record k lies at byte offset 50 * (k - 1):
//
//   offset size field        stored as
//        0   10 Frequency    frequency text, left-justified, blank-filled
//       10    2 Squelch      squelch text, right-justified, blank-filled
//       12    4 Hits         32-bit signed, little-endian
//       16   25 Description  left-justified, blank-filled
//       41    1 Mode         mode letter (a blank when there was none)
//       42    8 Date         left-justified, blank-filled
//
// Longer texts keep their first bytes.  A HitRecord is one record's fields
// as values; decoded, each text is exactly its field's width as stored.
#ifndef LOGTALLY_HIT_RECORD_H_
#define LOGTALLY_HIT_RECORD_H_

#include <array>
#include <cstdint>
#include <string>

namespace logtally {

inline constexpr int kHitRecordLength = 50;
inline constexpr int kFrequencyWidth = 10;
inline constexpr int kSquelchWidth = 2;
inline constexpr int kHitsWidth = 4;
inline constexpr int kDescriptionWidth = 25;
inline constexpr int kModeWidth = 1;
inline constexpr int kDateWidth = 8;

struct HitRecord {
  std::string frequency;
  std::string squelch;
  int32_t hits = 0;
  std::string description;
  std::string mode;
  std::string date;

  bool operator==(const HitRecord&) const = default;
};

using HitRecordBytes = std::array<uint8_t, kHitRecordLength>;

HitRecordBytes EncodeHitRecord(const HitRecord& record);
// The record from its 50 bytes at `bytes`, into `record`: its texts keep
// the room they have, so that a record decoded again and again allocates
// nothing after the first time.
void DecodeHitRecord(const uint8_t* bytes, HitRecord& record);
inline HitRecord DecodeHitRecord(const uint8_t* bytes) {
  HitRecord record;
  DecodeHitRecord(bytes, record);
  return record;
}

}  // namespace logtally

#endif  // LOGTALLY_HIT_RECORD_H_
