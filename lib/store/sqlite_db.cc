#include "store/sqlite_db.h"

#include <sqlite3.h>

#include <cstring>
#include <ctime>
#include <utility>

#include "base/failure.h"
#include "base/message_text.h"
#include "base/signal_flags.h"

namespace common {
namespace {

// How long one wait for another run's lock sleeps.
constexpr int kBusyStepMs = 5;

bool IsSystemsFailure(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_IOERR || primary == SQLITE_FULL ||
         primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
         primary == SQLITE_READONLY;
}

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path, std::string name,
                               Access access, int busy_ms)
    : name_(std::move(name)), busy_ms_(busy_ms) {
  const int flags = (access == Access::kWrite ? SQLITE_OPEN_READWRITE
                                              : SQLITE_OPEN_READONLY) |
                    SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX |
                    SQLITE_OPEN_EXRESCODE;
  const int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (code != SQLITE_OK) Fail(code);
  sqlite3_busy_handler(db_, &SqliteDatabase::OnBusy, this);
}

SqliteDatabase::SqliteDatabase(std::string name) : name_(std::move(name)) {
  const int code = sqlite3_open_v2(
      ":memory:", &db_,
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
      nullptr);
  if (code != SQLITE_OK) Fail(code);
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

int SqliteDatabase::OnBusy(void* self, int count) {
  auto& database = *static_cast<SqliteDatabase*>(self);
  if (PendingSignal() != 0) {
    database.signal_seen_ = true;
    return 0;
  }
  if (static_cast<int64_t>(count) * kBusyStepMs >= database.busy_ms_) return 0;
  const timespec pause{0, kBusyStepMs * 1'000'000L};
  nanosleep(&pause, nullptr);
  return 1;
}

void SqliteDatabase::Fail(int code) const {
  if (PendingSignal() != 0) ThrowIfInterrupted();
  const int system_error = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
  std::string why;
  if (IsSystemsFailure(code) && system_error != 0) {
    why = std::strerror(system_error);
  } else if ((code & 0xff) == SQLITE_FULL || code == SQLITE_IOERR_WRITE) {
    // A write cut short by a full disk or the file size limit: SQLite
    // keeps no error number of it.
    why = "write failed: the disk is full or the file too large";
  } else if ((code & 0xff) == SQLITE_BUSY) {
    why = "in use by another run (waited " + std::to_string(busy_ms_ / 1000) +
          " s)";
  } else if (db_ != nullptr && sqlite3_errcode(db_) == code) {
    why = sqlite3_errmsg(db_);
  } else {
    why = sqlite3_errstr(code);
  }
  throw Failure(MessageName(name_) + ": " + why);
}

void SqliteDatabase::Execute(const char* sql) {
  const int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) Fail(code);
}

SqliteStatement SqliteDatabase::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  const int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT,
                                      &statement, nullptr);
  if (code != SQLITE_OK) Fail(code);
  return SqliteStatement(*this, statement);
}

int64_t SqliteDatabase::LastInsertId() const {
  return sqlite3_last_insert_rowid(db_);
}

void SqliteDatabase::RollBackQuietly() noexcept {
  if (sqlite3_get_autocommit(db_) == 0) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : database_(other.database_),
      statement_(std::exchange(other.statement_, nullptr)) {}

SqliteStatement& SqliteStatement::Bind(int parameter, int64_t value) {
  const int code = sqlite3_bind_int64(statement_, parameter, value);
  if (code != SQLITE_OK) database_->Fail(code);
  return *this;
}

SqliteStatement& SqliteStatement::BindText(int parameter,
                                           std::string_view text) {
  const int code =
      sqlite3_bind_text64(statement_, parameter, text.data(), text.size(),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
  if (code != SQLITE_OK) database_->Fail(code);
  return *this;
}

SqliteStatement& SqliteStatement::BindBlob(int parameter,
                                           std::string_view bytes) {
  // A blob of no bytes is still a blob, not NULL: SQLite needs a pointer.
  static constexpr char kNothing = 0;
  const int code = sqlite3_bind_blob64(statement_, parameter,
                                       bytes.empty() ? &kNothing : bytes.data(),
                                       bytes.size(), SQLITE_TRANSIENT);
  if (code != SQLITE_OK) database_->Fail(code);
  return *this;
}

SqliteStatement& SqliteStatement::BindNull(int parameter) {
  const int code = sqlite3_bind_null(statement_, parameter);
  if (code != SQLITE_OK) database_->Fail(code);
  return *this;
}

bool SqliteStatement::Step() {
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  sqlite3_reset(statement_);
  database_->Fail(code);
}

void SqliteStatement::Run() {
  while (Step()) {
  }
  Reset();
}

void SqliteStatement::Reset() { sqlite3_reset(statement_); }

bool SqliteStatement::IsNull(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

int64_t SqliteStatement::Int(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string_view SqliteStatement::Text(int column) const {
  const auto* text = sqlite3_column_text(statement_, column);
  const auto size =
      static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
  return text != nullptr
             ? std::string_view(reinterpret_cast<const char*>(text), size)
             : std::string_view();
}

std::string_view SqliteStatement::Blob(int column) const {
  const void* bytes = sqlite3_column_blob(statement_, column);
  const auto size =
      static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
  return bytes != nullptr
             ? std::string_view(static_cast<const char*>(bytes), size)
             : std::string_view();
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& database, bool writes)
    : database_(database) {
  database_.Execute(writes ? "BEGIN IMMEDIATE" : "BEGIN");
}

SqliteTransaction::~SqliteTransaction() {
  if (open_) database_.RollBackQuietly();
}

void SqliteTransaction::Commit() {
  database_.Execute("COMMIT");
  open_ = false;
}

}  // namespace common
