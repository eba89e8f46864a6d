// The server's storage: one small interface over SQLite (one file, the default) and
// PostgreSQL (many server processes over one database). Statements are written once with "?"
// placeholders and every value travels as a bound parameter; each backend keeps a pool of
// connections so the threads that run actions run statements side by side.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace seaserver {

using Param = std::variant<int64_t, std::string>;
using Row = std::vector<std::string>;  // column texts; NULL reads as ""

struct DbError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One session of one backend; used by one thread at a time.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual std::vector<Row> query(const std::string& sql, const std::vector<Param>& params) = 0;
  // Rows changed.
  virtual int64_t exec(const std::string& sql, const std::vector<Param>& params) = 0;
  // Starts a transaction that holds the schema for this session alone until commit.
  virtual void beginSchemaChange() = 0;
};

class Database {
 public:
  virtual ~Database() = default;
  virtual const char* kind() const = 0;  // "sqlite" or "postgresql"
  virtual std::vector<Row> query(const std::string& sql, const std::vector<Param>& params = {}) = 0;
  virtual int64_t exec(const std::string& sql, const std::vector<Param>& params = {}) = 0;
  // Creates the schema or brings it up to date; several processes may start at once.
  virtual void migrate() = 0;
  // The schema version in the database.
  virtual int schemaVersion() = 0;
};

// The schema version this server writes.
int currentSchemaVersion();

std::unique_ptr<Database> openSqlite(const std::string& path, int connections);
std::unique_ptr<Database> openPostgres(const std::string& conninfo, int connections);

// A number read from a stored row, bounded to [lo, hi] (garbage reads as lo).
int64_t boundedInt(const std::string& text, int64_t lo, int64_t hi);

}  // namespace seaserver
