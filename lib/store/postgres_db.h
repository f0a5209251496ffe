// A thin hold on libpq: a connection to a PostgreSQL server, statements
// with parameters, COPY FROM STDIN and transactions.
//
// Values only ever reach the server as parameters of PQexecParams (or as
// the rows of a COPY), never through the text of a statement; bytes (a
// bytea) go in binary, so any byte reaches the server as it is, and come
// back as bytes.  Every failure is a Failure "NAME: why", NAME the name
// the connection was opened under and why the server's own message (its
// primary text, one line), or libpq's first line when the server could
// not be reached.
//
// COPY text format (one row a line, fields split by a tab): \N is NULL; in
// a field a backslash, tab, line feed and carriage return are written
// \\, \t, \n and \r; a bytea field holds its text form (\x and two hex
// digits a byte), escaped the same way.
#ifndef STORE_POSTGRES_DB_H_
#define STORE_POSTGRES_DB_H_

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace common {

// The parameters of one statement, $1 first.
class PostgresParams {
 public:
  PostgresParams& Int(int64_t value);
  PostgresParams& Text(std::string_view text);
  PostgresParams& Bytes(std::string_view bytes);  // a bytea
  PostgresParams& Null();

  int count() const { return static_cast<int>(values_.size()); }
  const char* const* values() const;
  const int* lengths() const { return lengths_.data(); }
  const int* formats() const { return formats_.data(); }

 private:
  void Push(std::string value, bool null, int format);
  std::vector<std::string> values_;
  mutable std::vector<const char*> pointers_;  // made by values()
  std::vector<int> lengths_;
  std::vector<int> formats_;
  std::vector<bool> nulls_;
};

// The rows of a statement, in text form.
class PostgresResult {
 public:
  explicit PostgresResult(pg_result* result) : result_(result) {}
  ~PostgresResult();
  PostgresResult(PostgresResult&& other) noexcept;
  PostgresResult(const PostgresResult&) = delete;
  PostgresResult& operator=(const PostgresResult&) = delete;
  PostgresResult& operator=(PostgresResult&&) = delete;

  // Whether the statement ran (with or without rows).
  bool ok() const;
  const pg_result* raw() const { return result_; }
  int rows() const;
  // The rows the statement changed (INSERT, UPDATE, DELETE).
  uint64_t changed() const;
  bool IsNull(int row, int column) const;
  int64_t Int(int row, int column) const;
  std::string_view Text(int row, int column) const;
  // A bytea column's bytes.
  std::string Bytes(int row, int column) const;

 private:
  pg_result* result_;
};

class PostgresDatabase {
 public:
  // Connects with `conninfo` (a connection string or URI), named `name` in
  // messages.
  PostgresDatabase(const std::string& conninfo, std::string name);
  ~PostgresDatabase();
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  // Runs one statement, its values `params`.
  PostgresResult Run(const char* sql, const PostgresParams& params = {});
  // The same in two steps, so that statements run on several connections
  // side by side: Send starts it; Receive waits for its rows.
  void Send(const char* sql, const PostgresParams& params = {});
  PostgresResult Receive();
  // Waits until each connection's statement sent has its rows (or its
  // failure) ready for Receive; a signal cancels all of them.
  static void AwaitAll(std::span<PostgresDatabase* const> connections);
  // Runs `copy`, a COPY ... FROM STDIN, on `rows` in the text format.
  uint64_t Copy(const char* copy, std::string_view rows);

  // Ends the open transaction, if any, without its changes; reports
  // nothing (the connection may be gone, and with it the transaction).
  void RollBackQuietly() noexcept;

  const std::string& name() const { return name_; }
  [[noreturn]] void Fail(const pg_result* result) const;

 private:
  // Sends what libpq holds and reads what has come; true once all is sent
  // and, with `answer`, the result is there (not busy).  `events` is what
  // to wait for otherwise.
  bool Progress(bool answer, short& events);
  // Waits for Progress on each of `connections`; see AwaitAll.
  static void Await(std::span<PostgresDatabase* const> connections,
                    bool answer);
  // The first result of the statement sent, after its end (a COPY's start
  // at once), unchecked.
  PostgresResult Next();
  // Cancels the statement under way on the server and takes its results,
  // for at most about a second; a connection that gives no answer then is
  // closed.
  void CancelQuietly() noexcept;
  // Finished by its deleter, also when the constructor fails.
  std::unique_ptr<pg_conn, void (*)(pg_conn*)> connection_;
  std::string name_;
};

// The rows of a COPY in the text format, built field by field.
class CopyRows {
 public:
  CopyRows& Int(int64_t value);
  CopyRows& Text(std::string_view text);
  CopyRows& Bytes(std::string_view bytes);
  CopyRows& Null();
  void EndRow();

  const std::string& text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  void Separate();
  std::string text_;
  bool row_started_ = false;
};

// A transaction, rolled back unless committed: one that reads takes one
// snapshot throughout (REPEATABLE READ READ ONLY).
class PostgresTransaction {
 public:
  explicit PostgresTransaction(PostgresDatabase& database, bool writes = true);
  ~PostgresTransaction();
  PostgresTransaction(const PostgresTransaction&) = delete;
  PostgresTransaction& operator=(const PostgresTransaction&) = delete;
  void Commit();

 private:
  PostgresDatabase& database_;
  bool open_ = true;
};

}  // namespace common

#endif  // STORE_POSTGRES_DB_H_
