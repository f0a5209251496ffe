// Frequencies in MHz as decimal text, taken exactly (never through binary
// floating point) into the bank file's units of 10 Hz.
//
// The text is digits with at most one decimal point, at least one digit,
// an optional sign in front and blanks around it ("145.5", " 0.1 ",
// "+27.185", ".5", "7."); no exponent and no thousands separator.  Its
// value is rounded half to even to whole units, by the rule chanload
// stores a report's frequency with (formats/bank_record.h FrequencyUnits):
// 145.123455 is 14512346, 145.123445 is 14512344.  The rounded value must
// lie within the receiver's tuning range, 0.1 to 2,036 MHz (10,000 to
// 203,600,000 units).
#ifndef BANKLOAD_FREQUENCY_H_
#define BANKLOAD_FREQUENCY_H_

#include <cstdint>
#include <string_view>

namespace bankload {

inline constexpr int32_t kLowestUnits = 10'000;
inline constexpr int32_t kHighestUnits = 203'600'000;

struct Frequency {
  enum class Problem { kNone, kNotANumber, kOutOfRange };
  Problem problem = Problem::kNone;
  // The rounded value when there is no problem.
  int32_t units = 0;
};

Frequency ParseMegahertz(std::string_view text);

}  // namespace bankload

#endif  // BANKLOAD_FREQUENCY_H_
