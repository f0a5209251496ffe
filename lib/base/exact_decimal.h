// A number's decimal value exactly as its text writes it, and that value
// rounded to whole units without any binary fraction in between.
//
// The value is `digits` times ten to the power `scale`, negative when
// `negative` is set: 460.35 is digits 46035, scale -2.  The digits are the
// significant ones, leading zeros left out (none for the value 0); a
// reader that keeps only so many of them sets `dropped_nonzero` when one
// it left out was not 0.
//
// RoundToUnits counts the value in units of ten to the power -decimals and
// rounds it half to even: with 5 decimals (the bank file's 10 Hz units of
// a frequency in MHz) 460.35 is 46035000, 446.00625 is 44600625,
// 145.123455 is 14512346 and 145.123445 is 14512344.  A dropped digit that
// is not 0 lifts an exact half above it.
#ifndef BASE_EXACT_DECIMAL_H_
#define BASE_EXACT_DECIMAL_H_

#include <cstdint>
#include <optional>
#include <string>

namespace common {

struct ExactDecimal {
  bool negative = false;
  std::string digits;
  int64_t scale = 0;
  bool dropped_nonzero = false;
};

// The rounded count of units; nothing when its magnitude reaches 10^18.
std::optional<int64_t> RoundToUnits(const ExactDecimal& value, int decimals);

}  // namespace common

#endif  // BASE_EXACT_DECIMAL_H_
