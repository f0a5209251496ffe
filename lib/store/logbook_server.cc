/*
 * Opens a logbook kept in PostgreSQL, reads its stations and listings, and works out nights.
 * Constructing a ServerLogbook checks the connection string, connects, begins the run's
 * transaction, makes the tables if asked to, and refuses a server whose schema is absent or newer.
 * The reading functions go through that logbook's connection, so they see the state of its
 * transaction, and they pass a choice of stations to the server as one array parameter. The night
 * helpers at the end need no connection: one merges spans in memory, the other builds an SQL
 * expression.
 */
#include "store/logbook_server.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "base/failure.h"
#include "base/message_text.h"

namespace common {
namespace {

// Run in this order, since logbook_listing refers to logbook_station. Names and hit fields are
// bytea, so they compare byte by byte without a collation. A listing's number may be NULL, and
// UNIQUE lets several such rows stand together. NULLS NOT DISTINCT makes two untimed hits with
// equal fields and equal n collide, though their moment is NULL.
constexpr const char* kSchema[] = {
    "CREATE TABLE logbook_version(version integer NOT NULL)",
    "CREATE TABLE logbook_station("
    " id serial PRIMARY KEY,"
    " name bytea NOT NULL UNIQUE)",
    "CREATE TABLE logbook_listing("
    " id bigserial PRIMARY KEY,"
    " number bigint UNIQUE,"
    " station integer NOT NULL REFERENCES logbook_station(id),"
    " name bytea NOT NULL,"
    " lines bigint NOT NULL,"
    " blank bigint NOT NULL,"
    " no_frequency bigint NOT NULL,"
    " hits bigint NOT NULL,"
    " first bigint,"
    " last bigint,"
    " kept bigint NOT NULL,"
    " kept_untimed bigint NOT NULL)",
    "CREATE TABLE logbook_hit("
    " listing bigint NOT NULL,"
    " line integer NOT NULL,"
    " station integer NOT NULL,"
    " frequency bigint NOT NULL,"
    " moment bigint,"
    " mode bytea NOT NULL,"
    " description bytea NOT NULL,"
    " date bytea NOT NULL,"
    " squelch bytea NOT NULL,"
    " n integer NOT NULL,"
    " CONSTRAINT logbook_same_hit UNIQUE NULLS NOT DISTINCT"
    " (station, frequency, moment, mode, description, date, squelch, n))",
    "CREATE INDEX logbook_hit_listing ON logbook_hit USING brin(listing)",
};

using Options = std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)>;

// The connection string's options; a Failure for one that is none, or
// that carries a password.  The message never repeats the string.
void CheckConnectionString(const std::string& conninfo) {
  // libpq allocates this text and may quote the connection string in it, so it is freed unread and
  // the Failure carries fixed words.
  char* error = nullptr;
  const Options options(PQconninfoParse(conninfo.c_str(), &error),
                        PQconninfoFree);
  if (!options) {
    PQfreemem(error);
    throw Failure("--db: not a valid connection string");
  }
  // The array ends at an entry with a null keyword. Parsing fills in only what the string itself
  // gives, so a password from the environment is not found here, and an empty "password=" passes.
  for (const PQconninfoOption* option = options.get();
       option->keyword != nullptr; ++option) {
    // libpq marks its secret options ("*"): the password and the like.
    if (option->val != nullptr && option->val[0] != '\0' &&
        option->dispchar != nullptr && std::strchr(option->dispchar, '*')) {
      throw Failure(
          "--db: the connection string carries a password; give it "
          "through a password file (PGPASSFILE) or a service (PGSERVICE) "
          "instead");
    }
  }
}

// max() over an empty table still gives one row, holding NULL, which reads as version 0.
int64_t Version(PostgresDatabase& database) {
  const PostgresResult result =
      database.Run("SELECT max(version) FROM logbook_version");
  return result.rows() == 0 || result.IsNull(0, 0) ? 0 : result.Int(0, 0);
}

// Read from the catalog's table itself, not from the cache of names, so
// that a schema another run has just committed is seen.
bool HasSchema(PostgresDatabase& database) {
  // count(*) gives a row even when nothing matches, so the result is read without a row check.
  return database
             .Run(
                 "SELECT count(*) FROM pg_catalog.pg_tables"
                 " WHERE schemaname = current_schema()"
                 " AND tablename = 'logbook_version'")
             .Int(0, 0) > 0;
}

}  // namespace

// "host=db" and "host =db" both yield the keyword "host" and mean a server. "./host=db" yields
// "./host", which libpq does not know, and "=db" yields an empty keyword, so both are file names.
bool IsServerLogbook(std::string_view db) {
  if (db.starts_with("postgresql://") || db.starts_with("postgres://")) {
    return true;
  }
  const std::size_t equals = db.find('=');
  if (equals == std::string_view::npos) return false;
  std::string_view keyword = db.substr(0, equals);
  while (keyword.ends_with(' ')) keyword.remove_suffix(1);
  if (keyword.empty()) return false;
  // libpq's own option list decides what counts as a keyword. The result is null when memory runs
  // out, hence the null test in the loop.
  const Options defaults(PQconndefaults(), PQconninfoFree);
  for (const PQconninfoOption* option = defaults.get();
       option != nullptr && option->keyword != nullptr; ++option) {
    if (keyword == option->keyword) return true;
  }
  return false;
}

// Members are built in the order the class declares them: the connection must exist before its
// transaction begins, and on destruction the transaction ends before the connection closes.
// Swapping the two declarations would break both.
ServerLogbook::ServerLogbook(const std::string& conninfo, LogbookAccess access)
    : database_(
          [&] {
            // Checked inside the initializer, so a bad string raises before it reaches the
            // database member or is used as its name.
            CheckConnectionString(conninfo);
            return conninfo;
          }(),
          conninfo),
      transaction_(database_, access != LogbookAccess::kRead) {
  if (access == LogbookAccess::kCreate && !HasSchema(database_)) {
    // Another run may be making the schema: decided under the lock, which
    // this run then holds to its end.
    database_.Run("SELECT pg_advisory_xact_lock($1, 0)",
                  PostgresParams().Int(kServerLockSchema));
    // Two first runs may both have found no schema above. The one that waited for the lock looks
    // again here and skips the CREATE statements that the other has committed.
    if (!HasSchema(database_)) {
      for (const char* statement : kSchema) database_.Run(statement);
      database_.Run("INSERT INTO logbook_version VALUES ($1)",
                    PostgresParams().Int(kLogbookSchemaVersion));
    }
  }
  // After kCreate this passes, because a transaction sees the tables it has just made itself.
  if (!HasSchema(database_)) {
    throw Failure(MessageName(name()) + ": holds no logbook");
  }
  const int64_t version = Version(database_);
  if (version > kLogbookSchemaVersion) {
    throw Failure(MessageName(name()) +
                  ": made by a newer logbook (schema version " +
                  std::to_string(version) + "; this one knows versions up to " +
                  std::to_string(kLogbookSchemaVersion) + ")");
  }
  // An older version would be brought up here when the run writes, one
  // step per version (MigrateServerFrom); there is none older than the
  // first.
}

// The name is sent as bytes to match the bytea column. The column is unique, so there is at most
// one row, and "" is looked up like any other name.
std::optional<int64_t> ServerLogbook::FindStation(const std::string& name) {
  const PostgresResult result =
      database_.Run("SELECT id FROM logbook_station WHERE name = $1",
                    PostgresParams().Bytes(name));
  if (result.rows() == 0) return std::nullopt;
  return result.Int(0, 0);
}

StationIds ServerLogbook::ChooseStations(
    const std::vector<std::string>& names) {
  return ChooseStationsBy(names, name(), [this](const std::string& station) {
    return FindStation(station);
  });
}

// Ids 3 and 7 become the text "{3,7}"; a size above 1 means that an id already follows the brace.
// No ids must give NULL and not "{}", since = ANY of an empty array matches no row.
PostgresParams& AddStations(PostgresParams& params,
                            const StationIds& stations) {
  if (stations.empty()) return params.Null();
  std::string array = "{";
  for (const int64_t id : stations) {
    if (array.size() > 1) array += ",";
    array += std::to_string(id);
  }
  return params.Text(array + "}");
}

std::vector<Station> ListedServerStations(ServerLogbook& logbook,
                                          const StationIds& stations) {
  PostgresParams params;
  // The IN subquery leaves out stations without listings and gives a station once however many
  // listings it has. Ordering by a bytea column is byte order, whatever the server's locale.
  const PostgresResult rows = logbook.database().Run(
      "SELECT id, name FROM logbook_station WHERE id IN (SELECT station FROM"
      " logbook_listing WHERE $1::integer[] IS NULL"
      " OR station = ANY($1::integer[])) ORDER BY name",
      AddStations(params, stations));
  std::vector<Station> listed;
  for (int row = 0; row < rows.rows(); ++row) {
    listed.push_back({rows.Int(row, 0), rows.Bytes(row, 1)});
  }
  return listed;
}

std::vector<ServerListing> ReadServerListings(ServerLogbook& logbook,
                                              const StationIds& stations) {
  PostgresParams params;
  AddStations(params, stations);
  // The loop below reads these columns by position, 0 to 12, so a new column belongs at the end or
  // the numbers below must move with it.
  const PostgresResult rows = logbook.database().Run(
      "SELECT l.number, s.name, l.name, l.lines, l.blank, l.no_frequency,"
      " l.hits, l.first, l.last, l.kept, l.kept_untimed, l.id, l.station"
      " FROM logbook_listing AS l JOIN logbook_station AS s"
      " ON s.id = l.station"
      " WHERE $1::integer[] IS NULL OR l.station = ANY($1::integer[])"
      " ORDER BY l.number",
      params);
  std::vector<ServerListing> listings(static_cast<std::size_t>(rows.rows()));
  for (int row = 0; row < rows.rows(); ++row) {
    ServerListing& held = listings[static_cast<std::size_t>(row)];
    StoredListing& listing = held.listing;
    const auto count = [&](int column) {
      return static_cast<uint64_t>(rows.Int(row, column));
    };
    listing.id = rows.Int(row, 0);
    listing.station = rows.Bytes(row, 1);
    listing.name = rows.Bytes(row, 2);
    // The hits here come from kept (column 9), not from the hits column, which goes to hits_read.
    // A listing with 10 hits read, 4 of them new, gets hits 4 and hits_read 10.
    listing.counts = {.lines = count(3),
                      .blank = count(4),
                      .no_frequency = count(5),
                      .hits = count(9),
                      .untimed = count(10)};
    listing.hits_read = count(6);
    // A NULL moment leaves the optional empty, which keeps a listing without timed hits apart from
    // one whose moment is 0.
    if (!rows.IsNull(row, 7)) listing.first = rows.Int(row, 7);
    if (!rows.IsNull(row, 8)) listing.last = rows.Int(row, 8);
    // The hits in logbook_hit are found by this key; listing.id holds the import number, which is
    // a different value.
    held.key = rows.Int(row, 11);
    held.station = rows.Int(row, 12);
  }
  return listings;
}

std::vector<Day> NightsCovered(std::vector<NightSpan> spans) {
  std::sort(spans.begin(), spans.end(),
            [](const NightSpan& a, const NightSpan& b) {
              return std::pair(a.first, a.last) < std::pair(b.first, b.last);
            });
  std::vector<Day> nights;
  for (const NightSpan& span : spans) {
    // Sorted by first night, a span can only add nights after the last one held. Spans 1-2, 3-5
    // and 4-8 give 1 to 5, then the third starts at max(4, 6) = 6 and adds 6 to 8. A span wholly
    // inside the earlier ones starts past its own end and adds nothing.
    Day night =
        nights.empty() ? span.first : std::max(span.first, nights.back() + 1);
    for (; night <= span.last; ++night) nights.push_back(night);
  }
  return nights;
}

// SQL's % keeps the sign of the dividend and / cuts toward zero, so the remainder is first brought
// into 0 to 86399 and subtracted. With start 43200, moment 3600 gives -39600, remainder 46800,
// then -86400 / 86400 = -1, where plain division would give 0. Both texts enter the SQL as they
// stand, so a moment with an operator looser than minus needs its own parentheses.
std::string NightSql(const std::string& moment, const std::string& start) {
  const std::string from = "(" + moment + " - " + start + ")";
  // Division rounding down, as for a moment before the day's start.
  return "((" + from + " - ((" + from + " % 86400) + 86400) % 86400) / 86400)";
}

}  // namespace common
