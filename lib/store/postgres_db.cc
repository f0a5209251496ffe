#include "store/postgres_db.h"

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "base/failure.h"
#include "base/message_text.h"
#include "base/signal_flags.h"

namespace common {
namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string FirstLine(const char* text) {
  std::string line = text != nullptr ? text : "";
  const std::size_t end = line.find('\n');
  if (end != std::string::npos) line.resize(end);
  return line.empty() ? "connection lost" : line;
}

// The notices of the server (a table already there, a note on a cast)
// are no part of a tool's output.
void IgnoreNotice(void* /*unused*/, const char* /*message*/) {}

// The connect_timeout of the connection string, in ms (libpq's rule: at
// least 2 s); -1 for none.
int ConnectTimeout(pg_conn* connection) {
  int timeout = -1;
  PQconninfoOption* options = PQconninfo(connection);
  for (const PQconninfoOption* option = options;
       option != nullptr && option->keyword != nullptr; ++option) {
    if (std::string_view(option->keyword) == "connect_timeout" &&
        option->val != nullptr) {
      const int seconds = std::atoi(option->val);
      if (seconds > 0) timeout = std::max(seconds, 2) * 1000;
    }
  }
  PQconninfoFree(options);
  return timeout;
}

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

}  // namespace

void PostgresParams::Push(std::string value, bool null, int format) {
  values_.push_back(std::move(value));
  lengths_.push_back(static_cast<int>(values_.back().size()));
  formats_.push_back(format);
  nulls_.push_back(null);
}

const char* const* PostgresParams::values() const {
  // Made afresh: a copy of the parameters holds its values elsewhere.
  pointers_.clear();
  for (std::size_t i = 0; i < values_.size(); ++i) {
    pointers_.push_back(nulls_[i] ? nullptr : values_[i].c_str());
  }
  return pointers_.data();
}

PostgresParams& PostgresParams::Int(int64_t value) {
  Push(std::to_string(value), false, 0);
  return *this;
}

PostgresParams& PostgresParams::Text(std::string_view text) {
  Push(std::string(text), false, 0);
  return *this;
}

PostgresParams& PostgresParams::Bytes(std::string_view bytes) {
  Push(std::string(bytes), false, 1);
  return *this;
}

PostgresParams& PostgresParams::Null() {
  Push(std::string(), true, 0);
  return *this;
}

PostgresResult::~PostgresResult() { PQclear(result_); }

PostgresResult::PostgresResult(PostgresResult&& other) noexcept
    : result_(std::exchange(other.result_, nullptr)) {}

int PostgresResult::rows() const { return PQntuples(result_); }

uint64_t PostgresResult::changed() const {
  const std::string_view text = PQcmdTuples(result_);
  uint64_t count = 0;
  std::from_chars(text.data(), text.data() + text.size(), count);
  return count;
}

bool PostgresResult::ok() const {
  const ExecStatusType status = PQresultStatus(result_);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

bool PostgresResult::IsNull(int row, int column) const {
  return PQgetisnull(result_, row, column) != 0;
}

int64_t PostgresResult::Int(int row, int column) const {
  const std::string_view text = Text(row, column);
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::string_view PostgresResult::Text(int row, int column) const {
  return {PQgetvalue(result_, row, column),
          static_cast<std::size_t>(PQgetlength(result_, row, column))};
}

std::string PostgresResult::Bytes(int row, int column) const {
  std::string_view text = Text(row, column);
  if (text.starts_with("\\x")) text.remove_prefix(2);
  std::string bytes;
  bytes.reserve(text.size() / 2);
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes.push_back(
        static_cast<char>(HexValue(text[i]) * 16 + HexValue(text[i + 1])));
  }
  return bytes;
}

PostgresDatabase::PostgresDatabase(const std::string& conninfo,
                                   std::string name)
    : connection_(PQconnectStart(conninfo.c_str()), PQfinish),
      name_(std::move(name)) {
  pg_conn* const connection = connection_.get();
  if (connection == nullptr) {
    throw Failure(MessageName(name_) + ": cannot connect: out of memory");
  }
  const auto cannot_connect = [&](const char* why) {
    throw Failure(MessageName(name_) + ": cannot connect: " + FirstLine(why));
  };
  if (PQstatus(connection) == CONNECTION_BAD) {
    cannot_connect(PQerrorMessage(connection));
  }
  const int timeout = ConnectTimeout(connection);
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(std::max(timeout, 0));
  // libpq's way: first as though the socket had been found writable.
  PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
  while (polling != PGRES_POLLING_OK) {
    if (polling == PGRES_POLLING_FAILED) {
      cannot_connect(PQerrorMessage(connection));
    }
    int left = -1;
    if (timeout >= 0) {
      left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(
              deadline - std::chrono::steady_clock::now())
              .count());
      if (left <= 0) cannot_connect("timeout expired");
    }
    pollfd entry{.fd = PQsocket(connection),
                 .events = static_cast<short>(
                     polling == PGRES_POLLING_READING ? POLLIN : POLLOUT),
                 .revents = 0};
    const Wait wait = WaitForEvents(&entry, 1, left);
    if (wait == Wait::kSignal) {
      ThrowIfInterrupted();
      continue;
    }
    if (wait == Wait::kReady) polling = PQconnectPoll(connection);
  }
  PQsetNoticeProcessor(connection, IgnoreNotice, nullptr);
  // Nothing sent or read waits but in the waits here, which a signal ends.
  if (PQsetnonblocking(connection, 1) != 0) Fail(nullptr);
  // Bytes come back as \x and hex digits, whatever the server's default.
  Run("SELECT set_config('bytea_output', 'hex', false)");
}

PostgresDatabase::~PostgresDatabase() = default;

void PostgresDatabase::Fail(const pg_result* result) const {
  ThrowIfInterrupted();
  const char* primary =
      result != nullptr ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)
                        : nullptr;
  throw Failure(MessageName(name_) + ": " +
                FirstLine(primary != nullptr
                              ? primary
                              : PQerrorMessage(connection_.get())));
}

bool PostgresDatabase::Progress(bool answer, short& events) {
  pg_conn* const connection = connection_.get();
  const int unsent = PQflush(connection);
  if (unsent < 0 || PQconsumeInput(connection) == 0) Fail(nullptr);
  if (unsent == 0 && (!answer || PQisBusy(connection) == 0)) return true;
  events = static_cast<short>(POLLIN | (unsent != 0 ? POLLOUT : 0));
  return false;
}

void PostgresDatabase::Await(std::span<PostgresDatabase* const> connections,
                             bool answer) {
  std::vector<PostgresDatabase*> waiting(connections.begin(),
                                         connections.end());
  std::vector<pollfd> entries;
  for (;;) {
    entries.clear();
    std::erase_if(waiting, [&](PostgresDatabase* database) {
      short events = 0;
      if (database->Progress(answer, events)) return true;
      entries.push_back({.fd = PQsocket(database->connection_.get()),
                         .events = events,
                         .revents = 0});
      return false;
    });
    if (waiting.empty()) return;
    if (WaitForEvents(entries.data(), entries.size(), -1) != Wait::kSignal) {
      continue;
    }
    StopIfSuspended();
    if (PendingSignal() != 0) {
      for (PostgresDatabase* database : connections) {
        database->CancelQuietly();
      }
      ThrowIfInterrupted();
    }
  }
}

void PostgresDatabase::AwaitAll(
    std::span<PostgresDatabase* const> connections) {
  Await(connections, true);
}

void PostgresDatabase::CancelQuietly() noexcept {
  pg_conn* const connection = connection_.get();
  if (connection == nullptr) return;
  if (PQtransactionStatus(connection) != PQTRANS_ACTIVE) return;
  if (PGcancel* cancel = PQgetCancel(connection)) {
    char why[256];
    PQcancel(cancel, why, sizeof why);
    PQfreeCancel(cancel);
  }
  // What the server still sends, up to the failure of the statement
  // cancelled; a COPY under way is ended as failed.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    const int unsent = PQflush(connection);
    if (unsent < 0 || PQconsumeInput(connection) == 0) break;
    if (unsent == 0 && PQisBusy(connection) == 0) {
      PGresult* result = PQgetResult(connection);
      if (result == nullptr) return;
      const ExecStatusType status = PQresultStatus(result);
      PQclear(result);
      if (status == PGRES_COPY_IN) {
        if (PQputCopyEnd(connection, "interrupted") < 0) break;
      } else if (status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH) {
        break;
      }
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    pollfd entry{
        .fd = PQsocket(connection),
        .events = static_cast<short>(POLLIN | (unsent != 0 ? POLLOUT : 0)),
        .revents = 0};
    if (poll(&entry, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
  }
  // Closed: the server ends its transaction without its changes.
  connection_.reset();
}

void PostgresDatabase::Send(const char* sql, const PostgresParams& params) {
  if (PQsendQueryParams(connection_.get(), sql, params.count(), nullptr,
                        params.values(), params.lengths(), params.formats(),
                        0) != 1) {
    Fail(nullptr);
  }
}

PostgresResult PostgresDatabase::Next() {
  PostgresDatabase* const self = this;
  Await({&self, 1}, true);
  PostgresResult first(PQgetResult(connection_.get()));
  const ExecStatusType status = PQresultStatus(first.raw());
  if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT ||
      status == PGRES_COPY_BOTH) {
    return first;
  }
  // The statement's end, after which the connection takes the next.
  for (;;) {
    Await({&self, 1}, true);
    PGresult* more = PQgetResult(connection_.get());
    if (more == nullptr) break;
    PQclear(more);
  }
  return first;
}

PostgresResult PostgresDatabase::Receive() {
  PostgresResult result = Next();
  if (!result.ok()) Fail(result.raw());
  return result;
}

PostgresResult PostgresDatabase::Run(const char* sql,
                                     const PostgresParams& params) {
  Send(sql, params);
  return Receive();
}

uint64_t PostgresDatabase::Copy(const char* copy, std::string_view rows) {
  PostgresDatabase* const self = this;
  Send(copy);
  {
    const PostgresResult start = Next();
    if (PQresultStatus(start.raw()) != PGRES_COPY_IN) Fail(start.raw());
  }
  // Sent in pieces, each sent before the next, so that libpq never holds a
  // second copy of the whole.
  constexpr std::size_t kPiece = 1 << 20;
  for (std::size_t at = 0; at < rows.size(); at += kPiece) {
    const std::string_view piece = rows.substr(at, kPiece);
    int put;
    while ((put = PQputCopyData(connection_.get(), piece.data(),
                                static_cast<int>(piece.size()))) == 0) {
      Await({&self, 1}, false);
    }
    if (put != 1) Fail(nullptr);
    Await({&self, 1}, false);
  }
  int ended;
  while ((ended = PQputCopyEnd(connection_.get(), nullptr)) == 0) {
    Await({&self, 1}, false);
  }
  if (ended != 1) Fail(nullptr);
  uint64_t copied = 0;
  bool failed = false;
  std::string why;
  // The end of a COPY is one result, then none.
  for (;;) {
    Await({&self, 1}, true);
    PGresult* raw = PQgetResult(connection_.get());
    if (raw == nullptr) break;
    const PostgresResult end(raw);
    if (PQresultStatus(raw) == PGRES_COMMAND_OK) {
      copied = end.changed();
    } else if (!failed) {
      failed = true;
      const char* primary = PQresultErrorField(raw, PG_DIAG_MESSAGE_PRIMARY);
      why = FirstLine(primary != nullptr ? primary
                                         : PQerrorMessage(connection_.get()));
    }
  }
  if (failed) {
    ThrowIfInterrupted();
    throw Failure(MessageName(name_) + ": " + why);
  }
  return copied;
}

void PostgresDatabase::RollBackQuietly() noexcept {
  pg_conn* const connection = connection_.get();
  if (connection == nullptr ||
      PQtransactionStatus(connection) == PQTRANS_IDLE) {
    return;
  }
  // A ROLLBACK waits for no lock; libpq runs PQexec to its end.
  PQclear(PQexec(connection, "ROLLBACK"));
}

CopyRows& CopyRows::Int(int64_t value) {
  Separate();
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text_.append(digits, end);
  return *this;
}

CopyRows& CopyRows::Text(std::string_view text) {
  Separate();
  for (const char c : text) {
    switch (c) {
      case '\\':
        text_ += "\\\\";
        break;
      case '\t':
        text_ += "\\t";
        break;
      case '\n':
        text_ += "\\n";
        break;
      case '\r':
        text_ += "\\r";
        break;
      default:
        text_ += c;
    }
  }
  return *this;
}

CopyRows& CopyRows::Bytes(std::string_view bytes) {
  Separate();
  // The bytea text form's backslash, escaped for COPY.
  text_ += "\\\\x";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text_ += kHex[byte >> 4];
    text_ += kHex[byte & 15];
  }
  return *this;
}

CopyRows& CopyRows::Null() {
  Separate();
  text_ += "\\N";
  return *this;
}

void CopyRows::EndRow() {
  text_ += '\n';
  row_started_ = false;
}

void CopyRows::Separate() {
  if (row_started_) text_ += '\t';
  row_started_ = true;
}

PostgresTransaction::PostgresTransaction(PostgresDatabase& database,
                                         bool writes)
    : database_(database) {
  database_.Run(writes ? "BEGIN"
                       : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
}

PostgresTransaction::~PostgresTransaction() {
  if (open_) database_.RollBackQuietly();
}

void PostgresTransaction::Commit() {
  database_.Run("COMMIT");
  open_ = false;
}

}  // namespace common
