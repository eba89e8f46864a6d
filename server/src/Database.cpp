#include "Database.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>

#include "DatabasePool.h"

namespace seaserver {

namespace {

// Each step brings the schema from the version before it to its own number. Both backends
// run the same text, so it keeps to what SQLite and PostgreSQL share.
const std::vector<std::vector<std::string>>& schemaSteps() {
  static const std::vector<std::vector<std::string>> steps = {
      // 1: devices with their login streak, the day's reward claims, the relief claims.
      {
          "CREATE TABLE devices ("
          " device_id TEXT PRIMARY KEY,"
          " first_seen BIGINT NOT NULL,"
          " last_login_day BIGINT NOT NULL,"
          " login_streak INTEGER NOT NULL,"
          " login_days INTEGER NOT NULL)",
          "CREATE TABLE daily_claims ("
          " device_id TEXT NOT NULL,"
          " day BIGINT NOT NULL,"
          " claimed_at BIGINT NOT NULL,"
          " PRIMARY KEY (device_id, day))",
          "CREATE TABLE relief_claims ("
          " device_id TEXT NOT NULL,"
          " day BIGINT NOT NULL,"
          " n INTEGER NOT NULL,"
          " claimed_at BIGINT NOT NULL,"
          " PRIMARY KEY (device_id, day, n))",
      },
  };
  return steps;
}

}  // namespace

int currentSchemaVersion() { return static_cast<int>(schemaSteps().size()); }

int64_t boundedInt(const std::string& text, int64_t lo, int64_t hi) {
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno || end == text.c_str()) return lo;
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

Pool::Pool(const char* kind, std::function<std::unique_ptr<Connection>()> open, int connections)
    : kind_(kind), open_(std::move(open)), max_(connections < 1 ? 1 : connections) {
  // One connection at once: a database that cannot be opened fails the start, not a request.
  idle_.push_back(open_());
  made_ = 1;
}

Pool::~Pool() = default;

std::unique_ptr<Connection> Pool::take() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
    if (made_ < max_) {
      ++made_;
      lock.unlock();
      try {
        return open_();
      } catch (...) {
        lock.lock();
        --made_;
        throw;
      }
    }
    freed_.wait(lock);
  }
}

void Pool::give(std::unique_ptr<Connection> c) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (c) idle_.push_back(std::move(c));
    else --made_;  // a broken one is dropped; the next take opens a fresh one
  }
  freed_.notify_one();
}

template <typename F>
auto Pool::with(F&& f) -> decltype(f(std::declval<Connection&>())) {
  std::unique_ptr<Connection> c = take();
  try {
    auto result = f(*c);
    give(std::move(c));
    return result;
  } catch (const BrokenConnection&) {
    give(nullptr);
    throw;
  } catch (...) {
    give(std::move(c));
    throw;
  }
}

std::vector<Row> Pool::query(const std::string& sql, const std::vector<Param>& params) {
  return with([&](Connection& c) { return c.query(sql, params); });
}

int64_t Pool::exec(const std::string& sql, const std::vector<Param>& params) {
  return with([&](Connection& c) { return c.exec(sql, params); });
}

int Pool::schemaVersion() {
  return with([&](Connection& c) {
    auto rows = c.query("SELECT COALESCE(MAX(version), 0) FROM schema_version", {});
    return rows.empty() ? 0 : static_cast<int>(boundedInt(rows[0][0], 0, 1 << 20));
  });
}

void Pool::migrate() {
  with([&](Connection& c) {
    c.beginSchemaChange();
    try {
      c.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {});
      auto rows = c.query("SELECT COALESCE(MAX(version), 0) FROM schema_version", {});
      const int have = rows.empty() ? 0 : static_cast<int>(boundedInt(rows[0][0], 0, 1 << 20));
      const int want = currentSchemaVersion();
      if (have > want)
        throw DbError("the database has schema version " + std::to_string(have) + ", newer than this server's " +
                      std::to_string(want) + "; run a newer seabrisk-server");
      const auto& steps = schemaSteps();
      for (int v = have; v < want; ++v)
        for (const std::string& sql : steps[static_cast<size_t>(v)]) c.exec(sql, {});
      if (have != want) {
        c.exec("DELETE FROM schema_version", {});
        c.exec("INSERT INTO schema_version (version) VALUES (?)", {int64_t(want)});
      }
      c.exec("COMMIT", {});
    } catch (...) {
      try {
        c.exec("ROLLBACK", {});
      } catch (...) {
      }
      throw;
    }
    return 0;
  });
}

}  // namespace seaserver
