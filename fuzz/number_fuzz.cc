// Number reading and the parse of prompt answers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/number_text.h"
#include "dialogue/answer_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const common::NumberScan scan = common::ScanNumber(text);
  if (scan.end > text.size()) std::abort();
  if (scan.status == common::NumberScan::Status::kOk &&
      !std::isfinite(scan.value)) {
    std::abort();
  }
  if (!scan.has_digits && scan.value != 0) std::abort();
  // The exact value and the double round to whole numbers at most one
  // apart (the double may have rounded a value just off a half onto it).
  if (scan.status == common::NumberScan::Status::kOk &&
      std::fabs(scan.value) < 1e15) {
    const std::optional<int64_t> whole = common::RoundToUnits(scan.exact, 0);
    if (!whole || std::fabs(static_cast<double>(*whole) -
                            common::RoundHalfEven(scan.value)) > 1) {
      std::abort();
    }
  }

  const common::NumberAnswer number = common::ParseNumberAnswer(text);
  if (number.status == common::NumberAnswer::Status::kAccepted &&
      scan.status == common::NumberScan::Status::kOk && scan.has_digits &&
      number.value != common::RoundHalfEven(scan.value)) {
    // Only leading blanks may stand before the number.
    const std::size_t start = text.find_first_not_of(" \t\n");
    if (start == 0) std::abort();
  }
  const auto answer = common::ParseTextAnswer(text);
  if (answer && answer->size() > text.size()) std::abort();
  (void)common::NumberText(static_cast<int64_t>(size) - 32768);
  return 0;
}
