// The logbook on a PostgreSQL server: the same listings and hits as a
// logbook file (store/logbook_file.h), shared by the stations of a club.
//
// Which --db is a server: a value that begins "postgresql://" or
// "postgres://" (a URI), or one that begins with a connection keyword of
// libpq and "=" ("host=", "dbname=", "service=" ...: a keyword=value
// string).  Any other value is a file name; a file whose name begins so is
// named with "./" before it.
//
// No password in the connection string: one that carries a password
// (password=, or a password in the URI) is refused, the message naming
// libpq's own sources of one (PGPASSFILE, PGSERVICE).  A message names the
// logbook by the connection string, which then holds no secret.
//
// Schema version 1 (the tables in the connection's schema, made by the
// first run that writes):
//
//   logbook_version(version integer)      one row: the schema version
//   logbook_station(id serial PRIMARY KEY, name bytea UNIQUE)
//   logbook_listing(id bigserial PRIMARY KEY,   the key of its hits
//       number bigint UNIQUE,   its number, the order of import: given as
//           its run commits, one above the highest held
//       station integer, name bytea,
//       lines, blank, no_frequency, hits bigint    as read
//       first, last bigint      the moments of its earliest and latest
//           timed hit as read; NULL when it has none
//       kept, kept_untimed bigint              the hits it brought)
//   logbook_hit(listing bigint,     logbook_listing(id)
//       line integer,               its place among the listing's hits
//       station integer, frequency bigint (millihertz),
//       moment bigint,              NULL for a hit without date and time
//       mode, description, date, squelch bytea    the fields as cut
//       n integer,                  the n-th hit of its kind
//       UNIQUE NULLS NOT DISTINCT (station, frequency, moment, mode,
//           description, date, squelch, n))
//   BRIN index on logbook_hit(listing)
//
// The same-hit rule (logbook.1) is the server's unique key: the logbook
// holds the hits of a kind numbered 1 to k; a listing's n-th hit of the
// kind is inserted with n and ON CONFLICT DO NOTHING, so it is new exactly
// when the logbook holds fewer than n.  Forgetting renumbers what stays.
// A run that writes a station's listings holds the advisory lock
// (kServerLockStation, station id) until it ends, so one run at a time
// changes a station; the numbers are given under (kServerLockNumbers, 0),
// taken last.
//
// Versions: as for the file, a newer schema is refused; a run that writes
// brings an older one up in one transaction, one step per version
// (MigrateServerFrom); version 1 is the first.
#ifndef STORE_LOGBOOK_SERVER_H_
#define STORE_LOGBOOK_SERVER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/logbook_file.h"
#include "store/postgres_db.h"

namespace common {

inline constexpr int kServerLockSchema = 0x5343;
inline constexpr int kServerLockStation = 0x5344;
inline constexpr int kServerLockNumbers = 0x5345;

// Whether `db` names a logbook on a server (by the rule above).
bool IsServerLogbook(std::string_view db);

// A connection to the logbook, and the one transaction of its run: a
// snapshot for kRead, a transaction that writes otherwise, which Commit
// ends (else it is rolled back).  kCreate makes the schema within it when
// the server has none, so that a first import that fails leaves none;
// kRead and kWrite refuse a server without one.
class ServerLogbook {
 public:
  ServerLogbook(const std::string& conninfo, LogbookAccess access);

  void Commit() { transaction_.Commit(); }
  PostgresDatabase& database() { return database_; }
  const std::string& name() const { return database_.name(); }
  std::optional<int64_t> FindStation(const std::string& name);
  // The ids of the stations named, in the order named; a Failure for a
  // name the logbook lacks.
  StationIds ChooseStations(const std::vector<std::string>& names);

 private:
  PostgresDatabase database_;
  PostgresTransaction transaction_;
};

// A listing as the server keeps it: `listing.id` its number.
struct ServerListing {
  StoredListing listing;
  int64_t key = 0;      // logbook_listing(id), the key of its hits
  int64_t station = 0;  // logbook_station(id)
};

// The stations as a parameter: an array of their ids, NULL for none (so
// "$N::integer[] IS NULL OR station = ANY($N::integer[])" chooses them).
PostgresParams& AddStations(PostgresParams& params, const StationIds& stations);

// The listings (of the `stations` alone when given) in the order of import.
std::vector<ServerListing> ReadServerListings(ServerLogbook& logbook,
                                              const StationIds& stations);

// The stations that hold listings (of the `stations` alone when given), by
// name (byte by byte).
std::vector<Station> ListedServerStations(ServerLogbook& logbook,
                                          const StationIds& stations);

// The nights covered by listings of these spans, in order, each once.
std::vector<Day> NightsCovered(std::vector<NightSpan> spans);

// The SQL of the night of `moment` (an expression of bigints), nights
// starting `start` seconds into the day, given by the parameter `start`:
// formats/hit_time.h's NightOf.
std::string NightSql(const std::string& moment, const std::string& start);

}  // namespace common

#endif  // STORE_LOGBOOK_SERVER_H_
