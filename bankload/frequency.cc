#include "bankload/frequency.h"

#include <algorithm>
#include <optional>

#include "formats/bank_record.h"
#include "base/number_text.h"
#include "base/text_utils.h"

namespace bankload {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsDigit);
}

}  // namespace

Frequency ParseMegahertz(std::string_view text) {
  const std::string_view number = common::TrimText(text);
  std::string_view unsigned_number = number;
  if (!unsigned_number.empty() &&
      (unsigned_number[0] == '+' || unsigned_number[0] == '-')) {
    unsigned_number.remove_prefix(1);
  }
  const std::size_t point = unsigned_number.find('.');
  const std::string_view whole = unsigned_number.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos
                                        ? std::string_view()
                                        : unsigned_number.substr(point + 1);
  if ((whole.empty() && fraction.empty()) || !AllDigits(whole) ||
      !AllDigits(fraction)) {
    return {Frequency::Problem::kNotANumber};
  }
  // Plain decimal text: the number rule reads it as written, and the
  // stored frequency's rounding is the one every program uses.
  const std::optional<int64_t> units =
      common::FrequencyUnits(common::ScanNumber(number));
  if (!units || *units < kLowestUnits || *units > kHighestUnits) {
    return {Frequency::Problem::kOutOfRange};
  }
  return {Frequency::Problem::kNone, static_cast<int32_t>(*units)};
}

}  // namespace bankload
