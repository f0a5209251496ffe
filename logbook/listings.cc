/*
 * Writes listings and covered nights as text and deletes listings from the logbook. FormatListings
 * puts together a table from the padding helpers and HeardText and closes it with CoverageText.
 * ForgetNamed and ForgetBefore each give Forget one condition and the value for it; Forget counts
 * the matching rows and then deletes them.
 */
#include "logbook/listings.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "base/message_text.h"
#include "cli/tool.h"

namespace logbook {
namespace {

// Fills up with spaces but does not cut: a longer text keeps its length and pushes the rest of its
// row to the right. The width is in bytes.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text
                             : text;
}

// The parameters of a condition on the listings come first, the stations'
// after them.
constexpr int kFirstStation = 2;

// The condition goes into the SQL as it stands, so it should be fixed text that refers to its
// value as ?1; `bind` supplies that value. The stations' parameters start at ?2, so a condition
// with a second parameter would need kFirstStation raised.
Forgotten Forget(common::Logbook& logbook, const common::StationIds& stations,
                 const std::string& condition,
                 const std::function<void(common::SqliteStatement&)>& bind) {
  common::SqliteDatabase& database = logbook.database();
  const std::string where = " WHERE " +
                            common::StationCondition(stations, kFirstStation) +
                            " AND " + condition;
  // SQLite's total() gives 0 when no row matches, where sum() would give null. Both statements
  // share one WHERE text and the same bindings, so the rows counted are the rows deleted.
  common::SqliteStatement count = database.Prepare(
      ("SELECT count(*), total(kept) FROM listing" + where).c_str());
  common::SqliteStatement remove =
      database.Prepare(("DELETE FROM listing" + where).c_str());
  Forgotten forgotten;
  for (common::SqliteStatement* statement : {&count, &remove}) {
    common::BindStations(*statement, stations, kFirstStation);
    bind(*statement);
  }
  // The count has to run before the delete, after which the rows and their kept numbers are gone.
  if (count.Step()) {
    forgotten.listings = static_cast<uint64_t>(count.Int(0));
    forgotten.hits = static_cast<uint64_t>(count.Int(1));
  }
  remove.Run();
  return forgotten;
}

}  // namespace

// Expects a moment of zero or more, as division and remainder round toward zero. For 22:04:28 the
// second of the day is 79468: 79468 / 3600 is 22, 79468 / 60 % 60 is 4 and 79468 % 60 is 28.
std::string HeardText(common::Moment moment) {
  const auto day = static_cast<common::Day>(moment / common::kSecondsPerDay);
  const auto second = static_cast<int>(moment % common::kSecondsPerDay);
  char time[16];
  std::snprintf(time, sizeof time, " %02d:%02d:%02d", second / 3600,
                second / 60 % 60, second % 60);
  return common::ListingDateText(day) + time;
}

std::string CoverageText(const std::vector<common::Day>& covered) {
  if (covered.empty()) return "no nights covered";
  // Takes the first and last element as the ends, so the nights must come in ascending order
  // without repeats. Both ends count: the 14th and the 16th span 3 nights, and with 2 covered 1 is
  // without data.
  const std::size_t span =
      static_cast<std::size_t>(covered.back() - covered.front()) + 1;
  std::string text = std::to_string(covered.size()) +
                     (covered.size() == 1 ? " night" : " nights") +
                     " covered, " + common::ListingDateText(covered.front()) +
                     " to " + common::ListingDateText(covered.back());
  if (span > covered.size()) {
    text += ", " + std::to_string(span - covered.size()) + " without data";
  }
  return text;
}

std::string FormatListings(const std::vector<common::StoredListing>& listings,
                           const std::vector<common::Day>& covered) {
  // The station column as wide as its longest name, 12 at least.
  std::size_t width = 12;
  // Found before a line is written, since the heading and the rows must share one width.
  for (const common::StoredListing& listing : listings) {
    width = std::max(width, listing.station.size());
  }
  std::string text = "    # " + Padded("Station", width) +
                     " Listing          First hit          Last hit"
                     "               Hits     New\n";
  for (const common::StoredListing& listing : listings) {
    text += RightAligned(std::to_string(listing.id), 5) + " " +
            Padded(listing.station.empty() ? "-" : listing.station, width) +
            " " + Padded(listing.name, 16) + " " +
            Padded(listing.first ? HeardText(*listing.first) : "-", 18) + " " +
            Padded(listing.last ? HeardText(*listing.last) : "-", 18) + " " +
            RightAligned(std::to_string(listing.hits_read), 7) + " " +
            RightAligned(std::to_string(listing.counts.hits), 7) + "\n";
  }
  return text + std::to_string(listings.size()) +
         (listings.size() == 1 ? " listing; " : " listings; ") +
         CoverageText(covered) + "\n";
}

Forgotten ForgetNamed(common::Logbook& logbook,
                      const common::StationIds& stations,
                      const std::string& name) {
  const Forgotten forgotten = Forget(
      logbook, stations, "name = ?1",
      [&](common::SqliteStatement& statement) { statement.BindText(1, name); });
  // Nothing matched, so nothing was deleted before the throw.
  if (forgotten.listings == 0) {
    throw common::Failure(common::MessageName(logbook.name()) +
                          ": no listing " + common::MessageName(name));
  }
  return forgotten;
}

Forgotten ForgetBefore(common::Logbook& logbook,
                       const common::StationIds& stations, common::Day night) {
  // The moment at which `night` begins, not midnight of its date. A listing whose last hit falls
  // exactly then stays, and so does one that began earlier but runs into the night. A null last
  // makes the comparison null, which is why listings without timed hits are passed over.
  const common::Moment start = common::MomentOf(
      night, common::kDefaultDayStart * common::kSecondsPerHour);
  return Forget(
      logbook, stations, "last < ?1",
      [&](common::SqliteStatement& statement) { statement.Bind(1, start); });
}

}  // namespace logbook
