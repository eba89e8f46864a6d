// The seabrisk-server program itself: its command line, its data folder, its log, a clean
// stop; and eight of them over one PostgreSQL letting exactly one of 32 simultaneous claims in.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ServerFixture.h"
#include "apisign/ApiSign.h"
#include "common/TargetProgram.h"

using namespace servertest;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One seabrisk-server process; its stderr goes to a file. Stopped with SIGTERM when dropped.
class Program {
 public:
  Program(const std::string& dir, std::vector<std::string> args) : dir_(dir) {
    portFile_ = dir + "/port-" + randomHex(6);
    logFile_ = portFile_ + ".log";
    args.insert(args.begin(), SEABRISK_SERVER_BIN);
    args.push_back("--port-file");
    args.push_back(portFile_);
    pid_ = fork();
    if (pid_ == 0) {
      FILE* log = std::fopen(logFile_.c_str(), "w");
      if (log) dup2(fileno(log), 2);
      testcommon::execTarget(args);
      _exit(127);
    }
  }
  ~Program() { stop(); }
  // The port once the program listens; 0 when it ended or took more than 20 s.
  int waitForPort() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      std::string p = readFile(portFile_);
      if (!p.empty()) return std::atoi(p.c_str());
      int status = 0;
      if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
        exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
        pid_ = -1;
        return 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
  }
  // The exit code after SIGTERM (or of an ended program).
  int stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
      exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
      pid_ = -1;
    }
    return exit_;
  }
  std::string log() const { return readFile(logFile_); }
  void hangUp() {
    if (pid_ > 0) kill(pid_, SIGHUP);
  }

 private:
  std::string dir_, portFile_, logFile_;
  pid_t pid_ = -1;
  int exit_ = -1;
};

// Lets every thread go at once, when the last one arrives.
class StartGate {
 public:
  explicit StartGate(int n) : waiting_(n) {}
  void arriveAndWait() {
    std::unique_lock<std::mutex> lock(m_);
    if (--waiting_ == 0) cv_.notify_all();
    else cv_.wait(lock, [this] { return waiting_ == 0; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int waiting_;
};

// The command line alone, through a pipe.
std::pair<int, std::string> runToEnd(const std::vector<std::string>& args) {
  std::string cmd = testcommon::shellProgram(SEABRISK_SERVER_BIN);
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = p ? pclose(p) : -1;
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(ServerProgram, CommandLine) {
  auto help = runToEnd({"--help"});
  EXPECT_EQ(help.first, 0);
  for (const char* flag : {"--port", "--data-dir", "--database", "--listen", "--help"})
    EXPECT_NE(help.second.find(flag), std::string::npos) << flag;
  struct Case { std::vector<std::string> args; const char* says; };
  const Case bad[] = {
      {{"--port", "70000"}, "--port needs 0 to 65535"},
      {{"--port"}, "--port needs a value"},
      {{"--frobnicate"}, "unknown option"},
      {{"--threads", "0"}, "--threads needs 1 to 256"},
      {{"--config", "/nonexistent/seabrisk-server.conf"}, "cannot read"},
  };
  for (const Case& c : bad) {
    auto r = runToEnd(c.args);
    EXPECT_EQ(r.first, 2) << c.args[0];
    EXPECT_NE(r.second.find(c.says), std::string::npos) << r.second;
  }
}

TEST(ServerProgram, SettingsFile) {
  TestStore store("sqlite");
  const std::string conf = store.dir() + "/seabrisk-server.conf";
  std::ofstream(conf) << "# a comment\n[Version]\nNEWEST_VERSION = 2.1\nFORCED = 1\nNOTICE = 新版本\n"
                         "[Relief]\n1 = 0\n2 = 60\n[Limits]\nRATE_PER_MINUTE = 120\n";
  seaserver::Config c;
  std::string err;
  ASSERT_TRUE(c.readFile(conf, &err)) << err;
  EXPECT_EQ(c.newestVersion, "2.1");
  EXPECT_TRUE(c.forcedUpdate);
  EXPECT_EQ(c.notice, "新版本");
  EXPECT_EQ(c.reliefWaits, (std::vector<int64_t>{0, 60}));
  EXPECT_DOUBLE_EQ(c.ratePerSecond, 2.0);
  struct Case { const char* text; const char* says; };
  const Case bad[] = {
      {"[Relief]\n1 = 0\n3 = 60\n", "without gaps"},
      {"[Relief]\n1 = 0\n2 = -5\n", "a relief wait is"},
      {"[Server]\nPORT = http\n", "PORT must be"},
      {"[Nowhere]\nX = 1\n", "unknown section"},
      {"[Version]\nNEWEST = 1\n", "unknown key"},
      {"just words\n", "expected key = value"},
      // An empty table is a mistake to report, never the built-in rows kept without a word.
      {"[Relief]\n", "[Relief] has no rows"},
      {"[Relief]\n# 1 = 0\n[Limits]\nRATE_BURST = 3\n", "[Relief] has no rows"},
      {"[Relief]\n1 = 0\n[Relief]\n1 = 5\n", "a second [Relief]"},
      {"[Server]\nMETRICS_PORT = 99999\n", "METRICS_PORT must be"},
  };
  for (const Case& b : bad) {
    std::ofstream(conf) << b.text;
    seaserver::Config d;
    EXPECT_FALSE(d.readFile(conf, &err)) << b.text;
    EXPECT_NE(err.find(b.says), std::string::npos) << err;
  }
  seaserver::Config shipped;
  EXPECT_TRUE(shipped.readFile(SEABRISK_SOURCE_DIR "/server/seabrisk-server.conf", &err)) << err;
  seaserver::Config publicMetrics;
  publicMetrics.dataDir = "/tmp";
  publicMetrics.metricsPort = 9100;
  publicMetrics.metricsListen = "0.0.0.0";
  EXPECT_FALSE(publicMetrics.validate(&err)) << "the metrics stay on loopback";
  seaserver::Config zeroWait;
  zeroWait.dataDir = "/tmp";
  zeroWait.reliefWaits = {0, 0};
  EXPECT_FALSE(zeroWait.validate(&err)) << "a wait of 0 reads as the day's last relief to the game";
}

TEST(ServerProgram, PasswordsNeverReachTheLog) {
  struct Case { const char* url; const char* shown; };
  const Case cases[] = {
      {"postgresql://game:s3cret@db.example:5432/seabrisk", "postgresql://game:***@db.example:5432/seabrisk"},
      {"postgres://game:s3cret@db/seabrisk?sslmode=require", "postgres://game:***@db/seabrisk?sslmode=require"},
      {"postgresql://db/seabrisk?user=game&password=s3cret", "postgresql://db/seabrisk?user=game&password=***"},
      {"host=db user=game password=s3cret dbname=seabrisk", "host=db user=game password=*** dbname=seabrisk"},
      {"host=db password='s3 cret' dbname=seabrisk", "host=db password=*** dbname=seabrisk"},
      {"host=/tmp/pg port=5432 user=seabrisk dbname=postgres", "host=/tmp/pg port=5432 user=seabrisk dbname=postgres"},
  };
  for (const Case& c : cases) EXPECT_EQ(seaserver::redactDatabaseUrl(c.url), c.shown);
}

TEST(ServerProgram, MakesItsDataFolderServesAndStopsCleanly) {
  TestStore store("sqlite");
  const std::string data = store.dir() + "/nested/server";
  const std::string id = "5ec2e7d3a1b2c3d4e5f6a7b8c9d0e1f2";
  int port = 0;
  std::string log;
  {
    Program p(store.dir(), {"--port", "0", "--data-dir", data});
    port = p.waitForPort();
    ASSERT_GT(port, 0) << p.log();
    httplib::Client cli("127.0.0.1", port);
    auto r = cli.Post(("/api.php?m=main&a=today&device_id=" + id + "&sign=" + apisign::signRequest(id, "today")).c_str(),
                      "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, R"({"status":"1"})");
    EXPECT_EQ(p.stop(), 0) << "SIGTERM ends it cleanly";
    log = p.log();
  }
  EXPECT_NE(log.find("listening on http://127.0.0.1:" + std::to_string(port)), std::string::npos) << log;
  EXPECT_NE(log.find("a=today device=5ec2... 200"), std::string::npos) << log;
  EXPECT_EQ(log.find(id.substr(0, 8)), std::string::npos) << "no full device id in the log";
  EXPECT_EQ(log.find(apisign::signRequest(id, "today")), std::string::npos) << "no signature in the log";
  ASSERT_TRUE(std::filesystem::exists(data + "/seabrisk.db"));
  auto db = seaserver::openSqlite(data + "/seabrisk.db", 1);
  EXPECT_EQ(db->query("PRAGMA journal_mode")[0][0], "wal");
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM daily_claims")[0][0], "1") << "the claim was kept";
  EXPECT_EQ(std::filesystem::status(data).permissions() & std::filesystem::perms::others_all,
            std::filesystem::perms::none);

  // A second one on the same port is told so and ends.
  Program first(store.dir(), {"--port", "0", "--data-dir", data});
  int busy = first.waitForPort();
  ASSERT_GT(busy, 0);
  Program second(store.dir(), {"--port", std::to_string(busy), "--data-dir", data});
  EXPECT_EQ(second.waitForPort(), 0);
  EXPECT_EQ(second.stop(), 1);
  EXPECT_NE(second.log().find("(in use?)"), std::string::npos) << second.log();
}

TEST(ServerProgram, EightProcessesOverOnePostgresLetOneClaimOfThirtyTwoIn) {
  TestStore store("postgresql");
  if (!store.available()) GTEST_SKIP() << "PostgreSQL is not running here: scripts/pg-cluster found no installed PostgreSQL";
  std::vector<std::unique_ptr<Program>> servers;
  for (int i = 0; i < 8; ++i)
    servers.push_back(std::make_unique<Program>(
        store.dir(), std::vector<std::string>{"--port", "0", "--database", store.url(), "--threads", "4", "--quiet",
                                              "--data-dir", store.dir()}));
  std::vector<int> ports;
  for (auto& s : servers) {
    ports.push_back(s->waitForPort());
    ASSERT_GT(ports.back(), 0) << s->log();
  }
  const std::string id = "c0ffee0123456789";
  struct Claim { const char* name; std::string target; };
  const Claim claims[] = {
      {"today's reward", "/api.php?m=main&a=today&device_id=" + id + "&sign=" + apisign::signRequest(id, "today")},
      {"relief", "/api.php?m=main&a=get_subsistence_allowances&device_id=" + id + "&sign=" +
                     apisign::signRequest(id, "get_subsistence_allowances")},
  };
  for (const Claim& c : claims) {
    SCOPED_TRACE(c.name);
    constexpr int kClients = 32;
    std::vector<std::string> statuses(kClients);
    StartGate go(kClients);
    std::vector<std::thread> clients;
    for (int k = 0; k < kClients; ++k) {
      clients.emplace_back([&, k] {
        httplib::Client cli("127.0.0.1", ports[static_cast<size_t>(k % 8)]);
        cli.set_read_timeout(10, 0);
        go.arriveAndWait();
        auto r = cli.Post(c.target.c_str(), "", "application/x-www-form-urlencoded");
        engine::Value body;
        if (r && r->status == 200 && engine::json::parse(r->body, body))
          statuses[static_cast<size_t>(k)] = engine::json::getString(body, "status");
        else
          statuses[static_cast<size_t>(k)] = r ? "http " + std::to_string(r->status) : "no answer";
      });
    }
    for (auto& t : clients) t.join();
    int granted = 0, refused = 0;
    for (const std::string& s : statuses) {
      granted += s == "1";
      refused += s == "2";
    }
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(refused, kClients - 1) << "every other claim is told it came too late";
  }
  auto db = store.open(1);
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM daily_claims")[0][0], "1");
  EXPECT_EQ(db->query("SELECT COUNT(*) FROM relief_claims")[0][0], "1");
  for (auto& s : servers) EXPECT_EQ(s->stop(), 0) << s->log();
}

}  // namespace

namespace {

TEST(ServerProgram, SighupRereadsTheSettingsAndKeepsItsConnections) {
  TestStore store("sqlite");
  const std::string conf = store.dir() + "/reload.conf";
  std::ofstream(conf) << "[Version]\nNEWEST_VERSION = 1.0\n[Relief]\n1 = 0\n2 = 600\n";
  Program p(store.dir(), {"--port", "0", "--data-dir", store.dir(), "--config", conf});
  const int port = p.waitForPort();
  ASSERT_GT(port, 0) << p.log();
  httplib::Client cli("127.0.0.1", port);
  cli.set_keep_alive(true);
  const char* version = "/api.php?m=main&a=checkversion&ClientVersion=1.0&ChannelID=100";
  auto r = cli.Get(version);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, R"({"status":2})");
  auto reloads = [&] {
    size_t n = 0;
    for (size_t at = p.log().find("settings reloaded"); at != std::string::npos;
         at = p.log().find("settings reloaded", at + 1))
      ++n;
    return n;
  };
  // A file that no longer reads keeps the running settings.
  std::ofstream(conf) << "[Version]\nNEWEST_VERSION = 9.0\n[Relief]\n";
  p.hangUp();
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (p.log().find("settings not reloaded") == std::string::npos && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(p.log().find("[Relief] has no rows"), std::string::npos) << p.log();
  r = cli.Get(version);
  ASSERT_TRUE(r) << "the connection outlived the reload";
  EXPECT_EQ(r->body, R"({"status":2})");
  std::ofstream(conf) << "[Version]\nNEWEST_VERSION = 2.0\n[Relief]\n1 = 0\n2 = 60\n";
  p.hangUp();
  until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (reloads() < 1 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  r = cli.Get(version);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8");
  EXPECT_NE(r->body.find(R"("status":1)"), std::string::npos) << r->body;
  EXPECT_NE(p.log().find("settings reloaded (2 relief rows)"), std::string::npos) << p.log();
  EXPECT_EQ(p.stop(), 0);
}

}  // namespace
