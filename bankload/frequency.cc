/*
 * Reads text as an exact decimal, rounds it to units of 10 Hz and checks the range last.
 */
#include "bankload/frequency.h"

#include <optional>

#include "base/exact_decimal.h"
#include "base/text_utils.h"
#include "formats/bank_record.h"

namespace bankload {

Frequency ParseMegahertz(std::string_view text) {
  const std::optional<common::ExactDecimal> megahertz =
      common::ParseDecimalText(common::TrimText(text),
                               common::DecimalSign::kAllowed);
  if (!megahertz) return {Frequency::Problem::kNotANumber};
  // The stored frequency's rounding is the one every program uses.
  const std::optional<int64_t> units = common::FrequencyUnits(*megahertz);
  // The rounded value is judged: 0.099995 is 9999.5 units, rounds to 10000 and passes. The check
  // also makes the cast to int32_t fit.
  if (!units || *units < kLowestUnits || *units > kHighestUnits) {
    return {Frequency::Problem::kOutOfRange};
  }
  return {Frequency::Problem::kNone, static_cast<int32_t>(*units)};
}

}  // namespace bankload
