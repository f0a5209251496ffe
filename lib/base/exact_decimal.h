// A number's decimal value exactly as its text writes it, and that value
// counted in whole units without any binary fraction in between.
//
// The value is `digits` times ten to the power `scale`, negative when
// `negative` is set: 460.35 is digits 46035, scale -2.  The digits are the
// significant ones, leading zeros left out (none for the value 0); a
// reader that keeps only so many of them sets `dropped_nonzero` when one
// it left out was not 0.
//
// ParseDecimalText reads plain decimal text: an optional sign ("+" or "-")
// where the caller allows one, then digits with at most one decimal point
// among them and at least one digit ("145.5", ".5", "7.", "0146.520"); no
// blanks, no exponent, no thousands separator.  Every digit is kept.
//
// RoundToUnits counts the value in units of ten to the power -decimals.
// Rounded half to even, with 5 decimals (the bank file's 10 Hz units of a
// frequency in MHz) 460.35 is 46035000, 446.00625 is 44600625,
// 145.123455 is 14512346 and 145.123445 is 14512344; a dropped digit that
// is not 0 lifts an exact half above it.  Truncated, the finer digits are
// dropped: 145.123459 is 14512345.
#ifndef BASE_EXACT_DECIMAL_H_
#define BASE_EXACT_DECIMAL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

struct ExactDecimal {
  bool negative = false;
  std::string digits;
  int64_t scale = 0;
  bool dropped_nonzero = false;
};

// Whether ParseDecimalText takes a sign in front.
enum class DecimalSign { kRefused, kAllowed };

// The value of plain decimal text (above); nothing for any other text.
std::optional<ExactDecimal> ParseDecimalText(std::string_view text,
                                             DecimalSign sign);

// How RoundToUnits takes the part of a unit: half to even, or dropped
// (toward 0).
enum class Rounding { kHalfEven, kTruncate };

// The count of units; nothing when its magnitude reaches 10^18.
std::optional<int64_t> RoundToUnits(const ExactDecimal& value, int decimals,
                                    Rounding rounding = Rounding::kHalfEven);

}  // namespace common

#endif  // BASE_EXACT_DECIMAL_H_
