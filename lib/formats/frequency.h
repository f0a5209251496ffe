// Frequencies as exact decimal values.
//
// A frequency is held as a whole number of millihertz (kMegahertz units a
// MHz), read from its decimal text without any binary fraction in
// between: "146.52" and "146.5200" are the same value.  A frequency text is
// digits with at most one decimal point among them (at least one digit),
// read by base/exact_decimal.h; digits past the ninth decimal are dropped.
// Anything else, or more than nine digits before the point, is no
// frequency.
//
// Written out:
//   MegahertzText  the MHz with at least five decimals, more only where
//                  the value has them: "146.52000", "3.850001".
//   ListingField   five decimals, left-justified and blank-filled to ten
//                  bytes, as the receiver writes the listing's frequency
//                  column: "146.52000 ", "14.23000  ".
//   ReportField    five decimals in ten bytes with the decimal point as the
//                  fourth byte (blanks in front of fewer than three whole
//                  digits, one blank behind), so that the report line has
//                  its point in column 5: "146.52000 ", " 14.23000 ",
//                  "1296.00000".  A longer text is cut to ten bytes.
#ifndef FORMATS_FREQUENCY_H_
#define FORMATS_FREQUENCY_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

using Millihertz = int64_t;
inline constexpr Millihertz kKilohertz = 1'000'000;
inline constexpr Millihertz kMegahertz = 1'000'000'000;

// The value of a decimal text counted in `unit` millihertz per whole
// number, a power of ten (kMegahertz for a text in MHz, kKilohertz for one
// in kHz); digits finer than a millihertz are dropped.
std::optional<Millihertz> ParseDecimal(std::string_view text, Millihertz unit);

std::string MegahertzText(Millihertz value);
std::string ListingField(Millihertz value);
std::string ReportField(Millihertz value);

}  // namespace common

#endif  // FORMATS_FREQUENCY_H_
