#include "hitmap/report_text.h"

#include "common/frequency.h"
#include "common/report_line.h"

namespace hitmap {
namespace {

constexpr std::size_t kSquelchWidth = 2;
constexpr std::size_t kDescriptionWidth = 25;
constexpr std::size_t kDateWidth = 8;

std::string LeftField(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string RightField(std::string_view text, std::size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

}  // namespace

std::string FormatReport(const std::vector<const Channel*>& shown) {
  std::string report(common::kReportHeaderLine);
  for (const Channel* channel : shown) {
    const std::string frequency = ReportField(channel->frequency);
    const std::string squelch = RightField(channel->squelch, kSquelchWidth);
    const std::string mode = channel->mode.empty() ? " " : channel->mode;
    const std::string description =
        LeftField(channel->description, kDescriptionWidth);
    const std::string date = LeftField(channel->date, kDateWidth);
    report +=
        common::ReportDataLine({.frequency = frequency,
                                .hits = static_cast<int64_t>(channel->hits),
                                .squelch = squelch,
                                .mode = mode,
                                .description = description,
                                .date = date});
  }
  return report;
}

}  // namespace hitmap
