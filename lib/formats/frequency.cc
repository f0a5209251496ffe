#include "formats/frequency.h"

#include <cstdio>

#include "base/exact_decimal.h"
#include "formats/export_line.h"
#include "formats/report_line.h"

namespace common {
namespace {

constexpr std::size_t kMaxWholeDigits = 9;
constexpr int kMaxDecimals = 9;
// The listing's frequency column.
constexpr std::size_t kListingFieldWidth =
    kExportFrequencyColumns.last - kExportFrequencyColumns.first + 1;
constexpr std::size_t kReportPointPosition = 3;  // from 0

// The whole MHz and the decimals, at least `min_decimals` of them and at
// most nine, trailing zeros past the minimum removed.
std::string Text(Millihertz value, int min_decimals) {
  char decimals[24];
  std::snprintf(decimals, sizeof decimals, "%09lld",
                static_cast<long long>(value % kMegahertz));
  int length = kMaxDecimals;
  while (length > min_decimals && decimals[length - 1] == '0') --length;
  return std::to_string(value / kMegahertz) + "." +
         std::string(decimals, static_cast<std::size_t>(length));
}

// Five decimals, the finer digits dropped.
std::string FiveDecimals(Millihertz value) {
  constexpr Millihertz kFifthDecimal = 10'000;
  return Text(value - value % kFifthDecimal, 5);
}

}  // namespace

std::optional<Millihertz> ParseDecimal(std::string_view text, Millihertz unit) {
  if (text.substr(0, text.find('.')).size() > kMaxWholeDigits) {
    return std::nullopt;
  }
  const std::optional<ExactDecimal> value =
      ParseDecimalText(text, DecimalSign::kRefused);
  if (!value) return std::nullopt;
  // The unit as ten to the power `decimals` millihertz.
  int decimals = 0;
  for (Millihertz rest = unit; rest >= 10; rest /= 10) ++decimals;
  // Nine whole digits at most count below 10^18 millihertz.
  return RoundToUnits(*value, decimals, Rounding::kTruncate);
}

std::string MegahertzText(Millihertz value) { return Text(value, 5); }

std::string ListingField(Millihertz value) {
  std::string field = FiveDecimals(value);
  field.resize(kListingFieldWidth, ' ');
  return field;
}

std::string ReportField(Millihertz value) {
  std::string field = FiveDecimals(value);
  const std::size_t point = field.find('.');
  if (point < kReportPointPosition) {
    field.insert(0, kReportPointPosition - point, ' ');
  }
  field.resize(kReportFrequencyWidth, ' ');
  return field;
}

}  // namespace common
