// The logbook: every listing imported, in one SQLite database file
// (logbook.db unless named), which logbook writes and hitmap reads.
//
// Schema version 1 (PRAGMA user_version 1, PRAGMA application_id
// kLogbookApplicationId):
//
//   station(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)
//       the receivers whose listings the logbook holds ("" for the one of
//       no name)
//   listing(id INTEGER PRIMARY KEY,        the order of import
//           station INTEGER NOT NULL,      station(id)
//           name TEXT NOT NULL,            the file's name without its folder
//           lines, blank, no_frequency, hits INTEGER NOT NULL
//               its lines as read, and of them the blank ones, those
//               without a frequency and the hits (formats/listing_reader.h)
//           first, last INTEGER            the moments of its earliest and
//               latest timed hit (formats/hit_time.h); NULL when it has none
//           kept, kept_untimed INTEGER NOT NULL
//               the hits it brought into the logbook, and of them those
//               without a readable date and time
//           hit_record BLOB NOT NULL       the hits it brought, in the order
//               of its lines (formats/hit_list.h)
//           untimed_record BLOB NOT NULL   those of them without a date and
//               time once more, for the same-hit rule)
//   index listing_reach on listing(station, last)
//
// A listing covers the nights from the night of its first hit to the night
// of its last (a night as formats/hit_time.h has it).  The hits of the
// logbook are those the listings brought: a listing brings each of its
// hits that the logbook does not hold yet; which hits are the same is the
// logbook program's rule (logbook.1), and so is which listings are the
// same when one logbook is merged into another (logbook/merge.h).
//
// The file is in WAL mode: readers read the last committed state while a
// run writes, and one run writes at a time, the others waiting for it.
//
// Versions: a program reads and writes the logbooks of its own schema
// version and older, and refuses a newer one with a message saying so.
// Opened for writing, an older logbook is brought up to the program's
// version in one transaction, one step per version in turn (MigrateFrom:
// the step from version N to N+1 for each N below the program's); a
// reader takes an older one as it is.  Version 1 is the first; a new
// version adds its step and raises kLogbookSchemaVersion.
#ifndef STORE_LOGBOOK_FILE_H_
#define STORE_LOGBOOK_FILE_H_

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/tool_files.h"
#include "formats/hit_time.h"
#include "formats/listing_reader.h"
#include "store/sqlite_db.h"

namespace common {

inline constexpr int kLogbookSchemaVersion = 1;
inline constexpr int64_t kLogbookApplicationId = 0x53434C47;  // "SCLG"
inline constexpr char kDefaultLogbook[] = "logbook.db";

// Removes what killed runs left beside the logbook at `path`: the new
// logbooks they made under names of their own and never named (see
// files/replacement_file.h), and SQLite's files beside those.
void RemoveLeftOverLogbooks(const std::string& path);
// How long a run waits for another run's hold on the logbook.
inline constexpr int kLogbookBusyMs = 60'000;

enum class LogbookAccess {
  kRead,    // the logbook must exist
  kWrite,   // the logbook must exist
  kCreate,  // write; a missing logbook is made, empty
};

// Opens the logbook at a path.  The file rules: a stranger's link at the
// path is "Permission denied" (files/trusted_link.h) and no link is
// followed at the names of the logbook's companion files (path-wal,
// path-shm, path-journal); a new logbook is made with the permission bits
// of a new file (0666 less the umask); a writing run takes the set-user-ID
// bit (and a set-group-ID bit with group execute) off the file.  Not a
// logbook, or a newer one: a Failure naming the path.
class Logbook {
 public:
  // `file` as the command line named it (cli/tool_files.h), its name
  // the one of the messages.
  Logbook(const ToolFile& file, LogbookAccess access);
  // The logbook at `path`, named so.
  Logbook(const std::string& path, LogbookAccess access)
      : Logbook(ToolFile{path, path}, access) {}
  // An empty logbook in memory.
  Logbook();

  SqliteDatabase& database() { return database_; }
  // Its name for messages.
  const std::string& name() const { return database_.name(); }
  // The station's id; nothing when the logbook has no such station.
  std::optional<int64_t> FindStation(const std::string& name);
  // The ids of the stations named, in the order named; a Failure for a name
  // the logbook lacks.
  std::vector<int64_t> ChooseStations(const std::vector<std::string>& names);
  // Writes all that the write-ahead log holds into the file itself and
  // empties the log, so that the file alone holds the logbook (a new one is
  // then named, see RemoveLeftOverLogbooks); a failure raises.
  void WriteLogIntoFile();

 private:
  void Prepare(LogbookAccess access);
  SqliteDatabase database_;
};

// A listing as the logbook keeps it.
struct StoredListing {
  int64_t id = 0;
  std::string station;
  std::string name;
  // The lines as read; hits and untimed: those it brought.
  LineCounts counts;
  uint64_t hits_read = 0;
  std::optional<Moment> first;
  std::optional<Moment> last;
};

// Stations chosen by id; none: every station.
using StationIds = std::vector<int64_t>;

// The ids of the stations named, in the order named, as `find` gives
// them; a Failure naming the logbook `logbook` for a name it lacks.
StationIds ChooseStationsBy(
    const std::vector<std::string>& names, const std::string& logbook,
    const std::function<std::optional<int64_t>(const std::string&)>& find);

// "listing.station IN (?N, ?N+1, ...)" for the ids, each a parameter from
// `first` on, or "1" (true) for none; BindStations binds them.
std::string StationCondition(const StationIds& stations, int first);
void BindStations(SqliteStatement& statement, const StationIds& stations,
                  int first);

struct Station {
  int64_t id = 0;
  std::string name;
};
// The stations that hold listings (of the `stations` alone when given), by
// name (byte by byte).
std::vector<Station> ListedStations(Logbook& logbook,
                                    const StationIds& stations);

// The listings of the logbook (of the `stations` alone when given), in the
// order of import, from one snapshot: `begin` with each listing, then,
// with a `sink`, its hits in the order of its lines.
void ReadStoredListings(Logbook& logbook, const StationIds& stations,
                        const std::function<void(const StoredListing&)>& begin,
                        HitSink* sink);

// The nights a listing covers, first and last; nothing without timed hits.
struct NightSpan {
  Day first;
  Day last;
};
std::optional<NightSpan> CoveredNights(const StoredListing& listing,
                                       int day_start);

}  // namespace common

#endif  // STORE_LOGBOOK_FILE_H_
