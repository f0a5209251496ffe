#include "base/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "base/run_error.h"

namespace common {
namespace {

// More digits than this are read but do not change the value.
constexpr std::size_t kSignificantDigits = 18;
// An exponent beyond this is far outside the range of a double either way;
// it is held there so that the arithmetic cannot overflow.
constexpr int64_t kExponentLimit = 100000;
constexpr uint64_t kLargestRadixValue = 0xFFFFFFFFu;
constexpr uint64_t kLargestShortRadixValue = 0xFFFFu;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of `c` as a digit of `base` (8 or 16), or -1.
int RadixDigit(char c, int base) {
  const char lower = static_cast<char>(c | 0x20);  // 'A' to 'F' as 'a' to 'f'
  int digit = -1;
  if (IsDigit(c)) digit = c - '0';
  if (lower >= 'a' && lower <= 'f') digit = lower - 'a' + 10;
  return digit < base ? digit : -1;
}

bool InInt16Range(double value) { return value >= -32768 && value <= 32767; }

// Takes a type mark directly behind the number (at scan.end).
// `has_point_or_exponent` tells how the number was written.
void TakeTypeMark(std::string_view text, bool has_point_or_exponent,
                  NumberScan& scan) {
  if (!scan.has_digits || scan.end >= text.size()) return;
  const char mark = text[scan.end];
  if (std::string_view("%&!#").find(mark) == std::string_view::npos) return;
  const bool mismatch =
      ((mark == '%' || mark == '&') && has_point_or_exponent) ||
      (mark == '%' && !InInt16Range(scan.value));
  ++scan.end;
  if (mismatch && scan.status == NumberScan::Status::kOk) {
    scan.status = NumberScan::Status::kTypeMismatch;
  }
}

// "&H1F", "&O17", "&17": whole numbers without blanks.
NumberScan ScanRadix(std::string_view text, std::size_t start) {
  NumberScan scan;
  std::size_t p = start + 1;
  // "H" or "O" in either case: the byte with the lower-case bit set.
  const char form = p < text.size() ? static_cast<char>(text[p] | 0x20) : '\0';
  const int base = form == 'h' ? 16 : 8;
  if (form == 'h' || form == 'o') ++p;
  uint64_t value = 0;
  bool too_large = false;
  while (p < text.size()) {
    const int digit = RadixDigit(text[p], base);
    if (digit < 0) break;
    scan.has_digits = true;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (value > kLargestRadixValue) {
      too_large = true;
      value &= kLargestRadixValue;
    }
    ++p;
  }
  scan.end = p;
  if (too_large) {
    scan.status = NumberScan::Status::kOverflow;
  } else if (value <= kLargestShortRadixValue) {
    scan.value = static_cast<int16_t>(static_cast<uint16_t>(value));
  } else {
    scan.value = static_cast<int32_t>(static_cast<uint32_t>(value));
  }
  // A whole number of at most 32 bits: the double holds it exactly.
  const auto whole = static_cast<int64_t>(scan.value);
  scan.exact.negative = whole < 0;
  if (whole != 0) {
    scan.exact.digits = std::to_string(whole < 0 ? -whole : whole);
  }
  TakeTypeMark(text, false, scan);
  return scan;
}

// Decimal numbers; blanks inside are passed over.
NumberScan ScanDecimal(std::string_view text, std::size_t start) {
  NumberScan scan;
  std::size_t p = start;
  // Takes the next byte that is not a blank when `wanted` accepts it: the
  // byte, or 0 when it is not taken (the end of the text reads as 0).
  auto take = [&](auto wanted) {
    while (p < text.size() && IsBlank(text[p])) ++p;
    if (p >= text.size() || !wanted(text[p])) return '\0';
    scan.end = p + 1;
    return text[p++];
  };
  auto sign = [](char c) { return c == '+' || c == '-'; };

  const bool negative = take(sign) == '-';
  // Significant digits, leading zeros left out; value = digits * 10^scale.
  std::string& digits = scan.exact.digits;
  int64_t& scale = scan.exact.scale;
  scan.exact.negative = negative;
  bool has_point = false;
  auto mantissa = [&has_point](char c) {
    return IsDigit(c) || (c == '.' && !has_point);
  };
  for (char c; (c = take(mantissa)) != '\0';) {
    if (c == '.') {
      has_point = true;
      continue;
    }
    scan.has_digits = true;
    if (digits.empty() && c == '0') {
      // A leading zero is not significant.
    } else if (digits.size() < kSignificantDigits) {
      digits.push_back(c);
    } else {
      ++scale;  // a digit beyond those used still counts in the magnitude
      if (c != '0') scan.exact.dropped_nonzero = true;
    }
    if (has_point) --scale;
  }

  const bool has_exponent =
      scan.has_digits && take([](char c) {
                           return c == 'E' || c == 'e' || c == 'D' || c == 'd';
                         }) != '\0';
  if (has_exponent) {
    const bool exponent_negative = take(sign) == '-';
    int64_t exponent = 0;
    for (char c; (c = take(IsDigit)) != '\0';) {
      exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
    }
    scale += exponent_negative ? -exponent : exponent;
  }

  if (!digits.empty()) {
    scale = std::clamp(scale, -kExponentLimit, kExponentLimit);
    // strtod rounds the decimal text correctly to the nearest double.
    const std::string normalised = digits + "e" + std::to_string(scale);
    const double magnitude = std::strtod(normalised.c_str(), nullptr);
    if (std::isinf(magnitude)) {
      scan.status = NumberScan::Status::kOverflow;
    } else {
      scan.value = negative ? -magnitude : magnitude;
    }
  }
  TakeTypeMark(text, has_point || has_exponent, scan);
  return scan;
}

}  // namespace

void AppendNumberText(std::string& text, int64_t value) {
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value)
                                       : static_cast<uint64_t>(value);
  char digits[24];  // a sign and up to 20 digits
  digits[0] = value < 0 ? '-' : ' ';
  const std::to_chars_result end =
      std::to_chars(digits + 1, digits + sizeof digits, magnitude);
  text.append(digits, end.ptr);
}

std::string NumberText(int64_t value) {
  std::string text;
  AppendNumberText(text, value);
  return text;
}

NumberScan ScanNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  if (start < text.size() && text[start] == '&') return ScanRadix(text, start);
  return ScanDecimal(text, start);
}

double ParseNumber(std::string_view text, const common::SourceLocation& where) {
  const NumberScan scan = ScanNumber(text);
  if (scan.status == NumberScan::Status::kOverflow) {
    throw RunError(ErrorKind::kOverflow, where);
  }
  if (scan.status == NumberScan::Status::kTypeMismatch) {
    throw RunError(ErrorKind::kTypeMismatch, where);
  }
  return scan.value;
}

std::optional<uint64_t> ParseWholeNumber(std::string_view text, uint64_t lowest,
                                         uint64_t highest) {
  uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || value < lowest ||
      value > highest) {
    return std::nullopt;
  }
  return value;
}

// The programs never change the rounding mode from its default, to the
// nearest with halves to the even neighbour.
double RoundHalfEven(double value) { return std::nearbyint(value); }

template <typename Whole>
std::optional<Whole> ToWhole(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= std::numeric_limits<Whole>::min() &&
        rounded <= std::numeric_limits<Whole>::max())) {
    return std::nullopt;
  }
  return static_cast<Whole>(rounded);
}

std::optional<int16_t> ToInt16(double value) { return ToWhole<int16_t>(value); }
std::optional<int32_t> ToInt32(double value) { return ToWhole<int32_t>(value); }

}  // namespace common
