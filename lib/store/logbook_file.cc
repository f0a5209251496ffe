/*
 * Opens and prepares the SQLite file that stores stations and their listings, and reads the stored
 * listings back. Opening first resolves and checks the path, then lets SQLite open it, then
 * Prepare confirms that it is a logbook of a known version and, unless access is read-only, makes
 * the schema where there is none. The query functions share one convention: StationCondition
 * writes the placeholders for the chosen stations, BindStations fills them, and an empty choice
 * means all stations.
 */
#include "store/logbook_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "base/message_text.h"
#include "base/system_calls.h"
#include "cli/tool.h"
#include "files/replacement_file.h"
#include "files/trusted_link.h"
#include "formats/hit_list.h"

namespace common {
namespace {

// `first` and `last` may be null, for a listing without a time span. `hits` is the number read
// from the listing and `kept` the number stored, which ReadStoredListings hands on separately. A
// change here needs a new schema version, because the text runs only in a logbook whose version is
// 0.
constexpr char kSchema[] =
    "CREATE TABLE station("
    " id INTEGER PRIMARY KEY,"
    " name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE listing("
    " id INTEGER PRIMARY KEY,"
    " station INTEGER NOT NULL REFERENCES station(id),"
    " name TEXT NOT NULL,"
    " lines INTEGER NOT NULL,"
    " blank INTEGER NOT NULL,"
    " no_frequency INTEGER NOT NULL,"
    " hits INTEGER NOT NULL,"
    " first INTEGER,"
    " last INTEGER,"
    " kept INTEGER NOT NULL,"
    " kept_untimed INTEGER NOT NULL,"
    " hit_record BLOB NOT NULL,"
    " untimed_record BLOB NOT NULL);"
    "CREATE INDEX listing_reach ON listing(station, last);";

// The endings SQLite adds to a database's file name for its write-ahead log, shared memory and
// rollback journal.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
constexpr mode_t kNewFileMode = 0666;

[[noreturn]] void FailOn(const std::string& name, int error_number) {
  FailOnFile(name, error_number);
}

// The file at `resolved` (reached from `path` through trusted links) is
// there (made empty for kCreate), a regular file, and keeps no set-user-ID
// bit when it is to be written.
void CheckFile(const std::string& path, const std::string& resolved,
               LogbookAccess access) {
  // SQLite opens these files by name, so a symbolic link in the place of one is refused with
  // EACCES. lstat looks at the link itself; a companion that does not exist passes.
  for (const char* companion : kCompanions) {
    struct stat status {};
    if (lstat((resolved + companion).c_str(), &status) == 0 &&
        S_ISLNK(status.st_mode)) {
      FailOn(path + companion, EACCES);
    }
  }
  if (access == LogbookAccess::kCreate) {
    // O_EXCL makes the file only when nothing has the name, so an existing logbook is never
    // emptied; EEXIST just leads on to the checks below.
    const int fd = OpenRetrying(
        resolved, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, kNewFileMode);
    if (fd >= 0) {
      CloseReporting(fd);
    } else if (errno != EEXIST) {
      FailOn(path, errno);
    }
  }
  // O_PATH gives a descriptor for fstat without opening the contents, so a pipe cannot block here.
  // With O_NOFOLLOW a symbolic link is opened as itself and then fails the regular file test.
  const int fd = OpenRetrying(resolved, O_PATH | O_NOFOLLOW);
  if (fd < 0) FailOn(path, errno);
  struct stat status {};
  const int got = fstat(fd, &status);
  // Saved before close, which may change errno.
  const int error = errno;
  close(fd);
  if (got != 0) FailOn(path, error);
  if (S_ISDIR(status.st_mode)) FailOn(path, EISDIR);
  if (!S_ISREG(status.st_mode)) throw Failure(path + ": not a regular file");
  // Set-group-ID goes only together with group execute: 06755 becomes 0755, while 02644 stays as
  // it is.
  mode_t kept = status.st_mode & 07777 & ~S_ISUID;
  if ((kept & S_IXGRP) != 0) kept &= ~S_ISGID;
  if (access != LogbookAccess::kRead && kept != (status.st_mode & 07777)) {
    // fchmod does not work on an O_PATH descriptor, so the file is opened again for reading. The
    // mode is touched only when a bit has to go.
    const int file = OpenRetrying(resolved, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (file < 0) FailOn(path, errno);
    const int changed = fchmod(file, kept);
    const int chmod_error = errno;
    close(file);
    if (changed != 0) FailOn(path, chmod_error);
  }
}

int64_t PragmaValue(SqliteDatabase& database, const char* sql) {
  SqliteStatement statement = database.Prepare(sql);
  return statement.Step() ? statement.Int(0) : 0;
}

}  // namespace

void RemoveLeftOverLogbooks(const std::string& path) {
  // Goes first because the loop below removes a companion only when its temporary no longer
  // exists.
  RemoveLeftOverTemporariesOf(path);
  const std::string folder = FolderOf(path);
  const std::size_t slash = path.rfind('/');
  const std::string name =
      slash == std::string::npos ? path : path.substr(slash + 1);
  // An error in reading the folder ends the loop without a failure.
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end;
       !error && entry != end; entry.increment(error)) {
    const std::string companion = entry->path().filename().string();
    for (const std::string_view ending : kCompanions) {
      if (!companion.ends_with(ending)) continue;
      const std::string temporary =
          companion.substr(0, companion.size() - ending.size());
      const std::string at = folder == "." ? "" : folder + "/";
      // The ENOENT test must directly follow the lstat of the temporary, since the next lstat may
      // change errno. Any other error does not count as gone, and the companion must also be a
      // regular file owned by the effective user.
      struct stat status {};
      // Only a companion whose temporary is gone: its run is over.
      if (IsTemporaryName(temporary, {{name, true}}) &&
          lstat((at + temporary).c_str(), &status) != 0 && errno == ENOENT &&
          lstat((at + companion).c_str(), &status) == 0 &&
          S_ISREG(status.st_mode) && status.st_uid == geteuid()) {
        unlink((at + companion).c_str());
      }
    }
  }
}

Logbook::Logbook(const ToolFile& file, LogbookAccess access)
    : database_(
          [&] {
            // Runs while database_ is being initialised, so the checks are over before SQLite
            // opens the file. SQLite gets the resolved path; the messages show the name the user
            // knows.
            const std::string resolved = TrustedLinkTarget(file.path);
            CheckFile(file.name, resolved, access);
            return resolved;
          }(),
          file.name,
          access == LogbookAccess::kRead ? SqliteDatabase::Access::kRead
                                         : SqliteDatabase::Access::kWrite,
          kLogbookBusyMs) {
  Prepare(access);
}

Logbook::Logbook() : database_("logbook in memory") {
  Prepare(LogbookAccess::kCreate);
}

// The order matters: identity and version are checked before anything is written, so a foreign or
// newer database is refused unchanged.
void Logbook::Prepare(LogbookAccess access) {
  const int64_t id = PragmaValue(database_, "PRAGMA application_id");
  const int64_t tables =
      PragmaValue(database_, "SELECT count(*) FROM sqlite_schema");
  // SQLite gives 0 as the id of any database that never set one, so the table count is needed too:
  // id 0 with tables is some other program's file. An empty file is accepted only when it may be
  // written.
  const bool empty = id == 0 && tables == 0;
  if (id != kLogbookApplicationId &&
      !(empty && access != LogbookAccess::kRead)) {
    throw Failure(MessageName(name()) + ": not a logbook");
  }
  const int64_t version = PragmaValue(database_, "PRAGMA user_version");
  if (version > kLogbookSchemaVersion) {
    throw Failure(MessageName(name()) +
                  ": made by a newer logbook (schema version " +
                  std::to_string(version) + "; this one knows versions up to " +
                  std::to_string(kLogbookSchemaVersion) + ")");
  }
  // SQLite holds this setting per connection and ignores a change inside a transaction, so it is
  // set at each open and before the transaction below.
  database_.Execute("PRAGMA foreign_keys = ON");
  if (access == LogbookAccess::kRead) return;
  if (empty) {
    // The journal mode cannot change inside a transaction either. The answer is not checked: a
    // database in memory keeps its own mode and works all the same.
    SqliteStatement mode = database_.Prepare("PRAGMA journal_mode = WAL");
    mode.Step();
  }
  // Another run may have made the schema meanwhile: decided under the lock.
  SqliteTransaction transaction(database_, true);
  const int64_t now = PragmaValue(database_, "PRAGMA user_version");
  if (now == 0) {
    database_.Execute(kSchema);
    // Id and version are written in the same transaction as the tables, so an interrupted run
    // leaves either a full logbook or an empty file that the next run can fill.
    database_.Execute(
        ("PRAGMA application_id = " + std::to_string(kLogbookApplicationId) +
         "; PRAGMA user_version = " + std::to_string(kLogbookSchemaVersion))
            .c_str());
  }
  // An older version would be brought up here, one step per version; there
  // is none older than the first.
  transaction.Commit();
}

// Copies the write-ahead log into the database file and cuts the log to zero bytes, so that the
// main file alone holds everything.
void Logbook::WriteLogIntoFile() {
  SqliteStatement checkpoint =
      database_.Prepare("PRAGMA wal_checkpoint(TRUNCATE)");
  // The first column is 1 when another connection kept it from finishing.
  if (!checkpoint.Step() || checkpoint.Int(0) != 0) {
    throw Failure(MessageName(name()) + ": not written in whole");
  }
}

std::optional<int64_t> Logbook::FindStation(const std::string& name) {
  SqliteStatement statement =
      database_.Prepare("SELECT id FROM station WHERE name = ?1");
  statement.BindText(1, name);
  if (!statement.Step()) return std::nullopt;
  return statement.Int(0);
}

std::vector<int64_t> Logbook::ChooseStations(
    const std::vector<std::string>& names) {
  return ChooseStationsBy(names, name(), [this](const std::string& station) {
    return FindStation(station);
  });
}

// Ids come back in the order of the names, repeats included, and the first unknown name throws. No
// names give no ids, which StationCondition takes as every station.
StationIds ChooseStationsBy(
    const std::vector<std::string>& names, const std::string& logbook,
    const std::function<std::optional<int64_t>(const std::string&)>& find) {
  StationIds ids;
  for (const std::string& station : names) {
    const auto id = find(station);
    if (!id) {
      throw Failure(MessageName(logbook) + ": no station " +
                    MessageField(station));
    }
    ids.push_back(*id);
  }
  return ids;
}

// For two stations and first = 1 this gives "listing.station IN (?1, ?2)"; for none it gives "1",
// which is true for every row. BindStations must get the same stations and the same `first`.
std::string StationCondition(const StationIds& stations, int first) {
  if (stations.empty()) return "1";
  std::string condition = "listing.station IN (";
  for (std::size_t i = 0; i < stations.size(); ++i) {
    condition +=
        (i == 0 ? "?" : ", ?") + std::to_string(first + static_cast<int>(i));
  }
  return condition + ")";
}

void BindStations(SqliteStatement& statement, const StationIds& stations,
                  int first) {
  for (std::size_t i = 0; i < stations.size(); ++i) {
    statement.Bind(first + static_cast<int>(i), stations[i]);
  }
}

// A station without listings is left out, even when it was asked for, because the ids come from
// the listing table.
std::vector<Station> ListedStations(Logbook& logbook,
                                    const StationIds& stations) {
  const std::string sql =
      "SELECT id, name FROM station WHERE id IN (SELECT listing.station FROM"
      " listing WHERE " +
      StationCondition(stations, 1) + ") ORDER BY name";
  SqliteStatement statement = logbook.database().Prepare(sql.c_str());
  BindStations(statement, stations, 1);
  std::vector<Station> listed;
  while (statement.Step()) {
    listed.push_back({statement.Int(0), std::string(statement.Text(1))});
  }
  return listed;
}

// Calls `begin` for a listing before its hits go to the sink, in the order of the ids. Without a
// sink the hit record is not even selected, so column 11 exists only when there is one.
void ReadStoredListings(Logbook& logbook, const StationIds& stations,
                        const std::function<void(const StoredListing&)>& begin,
                        HitSink* sink) {
  const std::string sql =
      std::string(
          "SELECT listing.id, station.name, listing.name, lines, blank,"
          " no_frequency, hits, first, last, kept, kept_untimed") +
      (sink != nullptr ? ", hit_record" : "") +
      " FROM listing JOIN station ON station.id = listing.station WHERE " +
      StationCondition(stations, 1) + " ORDER BY listing.id";
  SqliteStatement statement = logbook.database().Prepare(sql.c_str());
  BindStations(statement, stations, 1);
  // One object is reused for all rows, so `begin` must copy what it wants to keep.
  StoredListing listing;
  while (statement.Step()) {
    listing.id = statement.Int(0);
    listing.station.assign(statement.Text(1));
    listing.name.assign(statement.Text(2));
    const auto count = [&](int column) {
      return static_cast<uint64_t>(statement.Int(column));
    };
    // The hit count here is the stored one (column 9), to match the hits the sink gets; the number
    // read from the listing (column 6) goes to hits_read. With 40 read and 38 kept, counts.hits is
    // 38.
    listing.counts = {.lines = count(3),
                      .blank = count(4),
                      .no_frequency = count(5),
                      .hits = count(9),
                      .untimed = count(10)};
    listing.hits_read = count(6);
    // Without the reset, a listing with null times would show those of the row before.
    listing.first.reset();
    listing.last.reset();
    if (!statement.IsNull(7)) listing.first = statement.Int(7);
    if (!statement.IsNull(8)) listing.last = statement.Int(8);
    begin(listing);
    if (sink != nullptr) {
      ReadHitRecord(statement.Blob(11), *sink,
                    MessageName(logbook.name()) + ": listing " +
                        MessageName(listing.name));
    }
  }
}

// No span when either end is missing; otherwise the nights of the first and last moments, both
// reckoned with the same day_start.
std::optional<NightSpan> CoveredNights(const StoredListing& listing,
                                       int day_start) {
  if (!listing.first || !listing.last) return std::nullopt;
  return NightSpan{NightOf(*listing.first, day_start),
                   NightOf(*listing.last, day_start)};
}

}  // namespace common
