/*
 * Parses decimal megahertz by moving the digits straight into an integer count of units. The text
 * is trimmed, loses its sign, is split at the point and checked for stray characters before any
 * digit is added up; rounding follows, and the range is judged last, on the rounded value. A step
 * that fails returns at once with its problem.
 */
#include "bankload/frequency.h"

#include <algorithm>

#include "common/text_utils.h"

namespace bankload {
namespace {

constexpr int kUnitDecimals = 5;
// Whole megahertz of more digits than this lie far outside the range.
constexpr std::size_t kMaxWholeDigits = 5;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True for an empty text too, which lets "7." and ".5" through; the caller has already refused the
// case where both parts are empty.
bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsDigit);
}

}  // namespace

Frequency ParseMegahertz(std::string_view text) {
  std::string_view number = common::TrimText(text);
  bool negative = false;
  if (!number.empty() && (number[0] == '+' || number[0] == '-')) {
    negative = number[0] == '-';
    number.remove_prefix(1);
  }
  // Only the first point splits, so a second one lands in the fraction and fails the digit check,
  // as in "1.4.5".
  const std::size_t point = number.find('.');
  std::string_view whole = number.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos
                                        ? std::string_view()
                                        : number.substr(point + 1);
  if (whole.empty() && fraction.empty())
    return {Frequency::Problem::kNotANumber};
  if (!AllDigits(whole) || !AllDigits(fraction)) {
    return {Frequency::Problem::kNotANumber};
  }
  // If the whole part is all zeros the search gives npos, and min turns that into removing every
  // digit.
  whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.size() > kMaxWholeDigits) return {Frequency::Problem::kOutOfRange};

  // At most ten digits are added up, so units stays below 10,000,000,000: too much for 32 bits,
  // but not for 64.
  int64_t units = 0;
  for (const char digit : whole) units = units * 10 + (digit - '0');
  // A short fraction is filled up with zeros: 145.5 goes from 145 over 1455 to 14550000.
  for (int i = 0; i < kUnitDecimals; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    units = units * 10 + (at < fraction.size() ? fraction[at] - '0' : 0);
  }
  // The digits past the unit decide the rounding: above one half up, below
  // down, exactly one half to the even unit.
  const std::string_view rest = fraction.size() > kUnitDecimals
                                    ? fraction.substr(kUnitDecimals)
                                    : std::string_view();
  if (!rest.empty()) {
    const bool beyond_half =
        rest.substr(1).find_first_not_of('0') != std::string_view::npos;
    // For 145.123455 units is 14512345 and rest is "5": an exact half on an odd unit, so it goes
    // up to 14512346.
    if (rest[0] > '5' || (rest[0] == '5' && (beyond_half || units % 2 == 1))) {
      ++units;
    }
  }
  // A negative value ends up below kLowestUnits, so "-145.5" is out of range, not malformed.
  if (negative) units = -units;
  if (units < kLowestUnits || units > kHighestUnits) {
    return {Frequency::Problem::kOutOfRange};
  }
  return {Frequency::Problem::kNone, static_cast<int32_t>(units)};
}

}  // namespace bankload
