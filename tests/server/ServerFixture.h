// The game's server run in this process on 127.0.0.1 (a free port) over a real database: a
// SQLite file in a temporary folder, or a fresh schema of the throw-away PostgreSQL that the
// CTest fixture starts. Its clock is the test's.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "ApiServer.h"
#include "Config.h"
#include "Database.h"
#include "engine/json/Json.h"
#include "engine/network/HttpClient.h"
#include "media/LoopbackServer.h"
#include "online/OnlineDevice.h"
#include "online/Settings.h"
#include "online/WebRequestHelper.h"

namespace servertest {

// The connection string of the fixture's PostgreSQL, or "" when it is not running.
inline std::string postgresInfo() {
  std::ifstream in(SEABRISK_TEST_PG_INFO);
  std::string line;
  std::getline(in, line);
  return line;
}

inline std::string randomHex(int n) {
  std::random_device rd;
  static const char hex[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < n; ++i) s += hex[rd() & 15];
  return s;
}

// A fresh place for the data: a temporary folder, and for PostgreSQL a schema of its own.
class TestStore {
 public:
  explicit TestStore(const std::string& backend) : backend_(backend) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "seabrisk-server-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
    if (backend_ == "postgresql") {
      const std::string base = postgresInfo();
      if (base.empty()) return;
      schema_ = "t_" + randomHex(12);
      admin_ = seaserver::openPostgres(base, 1);
      admin_->exec("CREATE SCHEMA " + schema_);  // our own name, not outside input
      url_ = base + " application_name=" + schema_ + " options='-c search_path=" + schema_ + "'";
    }
  }
  ~TestStore() {
    if (admin_) {
      try {
        admin_->exec("DROP SCHEMA " + schema_ + " CASCADE");
      } catch (...) {
      }
    }
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  // False when this backend cannot run here (the test then skips).
  bool available() const { return backend_ == "sqlite" || !url_.empty(); }
  std::unique_ptr<seaserver::Database> open(int connections = 4) const {
    return backend_ == "sqlite" ? seaserver::openSqlite(dir_ + "/seabrisk.db", connections)
                                : seaserver::openPostgres(url_, connections);
  }
  void configure(seaserver::Config& c) const {
    c.dataDir = dir_;
    c.databaseUrl = backend_ == "sqlite" ? "" : url_;
  }
  const std::string& dir() const { return dir_; }
  const std::string& url() const { return url_; }
  // Ends every PostgreSQL session of this store's servers, as a database restart would.
  void dropSessions() {
    if (admin_)
      admin_->query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = ?", {schema_});
  }

 private:
  std::string backend_, dir_, schema_, url_;
  std::unique_ptr<seaserver::Database> admin_;
};

class RunningServer {
 public:
  RunningServer(const TestStore& store, seaserver::Config config) : config_(std::move(config)) {
    store.configure(config_);
    config_.port = 0;
    config_.quiet = true;
    config_.threads = 4;
    db_ = store.open(config_.threads);
    db_->migrate();
    server_ = std::make_unique<seaserver::ApiServer>(config_, *db_, [this] { return now.load(); });
    std::string err;
    if (!server_->bind(&err)) throw std::runtime_error(err);
    thread_ = std::thread([this] { server_->serve(); });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->isRunning() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(server_->isRunning());
  }
  ~RunningServer() {
    server_->stop();
    thread_.join();
  }
  std::string url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(server_->port()) + path;
  }
  int port() const { return server_->port(); }
  int metricsPort() const { return server_->metricsPort(); }
  // New settings as a SIGHUP would give them; the test's own storage and threads stay.
  void reload(seaserver::Config next, std::string* kept) {
    next.dataDir = config_.dataDir;
    next.databaseUrl = config_.databaseUrl;
    next.threads = config_.threads;
    next.quiet = true;
    server_->reload(next, kept);
  }
  seaserver::Database& db() { return *db_; }
  const seaserver::Config& config() const { return config_; }

  // 2026-03-01 10:00 UTC; the tests run at day offset 0.
  static constexpr int64_t kStart = 1772359200;
  std::atomic<int64_t> now{kStart};

 private:
  seaserver::Config config_;
  std::unique_ptr<seaserver::Database> db_;
  std::unique_ptr<seaserver::ApiServer> server_;
  std::thread thread_;
};

inline seaserver::Config testConfig() {
  seaserver::Config c;
  c.dayOffsetSet = true;
  c.dayOffsetMinutes = 0;
  return c;
}

// An answer as the game's senders read it: the engine's HTTP client, the body as JSON.
struct GameAnswer {
  bool ok = false;
  long code = 0;
  std::string body;
  engine::Value json;
  std::string get(const char* key) const { return engine::json::getString(json, key, "<none>"); }
};

inline GameAnswer gameRequest(const std::string& url) {
  GameAnswer a;
  bool done = false;
  WebRequestHelper::createRequeatAndSend(url, nullptr, "tag", nullptr,
                                         [&](engine::HttpClient*, engine::HttpResponse* r) {
                                           done = true;
                                           a.ok = r->isSucceed();
                                           a.code = r->getResponseCode();
                                           a.body = r->getResponseDataString();
                                         });
  EXPECT_TRUE(testsupport::pumpUntil([&] { return done; })) << url;
  engine::json::parse(a.body, a.json);
  return a;
}

}  // namespace servertest
