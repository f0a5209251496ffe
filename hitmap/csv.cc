/*
 * Builds the CSV text in memory, either for the listings as a whole or with a station column in
 * front. Both forms write one heading and then one row for each channel shown. A single list of
 * nights sets the date columns of the heading and the night cells of the rows, which is what keeps
 * them aligned; without per-night columns that list is empty and both parts are left out. The hour
 * at which a night starts is read from the tally's filter, so the tally pointer must be set.
 */
#include "hitmap/csv.h"

#include <algorithm>
#include <cstdio>

#include "base/code_page.h"
#include "base/text_utils.h"
#include "formats/csv.h"
#include "formats/report_line.h"

namespace hitmap {

namespace {

constexpr char kRowEnd[] = "\r\n";

std::string Heading(const std::vector<Day>& covered) {
  std::string csv =
      "frequency_mhz,hits,nights,first_heard,last_heard,busiest_hour,mode,"
      "description";
  for (int hour = 0; hour < kHoursPerDay; ++hour) {
    char name[8];
    std::snprintf(name, sizeof name, ",h%02d", hour);
    csv += name;
  }
  // front() and back() need a night to stand on, so an empty list adds no columns. The loop steps
  // by calendar night, so a gap in coverage still gets its column.
  if (!covered.empty()) {
    for (Day night = covered.front(); night <= covered.back(); ++night) {
      csv += ',';
      csv += IsoDateText(night);
    }
  }
  return csv + kRowEnd;
}

// The nights from the first to the last of `shown`, each a cell: empty
// unless `covered` holds it.
std::string Row(const Channel& channel, int day_start,
                const std::vector<Day>& shown, const std::vector<Day>& covered,
                bool safe) {
  std::string csv = MegahertzText(channel.frequency) + "," +
                    std::to_string(channel.hits) + "," +
                    std::to_string(channel.nights.size()) + ",";
  // No busiest hour means no timed hit, and then the first and last moments are left out too: the
  // three commas close three empty fields, so the mode stays in its column.
  if (const auto busiest = BusiestHour(channel, day_start)) {
    char hour[8];
    std::snprintf(hour, sizeof hour, "%02d", *busiest);
    csv +=
        IsoText(channel.first) + "," + IsoText(channel.last) + "," + hour + ",";
  } else {
    csv += ",,,";
  }
  csv +=
      common::CsvTextField(common::Cp437ToGlyphText(common::TrimText(
                               common::ModeName(channel.mode))),
                           safe) +
      "," +
      common::CsvTextField(
          common::Cp437ToGlyphText(common::TrimTrailing(channel.description)),
          safe);
  for (const uint64_t hits : channel.hours) {
    csv += ',';
    csv += std::to_string(hits);
  }
  if (!shown.empty()) {
    for (Day night = shown.front(); night <= shown.back(); ++night) {
      csv += ',';
      // The binary search relies on `covered` being in ascending order.
      if (std::binary_search(covered.begin(), covered.end(), night)) {
        csv += std::to_string(channel.HitsOn(night));
      }
    }
  }
  return csv + kRowEnd;
}

}  // namespace

std::string FormatCsv(const Figures& figures, bool per_night, bool safe) {
  std::vector<Day> covered;
  if (per_night) covered = figures.tally->CoveredNights();
  std::string csv = Heading(covered);
  const int day_start = figures.tally->filter().day_start;
  for (const Channel* channel : figures.shown) {
    csv += Row(*channel, day_start, covered, covered, safe);
  }
  return csv;
}

std::string FormatStationCsv(const Figures& figures,
                             const std::vector<StationFigures>& stations,
                             bool per_night, bool safe) {
  std::vector<Day> shown;
  if (per_night) shown = figures.tally->CoveredNights();
  std::string csv = "station," + Heading(shown);
  const int day_start = figures.tally->filter().day_start;
  for (const StationFigures& station : stations) {
    // The station's own nights decide between a number and an empty cell, while `shown` fixes the
    // columns for all stations.
    std::vector<Day> covered;
    if (per_night) covered = station.figures.tally->CoveredNights();
    const std::string lead = common::CsvTextField(station.name, safe) + ",";
    for (const Channel* channel : station.figures.shown) {
      csv += lead + Row(*channel, day_start, shown, covered, safe);
    }
  }
  return csv;
}

}  // namespace hitmap
