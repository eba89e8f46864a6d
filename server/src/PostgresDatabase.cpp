// PostgreSQL: each connection prepares a statement the first time it runs it; values go as
// text parameters. A lost connection is dropped from the pool and replaced.
#include <libpq-fe.h>

#include <unordered_map>

#include "DatabasePool.h"

namespace seaserver {

namespace {

// "?" placeholders become "$1", "$2" ... (the statements hold no "?" in literals).
std::string numberPlaceholders(const std::string& sql) {
  std::string out;
  int n = 0;
  for (char c : sql) {
    if (c == '?') out += "$" + std::to_string(++n);
    else out += c;
  }
  return out;
}

class PgResult {
 public:
  explicit PgResult(PGresult* r) : r_(r) {}
  ~PgResult() { PQclear(r_); }
  PGresult* get() const { return r_; }

 private:
  PGresult* r_;
};

class PostgresConnection : public Connection {
 public:
  explicit PostgresConnection(const std::string& conninfo) {
    conn_ = PQconnectdb(conninfo.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      conn_ = nullptr;
      while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
      throw DbError("cannot connect to PostgreSQL: " + why);
    }
    // Notices (such as "relation already exists, skipping") are not the log's business.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
  }
  ~PostgresConnection() override { PQfinish(conn_); }

  std::vector<Row> query(const std::string& sql, const std::vector<Param>& params) override {
    PgResult r(run(sql, params));
    std::vector<Row> rows;
    int n = PQntuples(r.get()), m = PQnfields(r.get());
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      Row row;
      row.reserve(static_cast<size_t>(m));
      for (int k = 0; k < m; ++k)
        row.emplace_back(PQgetisnull(r.get(), i, k) ? "" : PQgetvalue(r.get(), i, k));
      rows.push_back(std::move(row));
    }
    return rows;
  }

  int64_t exec(const std::string& sql, const std::vector<Param>& params) override {
    PgResult r(run(sql, params));
    return boundedInt(PQcmdTuples(r.get()), 0, INT64_MAX);
  }

  void beginSchemaChange() override {
    exec("BEGIN", {});
    // One process at a time changes the schema; the others wait here and then find it done.
    query("SELECT pg_advisory_xact_lock(7275262)", {});
  }

 private:
  PGresult* run(const std::string& sql, const std::vector<Param>& params) {
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const Param& p : params) {
      if (const int64_t* v = std::get_if<int64_t>(&p)) texts.push_back(std::to_string(*v));
      else texts.push_back(std::get<std::string>(p));
    }
    std::vector<const char*> values;
    for (const std::string& t : texts) values.push_back(t.c_str());

    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
      std::string name = "s" + std::to_string(prepared_.size() + 1);
      PgResult p(PQprepare(conn_, name.c_str(), numberPlaceholders(sql).c_str(), 0, nullptr));
      check(p.get());
      found = prepared_.emplace(sql, name).first;
    }
    PGresult* r = PQexecPrepared(conn_, found->second.c_str(), static_cast<int>(values.size()), values.data(),
                                 nullptr, nullptr, 0);
    try {
      check(r);
    } catch (...) {
      PQclear(r);
      throw;
    }
    return r;
  }

  void check(PGresult* r) {
    ExecStatusType s = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK) return;
    // The primary message and its code only: the detail can quote row values (device ids).
    const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const char* code = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    std::string why = primary ? primary : PQerrorMessage(conn_);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    if (code) why += std::string(" (") + code + ")";
    if (PQstatus(conn_) != CONNECTION_OK) throw BrokenConnection("postgresql: " + why);
    throw DbError("postgresql: " + why);
  }

  PGconn* conn_ = nullptr;
  std::unordered_map<std::string, std::string> prepared_;
};

}  // namespace

std::unique_ptr<Database> openPostgres(const std::string& conninfo, int connections) {
  return std::make_unique<Pool>(
      "postgresql", [conninfo] { return std::unique_ptr<Connection>(new PostgresConnection(conninfo)); },
      connections);
}

}  // namespace seaserver
