#include "base/exact_decimal.h"

#include <string_view>

namespace common {
namespace {

// Counts of units up to this many digits fit a signed 64-bit number; the
// rounded count stays below kUnitsLimit.
constexpr int64_t kMaxUnitDigits = 18;
constexpr int64_t kUnitsLimit = 1'000'000'000'000'000'000;

}  // namespace

std::optional<ExactDecimal> ParseDecimalText(std::string_view text,
                                             DecimalSign sign) {
  ExactDecimal value;
  if (sign == DecimalSign::kAllowed && !text.empty() &&
      (text.front() == '+' || text.front() == '-')) {
    value.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  bool point = false;
  bool any_digit = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    any_digit = true;
    // A leading zero is not significant.
    if (!value.digits.empty() || c != '0') value.digits.push_back(c);
    if (point) --value.scale;
  }
  if (!any_digit) return std::nullopt;
  return value;
}

std::optional<int64_t> RoundToUnits(const ExactDecimal& value, int decimals,
                                    Rounding rounding) {
  const std::string_view digits = value.digits;
  if (digits.empty()) return 0;
  const auto size = static_cast<int64_t>(digits.size());
  // The digits' places counted in units: the last digit stands for ten to
  // the power `shift` units.
  const int64_t shift = value.scale + decimals;
  // How many of the digits make whole units.
  const int64_t whole_digits = shift >= 0 ? size : size + shift;
  if (whole_digits + (shift > 0 ? shift : 0) > kMaxUnitDigits) {
    return std::nullopt;
  }
  int64_t units = 0;
  for (int64_t i = 0; i < whole_digits; ++i) {
    units = units * 10 + (digits[static_cast<std::size_t>(i)] - '0');
  }
  for (int64_t i = 0; i < shift; ++i) units *= 10;
  // The part of a unit decides: its first digit and whether any after it
  // is not 0.  Digits that begin a place or more right of the unit's first
  // decimal make less than a tenth of a unit, which rounds down.
  if (rounding == Rounding::kHalfEven && whole_digits >= 0 &&
      whole_digits < size) {
    const auto first = static_cast<std::size_t>(whole_digits);
    const char leading = digits[first];
    const bool beyond_half =
        value.dropped_nonzero ||
        digits.find_first_not_of('0', first + 1) != std::string_view::npos;
    if (leading > '5' || (leading == '5' && (beyond_half || units % 2 == 1))) {
      ++units;
    }
  }
  if (units >= kUnitsLimit) return std::nullopt;
  return value.negative ? -units : units;
}

}  // namespace common
