/*
 * Builds the report's text from a list of channels and, separately, the notes on counts that were
 * cut to fit. FormatReport brings the text fields to their column widths before it passes each
 * line to common::ReportDataLine. ReportNotes walks the same kind of list, and both take the
 * written count from HitsWritten, so a note always agrees with its line.
 */
#include "hitmap/report_text.h"

#include <algorithm>
#include <cstdint>

#include "formats/frequency.h"
#include "formats/report_line.h"

namespace hitmap {
namespace {

std::string LeftField(std::string_view text, std::size_t width) {
  // The cut and the fill together give exactly `width` bytes: "POLICE" at 8 gets two blanks behind
  // it.
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string RightField(std::string_view text, std::size_t width) {
  // Returning here also keeps the unsigned subtraction below from wrapping round.
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

// The cap is applied while the count is unsigned, so the cast to int64_t in FormatReport cannot
// make a huge count negative.
uint64_t HitsWritten(const Channel& channel) {
  return std::min<uint64_t>(channel.hits, common::kReportMaxHits);
}

}  // namespace

std::string FormatReport(const std::vector<const Channel*>& shown) {
  std::string report(common::kReportHeaderLine);
  for (const Channel* channel : shown) {
    const std::string frequency = ReportField(channel->frequency);
    const std::string squelch =
        RightField(channel->squelch, common::kReportSquelchWidth);
    // A channel without a mode still fills its one-byte column.
    const std::string mode = channel->mode.empty() ? " " : channel->mode;
    const std::string description =
        LeftField(channel->description, common::kReportDescriptionWidth);
    const std::string date = LeftField(channel->date, common::kReportDateWidth);
    report += common::ReportDataLine(
        {.frequency = frequency,
         .hits = static_cast<int64_t>(HitsWritten(*channel)),
         .squelch = squelch,
         .mode = mode,
         .description = description,
         .date = date});
  }
  return report;
}

std::vector<std::string> ReportNotes(const std::vector<const Channel*>& shown) {
  std::vector<std::string> notes;
  for (const Channel* channel : shown) {
    const uint64_t written = HitsWritten(*channel);
    if (written == channel->hits) continue;
    notes.push_back(MegahertzText(channel->frequency) + " has " +
                    std::to_string(channel->hits) + " hits, written as " +
                    std::to_string(written) +
                    ", the most the report's Hits column holds");
  }
  return notes;
}

}  // namespace hitmap
