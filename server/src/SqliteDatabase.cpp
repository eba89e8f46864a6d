// SQLite: one file in write-ahead-log mode, so readers never wait for the writer; a writer
// waits up to five seconds for another.
#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <unordered_map>

#include "DatabasePool.h"

namespace seaserver {

namespace {

class SqliteConnection : public Connection {
 public:
  // Writers of one process take turns on `writer`: SQLite lets one write at a time anyway,
  // and waiting on a mutex is far quicker than its busy handler's sleeps. Other processes on
  // the same file still meet the busy timeout.
  SqliteConnection(const std::string& path, std::shared_ptr<std::mutex> writer) : writer_(std::move(writer)) {
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw DbError("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_extended_result_codes(db_, 1);
    query("PRAGMA journal_mode=WAL", {});
    exec("PRAGMA synchronous=NORMAL", {});
  }
  ~SqliteConnection() override {
    for (auto& kv : statements_) sqlite3_finalize(kv.second);
    sqlite3_close(db_);
  }

  std::vector<Row> query(const std::string& sql, const std::vector<Param>& params) override {
    sqlite3_stmt* st = prepare(sql, params);
    std::unique_lock<std::mutex> turn = writeTurn(st);
    std::vector<Row> rows;
    for (;;) {
      int rc = sqlite3_step(st);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) fail(st, sql);
      Row row;
      int n = sqlite3_column_count(st);
      row.reserve(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        row.emplace_back(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
      }
      rows.push_back(std::move(row));
    }
    sqlite3_reset(st);
    return rows;
  }

  int64_t exec(const std::string& sql, const std::vector<Param>& params) override {
    sqlite3_stmt* st = prepare(sql, params);
    std::unique_lock<std::mutex> turn = writeTurn(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail(st, sql);
    sqlite3_reset(st);
    return sqlite3_changes(db_);
  }

  void beginSchemaChange() override { exec("BEGIN IMMEDIATE", {}); }

 private:
  std::unique_lock<std::mutex> writeTurn(sqlite3_stmt* st) {
    // Inside a transaction (the schema change) the turn is the transaction's own.
    if (sqlite3_stmt_readonly(st) || !sqlite3_get_autocommit(db_)) return {};
    return std::unique_lock<std::mutex>(*writer_);
  }
  sqlite3_stmt* prepare(const std::string& sql, const std::vector<Param>& params) {
    sqlite3_stmt*& st = statements_[sql];
    if (!st && sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK) {
      std::string why = sqlite3_errmsg(db_);
      statements_.erase(sql);
      throw DbError("sqlite: " + why);
    }
    sqlite3_clear_bindings(st);
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(st))
      throw DbError("sqlite: wrong number of parameters");
    for (size_t i = 0; i < params.size(); ++i) {
      int k = static_cast<int>(i) + 1;
      if (const int64_t* v = std::get_if<int64_t>(&params[i])) {
        sqlite3_bind_int64(st, k, *v);
      } else {
        const std::string& s = std::get<std::string>(params[i]);
        sqlite3_bind_text(st, k, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    return st;
  }
  [[noreturn]] void fail(sqlite3_stmt* st, const std::string&) {
    std::string why = sqlite3_errmsg(db_);
    sqlite3_reset(st);
    throw DbError("sqlite: " + why);
  }

  std::shared_ptr<std::mutex> writer_;
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Database> openSqlite(const std::string& path, int connections) {
  auto writer = std::make_shared<std::mutex>();
  return std::make_unique<Pool>(
      "sqlite", [path, writer] { return std::unique_ptr<Connection>(new SqliteConnection(path, writer)); },
      connections);
}

}  // namespace seaserver
