#include "store/postgres_db.h"

#include <libpq-fe.h>

#include <charconv>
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
    : connection_(PQconnectdb(conninfo.c_str()), PQfinish),
      name_(std::move(name)) {
  if (connection_.get() == nullptr) {
    throw Failure(MessageName(name_) + ": cannot connect: out of memory");
  }
  if (PQstatus(connection_.get()) != CONNECTION_OK) {
    throw Failure(MessageName(name_) + ": cannot connect: " +
                  FirstLine(PQerrorMessage(connection_.get())));
  }
  PQsetNoticeProcessor(connection_.get(), IgnoreNotice, nullptr);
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

PostgresResult PostgresDatabase::Run(const char* sql,
                                     const PostgresParams& params) {
  PostgresResult result(PQexecParams(connection_.get(), sql, params.count(),
                                     nullptr, params.values(), params.lengths(),
                                     params.formats(), 0));
  if (!result.ok()) Fail(result.raw());
  return result;
}

uint64_t PostgresDatabase::Copy(const char* copy, std::string_view rows) {
  {
    const PostgresResult start(PQexecParams(connection_.get(), copy, 0, nullptr,
                                            nullptr, nullptr, nullptr, 0));
    if (PQresultStatus(start.raw()) != PGRES_COPY_IN) Fail(start.raw());
  }
  // Sent in pieces, so that libpq never holds a second copy of the whole.
  constexpr std::size_t kPiece = 1 << 20;
  for (std::size_t at = 0; at < rows.size(); at += kPiece) {
    const std::string_view piece = rows.substr(at, kPiece);
    if (PQputCopyData(connection_.get(), piece.data(),
                      static_cast<int>(piece.size())) != 1) {
      Fail(nullptr);
    }
  }
  if (PQputCopyEnd(connection_.get(), nullptr) != 1) Fail(nullptr);
  uint64_t copied = 0;
  bool failed = false;
  std::string why;
  // The end of a COPY is one result, then none.
  while (PGresult* raw = PQgetResult(connection_.get())) {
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
  if (PQtransactionStatus(connection_.get()) == PQTRANS_IDLE) return;
  PQclear(PQexec(connection_.get(), "ROLLBACK"));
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
