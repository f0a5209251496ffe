// Whole numbers as text and text as numbers.
//
// Number text: one sign character (a blank for 0 and positive values, "-"
// for negative ones) and the decimal digits without leading zeros:
// " 0", " 7", " 32767", "-32768".  No trailing blank.
//
// Number reading, from the start of a text:
//   - blanks (space, tab, LF, CR) are ignored before and inside the number;
//   - an optional sign "+" or "-";
//   - decimal digits with at most one "." anywhere among them;
//   - an optional exponent: "E" or "D" (either case), optional sign, digits;
//   - or "&H" + hexadecimal digits, "&O" + octal digits, "&" + octal digits:
//     whole numbers of up to 32 bits (blanks are not ignored in this form;
//     up to FFFF the value is taken as 16-bit signed, above as 32-bit);
//   - reading stops at the first byte that cannot continue the number (a
//     zero byte included); a text without digits reads as 0;
//   - at most 18 significant digits are used; a value too large for a double
//     is an "Overflow";
//   - besides the double, a scan gives the value exactly as written
//     (base/exact_decimal.h: the digits used, and whether one left out
//     was not 0), for a reader that must not round it twice;
//   - one type mark "%", "&", "!" or "#" directly behind the number belongs
//     to it; "%" behind a number with a point or exponent or outside -32768
//     to 32767, and "&" behind one with a point or exponent, are a
//     "Type mismatch".
#ifndef BASE_NUMBER_TEXT_H_
#define BASE_NUMBER_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "base/exact_decimal.h"
#include "base/source_location.h"

namespace common {

std::string NumberText(int64_t value);
// Appends the number text of `value` to `text` (a reused text does not
// allocate again).
void AppendNumberText(std::string& text, int64_t value);

// What a scan of number text found.
struct NumberScan {
  enum class Status { kOk, kOverflow, kTypeMismatch };
  Status status = Status::kOk;
  double value = 0;
  // Bytes consumed: the number, the blanks inside it and its type mark.
  std::size_t end = 0;
  bool has_digits = false;
  // The value exactly: the digits and scale of a decimal number, the whole
  // value of one written with "&".
  ExactDecimal exact;
};

// Reads a number from the start of `text` by the rules above; never throws.
NumberScan ScanNumber(std::string_view text);

// ScanNumber, raising RunError "Overflow" or "Type mismatch" at `where`.
double ParseNumber(
    std::string_view text,
    const common::SourceLocation& where = common::SourceLocation::current());

// A plain whole number, as the tools read a count, a bank or a channel:
// decimal digits only (at least one, leading zeros allowed; no sign, no
// blanks), its value from `lowest` to `highest`.  Nothing for any other
// text or a value outside, also one past the largest 64-bit value.  Each
// caller says what it wanted in its own message.
std::optional<uint64_t> ParseWholeNumber(
    std::string_view text, uint64_t lowest = 0,
    uint64_t highest = std::numeric_limits<uint64_t>::max());

// Nearest whole number, halves to the even neighbour (0.5 -> 0, 1.5 -> 2,
// -2.5 -> -2).
double RoundHalfEven(double value);

// RoundHalfEven into 16 or 32 bits; nothing when the result lies outside.
std::optional<int16_t> ToInt16(double value);
std::optional<int32_t> ToInt32(double value);

// 16-bit counters and settings wrap without error.
inline int16_t Wrap16(int32_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

}  // namespace common

#endif  // BASE_NUMBER_TEXT_H_
