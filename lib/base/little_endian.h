// 32-bit signed integers as the record files hold them: two's complement,
// least significant byte first (300 is 2C 01 00 00; -1 is FF FF FF FF).
#ifndef BASE_LITTLE_ENDIAN_H_
#define BASE_LITTLE_ENDIAN_H_

#include <cstdint>

namespace common {

inline void StoreInt32(int32_t value, uint8_t* bytes) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

inline int32_t LoadInt32(const uint8_t* bytes) {
  uint32_t bits = 0;
  for (int i = 3; i >= 0; --i) bits = bits << 8 | bytes[i];
  return static_cast<int32_t>(bits);
}

}  // namespace common

#endif  // BASE_LITTLE_ENDIAN_H_
