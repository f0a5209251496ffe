#include "hitmap/csv.h"

#include <algorithm>
#include <cstdio>

#include "base/code_page.h"
#include "base/text_utils.h"
#include "formats/csv.h"
#include "formats/report_line.h"

namespace hitmap {

std::string FormatCsv(const Figures& figures, bool per_night, bool safe) {
  constexpr char kRowEnd[] = "\r\n";
  std::vector<Day> covered;
  if (per_night) covered = figures.tally->CoveredNights();
  std::string csv =
      "frequency_mhz,hits,nights,first_heard,last_heard,busiest_hour,mode,"
      "description";
  for (int hour = 0; hour < kHoursPerDay; ++hour) {
    char name[8];
    std::snprintf(name, sizeof name, ",h%02d", hour);
    csv += name;
  }
  if (!covered.empty()) {
    for (Day night = covered.front(); night <= covered.back(); ++night) {
      csv += ',';
      csv += IsoDateText(night);
    }
  }
  csv += kRowEnd;
  const int day_start = figures.tally->filter().day_start;
  for (const Channel* channel : figures.shown) {
    csv += MegahertzText(channel->frequency) + "," +
           std::to_string(channel->hits) + "," +
           std::to_string(channel->nights.size()) + ",";
    if (const auto busiest = BusiestHour(*channel, day_start)) {
      char hour[8];
      std::snprintf(hour, sizeof hour, "%02d", *busiest);
      csv += IsoText(channel->first) + "," + IsoText(channel->last) + "," +
             hour + ",";
    } else {
      csv += ",,,";
    }
    csv += common::CsvTextField(common::Cp437ToGlyphText(common::TrimText(
                                    common::ModeName(channel->mode))),
                                safe) +
           "," +
           common::CsvTextField(common::Cp437ToGlyphText(
                                    common::TrimTrailing(channel->description)),
                                safe);
    for (const uint64_t hits : channel->hours) {
      csv += ',';
      csv += std::to_string(hits);
    }
    if (!covered.empty()) {
      for (Day night = covered.front(); night <= covered.back(); ++night) {
        csv += ',';
        if (std::binary_search(covered.begin(), covered.end(), night)) {
          csv += std::to_string(channel->HitsOn(night));
        }
      }
    }
    csv += kRowEnd;
  }
  return csv;
}

}  // namespace hitmap
