// A thin hold on SQLite's C API: a connection, its prepared statements and
// its transactions, each finished by its destructor.
//
// Values only ever reach a statement through its parameters, never through
// its text.  Every failing call is a Failure "NAME: why", NAME the name the
// database was opened under: the system's error text where the failure is
// the system's (a full disk, a file size limit, a refused open), SQLite's
// own otherwise.  A pending signal (base/signal_flags.h) ends a wait for
// another run's lock and is raised as Interrupted.
#ifndef STORE_SQLITE_DB_H_
#define STORE_SQLITE_DB_H_

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace common {

class SqliteStatement;

class SqliteDatabase {
 public:
  enum class Access { kRead, kWrite };

  // The database file at `path`, which must exist; a link there is not
  // followed.  A lock of another run is waited for up to `busy_ms`.
  SqliteDatabase(const std::string& path, std::string name, Access access,
                 int busy_ms);
  // A database in memory, lost with the connection.
  explicit SqliteDatabase(std::string name);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Runs `sql`, one or more statements without parameters or rows.
  void Execute(const char* sql);
  SqliteStatement Prepare(const char* sql);
  int64_t LastInsertId() const;
  // Ends the open transaction, if any, without its changes; no failure is
  // reported (after one SQLite may have ended it already).
  void RollBackQuietly() noexcept;

  const std::string& name() const { return name_; }
  bool PendingSignalSeen() const { return signal_seen_; }
  [[noreturn]] void Fail(int code) const;

 private:
  static int OnBusy(void* self, int count);

  sqlite3* db_ = nullptr;
  std::string name_;
  int busy_ms_ = 0;
  bool signal_seen_ = false;
};

class SqliteStatement {
 public:
  SqliteStatement(SqliteDatabase& database, sqlite3_stmt* statement)
      : database_(&database), statement_(statement) {}
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Parameters count from 1.  A text or blob is copied by SQLite.
  SqliteStatement& Bind(int parameter, int64_t value);
  SqliteStatement& BindText(int parameter, std::string_view text);
  SqliteStatement& BindBlob(int parameter, std::string_view bytes);
  SqliteStatement& BindNull(int parameter);

  // The next row: true when there is one.
  bool Step();
  // Runs a statement that gives no rows.
  void Run();
  // Makes the statement ready to run again; its parameters are kept.
  void Reset();

  // The columns of the current row, counted from 0; a text or blob is
  // valid until the next Step or Reset.
  bool IsNull(int column) const;
  int64_t Int(int column) const;
  std::string_view Text(int column) const;
  std::string_view Blob(int column) const;

 private:
  SqliteDatabase* database_;
  sqlite3_stmt* statement_;
};

// A transaction: BEGIN IMMEDIATE for one that writes (it waits for the
// write lock at once, so that what it reads stays true until it commits),
// BEGIN for one that only reads (one snapshot throughout).  Rolled back
// unless committed.
class SqliteTransaction {
 public:
  SqliteTransaction(SqliteDatabase& database, bool writes);
  ~SqliteTransaction();
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  void Commit();

 private:
  SqliteDatabase& database_;
  bool open_ = true;
};

}  // namespace common

#endif  // STORE_SQLITE_DB_H_
