// The server's HTTP layer on raw sockets: strict framing, a body over the limit, slow
// clients that must not starve the others, the connection caps, the img/ folder's edges,
// /health over a damaged schema and /metrics.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "HttpStrict.h"
#include "ServerFixture.h"
#include "apisign/ApiSign.h"

using namespace servertest;
namespace fs = std::filesystem;

namespace {

// Bounds no healthy run comes near; they only keep a broken server from hanging the suite.
constexpr int kPatienceMs = 30000;

// One client connection on loopback, from a chosen 127.x.y.z address.
class RawConnection {
 public:
  // Binding before connect() decides which address the server sees, and so which per-address count
  // the connection falls under. The source port stays 0 and the system picks one. Nothing is
  // thrown on failure; connected() tells.
  explicit RawConnection(int port, const char* from = "127.0.0.1") {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in src{};
    src.sin_family = AF_INET;
    inet_pton(AF_INET, from, &src.sin_addr);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&src), sizeof src);
    sockaddr_in dst{};
    dst.sin_family = AF_INET;
    dst.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &dst.sin_addr);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&dst), sizeof dst) == 0;
  }
  ~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool connected() const { return connected_; }
  // MSG_NOSIGNAL turns a write to a closed connection into a plain failure; otherwise SIGPIPE
  // could end the whole suite. A partial write counts as failure too.
  bool send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Ends only the sending side, so the answer can still be read.
  void halfClose() { ::shutdown(fd_, SHUT_WR); }
  void close() {
    ::close(fd_);
    // The destructor skips -1. Closing the old number again could hit another thread's socket that
    // has since been given it.
    fd_ = -1;
  }
  // Reads until the server closes the connection or `ms` pass with nothing new.
  std::string readUntilClosed(int ms = kPatienceMs) {
    std::string out;
    char buf[4096];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      // The wait starts anew with each piece received, so `ms` bounds the silence and not the
      // whole read. `closed_` tells the two endings apart; the bytes read so far are returned
      // either way.
      if (::poll(&p, 1, ms) <= 0) {
        closed_ = false;
        return out;
      }
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      // Zero is an orderly close and a negative result an error such as a reset; both count as
      // closed.
      if (n <= 0) {
        closed_ = true;
        return out;
      }
      out.append(buf, static_cast<size_t>(n));
    }
  }
  // Reads one answer with a Content-Length body, leaving the connection open.
  std::string readAnswer(int ms = kPatienceMs) {
    // The buffer is checked before each wait, so no time is lost once an answer is whole. With the
    // empty line at byte 100 and a length of 3, it is whole at 107 bytes. Without a Content-Length
    // the body counts as empty, which is what lets an interim 100 answer return. Ask and read in
    // turn: bytes of a following answer would come back with this one.
    std::string out;
    char buf[4096];
    for (;;) {
      size_t end = out.find("\r\n\r\n");
      if (end != std::string::npos) {
        size_t cl = out.find("Content-Length: ");
        size_t len = cl == std::string::npos ? 0 : std::stoul(out.substr(cl + 16));
        if (out.size() >= end + 4 + len) return out;
      }
      pollfd p{fd_, POLLIN, 0};
      // On a timeout the partial answer is returned, and the caller's status or body check has to
      // catch it.
      if (::poll(&p, 1, ms) <= 0) return out;
      ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        closed_ = true;
        return out;
      }
      out.append(buf, static_cast<size_t>(n));
    }
  }
  // Reports what the last reads found; a close nobody has read yet does not show here.
  bool closedByServer() const { return closed_; }
  // Something to read (an answer or the close) without waiting.
  bool readable() const {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
};

// In "HTTP/1.1 200 OK" the code starts at offset 9 and atoi stops at the blank after it. Anything
// else, an empty answer included, gives 0, which matches no status a test expects.
int statusOf(const std::string& answer) {
  return answer.rfind("HTTP/1.", 0) == 0 && answer.size() > 12 ? std::atoi(answer.c_str() + 9) : 0;
}

std::string bodyOf(const std::string& answer) {
  size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

// A login adds a row to `devices`, so the tests count that table to see whether a request reached
// its action.
const std::string kLogin = "/api.php?m=main&a=loginfuc&device_id=a1b2c3d4e5f60718";

// Each test gets its own fixture object and with it a new store. `store_` is declared before
// `server_`, so the server is destroyed first.
class Http : public ::testing::Test {
 protected:
  void start(seaserver::Config c = testConfig()) {
    // The old server is stopped before the new one is built; assignment alone would have both
    // running on the store for a moment.
    server_.reset();
    server_ = std::make_unique<RunningServer>(store_, std::move(c));
  }
  // The table name is pasted into the SQL, so pass literals only. No row at all gives -1, which
  // cannot be mistaken for an empty table.
  int64_t count(const std::string& table) {
    auto rows = server_->db().query("SELECT COUNT(*) FROM " + table);
    return rows.empty() ? -1 : std::stoll(rows[0][0]);
  }
  TestStore store_{"sqlite"};
  std::unique_ptr<RunningServer> server_;
};

TEST_F(Http, MalformedFramingIsRefusedAndTheConnectionClosed) {
  start();
  // The head is left open, without its empty line, so that each case can add its own headers and
  // end it.
  const std::string line = "POST " + kLogin + " HTTP/1.1\r\nHost: x\r\n";
  struct Case { const char* name; std::string request; };
  // Most rows leave doubt about where the request ends. With lengths 0 and 5, "hello" is either
  // the body or the start of the next request, and two parties reading it differently would lose
  // step with each other.
  const Case cases[] = {
      {"two different lengths", line + "Content-Length: 0\r\nContent-Length: 5\r\n\r\nhello"},
      {"the same length twice", line + "Content-Length: 5\r\nContent-Length: 5\r\n\r\nhello"},
      {"a length of letters", line + "Content-Length: abc\r\n\r\n"},
      {"a length in hex", line + "Content-Length: 0x10\r\n\r\n0123456789abcdef"},
      {"a length with a sign", line + "Content-Length: +3\r\n\r\nabc"},
      {"a length list", line + "Content-Length: 3, 3\r\n\r\nabc"},
      {"chunked beside a length", line + "Transfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
      {"an unknown coding", line + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n"},
      {"a header without a colon", line + "X-Note this has no colon\r\n\r\n"},
      {"space before the colon", line + "Content-Length : 0\r\n\r\n"},
      {"a folded header", line + "X-Note: a\r\n continued\r\n\r\n"},
      {"a bare LF", "POST " + kLogin + " HTTP/1.1\nHost: x\r\n\r\n"},
      {"no version", "POST " + kLogin + "\r\nHost: x\r\n\r\n"},
      {"HTTP/2 on the request line", "POST " + kLogin + " HTTP/2.0\r\nHost: x\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own connection, since the server is to close the one it refuses.
    RawConnection conn(server_->port());
    ASSERT_TRUE(conn.connected());
    ASSERT_TRUE(conn.send(c.request));
    const std::string answer = conn.readUntilClosed();
    EXPECT_EQ(statusOf(answer), 400) << answer;
    EXPECT_TRUE(conn.closedByServer()) << "what follows a misframed request cannot be trusted";
    EXPECT_NE(bodyOf(answer).find("\"status\":\"-1\""), std::string::npos) << answer;
  }
  // The count of 1 at the end of the test shows that this 0 means something: the same login, well
  // framed, does add a row.
  EXPECT_EQ(count("devices"), 0) << "no malformed request reached an action";

  // The same request well framed is served, and so is a request followed by a half-close.
  RawConnection good(server_->port());
  ASSERT_TRUE(good.send(line + "Content-Length: 0\r\n\r\n"));
  good.halfClose();
  const std::string answer = good.readUntilClosed();
  EXPECT_EQ(statusOf(answer), 200) << answer;
  EXPECT_NE(bodyOf(answer).find("\"login_day_count\":\"1\""), std::string::npos) << answer;
  EXPECT_EQ(count("devices"), 1);
}

// All requests share one connection, so framing read wrongly in one of them would spoil the answer
// to the next. Each answer is read before the next request is sent, as readAnswer() needs.
TEST_F(Http, KeptAliveRequestsAndAChunkedBodyAreServedInTurn) {
  start();
  RawConnection conn(server_->port());
  const std::string head = "POST " + kLogin + " HTTP/1.1\r\nHost: x\r\n";
  ASSERT_TRUE(conn.send(head + "Content-Length: 0\r\n\r\n"));
  EXPECT_EQ(statusOf(conn.readAnswer()), 200);
  // The zero-length chunk is the whole body: chunked coding with nothing in it, equal to the
  // Content-Length of 0 before.
  ASSERT_TRUE(conn.send(head + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n"));
  EXPECT_EQ(statusOf(conn.readAnswer()), 200);
  // A client that waits to be asked for its body is asked.
  ASSERT_TRUE(conn.send(head + "Expect: 100-continue\r\nContent-Length: 3\r\n"
                               "Content-Type: application/x-www-form-urlencoded\r\n\r\n"));
  // The interim answer has to arrive while the body is still unsent; the final 200 follows only
  // after "x=1".
  EXPECT_EQ(statusOf(conn.readAnswer()), 100);
  ASSERT_TRUE(conn.send("x=1"));
  EXPECT_EQ(statusOf(conn.readAnswer()), 200);
  ASSERT_TRUE(conn.send("GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
  const std::string last = conn.readUntilClosed();
  EXPECT_EQ(statusOf(last), 200) << last;
  EXPECT_TRUE(conn.closedByServer());
}

TEST_F(Http, ABodyOverTheLimitIsRefusedBeforeItIsSent) {
  seaserver::Config c = testConfig();
  // A deadline far beyond the test: a 413 can only come from the announced length.
  c.requestTimeoutSeconds = 300;
  start(c);
  RawConnection conn(server_->port());
  // Only the head is sent. The server has to refuse on the announced 100000 bytes, without one
  // byte of body to count.
  ASSERT_TRUE(conn.send("POST " + kLogin + " HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n"));
  const std::string answer = conn.readUntilClosed();
  EXPECT_EQ(statusOf(answer), 413) << answer;
  EXPECT_NE(bodyOf(answer).find("request body too large"), std::string::npos);
  EXPECT_TRUE(conn.closedByServer());
  EXPECT_EQ(count("devices"), 0);
}

TEST_F(Http, SlowClientsNeverStarveTheOthers) {
  seaserver::Config c = testConfig();
  // Short deadlines keep the test quick: the slow clients send something every quarter to half
  // second and would otherwise hold on for long.
  c.requestTimeoutSeconds = 2;
  c.keepAliveSeconds = 2;
  c.rateBurst = 0;  // the poller is one device asking often
  c.ratePerSecond = 0;
  start(c);
  // Forty connections from their own address, trickling a byte at a time: half of them a
  // request head, half a body after a whole head. Ten times the request threads, and each
  // must be closed by its deadline.
  constexpr int kSlow = 40;
  // `running` starts at the full number, not at zero, so the polling loop below cannot end before
  // the threads have begun. Both counters are atomic because forty threads change them.
  std::atomic<int> cut{0}, running{kSlow};
  std::vector<std::thread> slow;
  for (int i = 0; i < kSlow; ++i) {
    // `i` is copied because the loop goes on changing it. The counters are shared by reference and
    // outlive the threads, which are joined below.
    slow.emplace_back([&, i] {
      RawConnection conn(server_->port(), "127.0.0.2");
      // This head has no empty line, so to the server it is never complete.
      std::string bytes = "POST " + kLogin + " HTTP/1.1\r\nHost: slow\r\nX-Pad: " + std::string(200, 'p');
      // Odd clients send a whole head first and then trickle the body. At a byte every quarter
      // second, 4000 bytes would take about 1000 seconds, so only the deadline can end them early.
      if (i % 2) {
        conn.send("POST " + kLogin + " HTTP/1.1\r\nHost: slow\r\nContent-Length: 4000\r\n\r\n");
        bytes = std::string(4000, 'b');
      }
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      for (size_t k = 0; conn.connected() && std::chrono::steady_clock::now() < giveUp; ++k) {
        if (!conn.send(bytes.substr(k % bytes.size(), 1))) break;
        // The read is also the pause between bytes: it waits 250 to 450 ms, by client, and returns
        // early if the server closes.
        conn.readUntilClosed(250 + (i % 5) * 50);  // a little over a byte every quarter second
        if (conn.closedByServer()) break;
      }
      if (conn.closedByServer()) ++cut;
      --running;
    });
  }
  // Idle connections that never send a byte cost no thread either.
  std::vector<std::unique_ptr<RawConnection>> idle;
  // The pointers are kept in a vector so that the connections stay open until the test ends.
  for (int i = 0; i < 20; ++i) idle.push_back(std::make_unique<RawConnection>(server_->port(), "127.0.0.6"));
  // Meanwhile a game polls on one kept-alive connection: every poll is answered.
  int polls = 0, answered = 0;
  httplib::Client cli("127.0.0.1", server_->port());
  cli.set_keep_alive(true);
  cli.set_read_timeout(kPatienceMs / 1000, 0);
  // Polling goes on until the last slow client is gone, and for ten rounds at least, so the
  // comparison below never rests on a handful of polls.
  while (running > 0 || polls < 10) {
    ++polls;
    auto r = cli.Post(kLogin.c_str(), "", "application/x-www-form-urlencoded");
    if (r && r->status == 200) ++answered;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // Joining comes before `cut` is read, and a std::thread destroyed while still joinable would end
  // the program.
  for (auto& t : slow) t.join();
  EXPECT_EQ(answered, polls);
  EXPECT_EQ(cut, kSlow) << "every trickling request was cut off at its deadline";
}

TEST_F(Http, ConnectionsOverTheCapsAreToldToComeBack) {
  seaserver::Config c = testConfig();
  // Three per address and six in all let the test reach each cap on its own: first one address is
  // full, then the whole server.
  c.maxConnectionsPerAddress = 3;
  c.maxConnections = 6;
  // A long keep-alive keeps the server from dropping the idle connections in the middle of the
  // test, which would free places unnoticed.
  c.keepAliveSeconds = 300;
  c.rateBurst = 0;
  c.ratePerSecond = 0;
  start(c);
  // Idle connections: they hold no thread, but they count. One that arrives while the server
  // still counts a connection just answered is refused and closed instead of held: it is
  // opened again before the next try.
  struct Held {
    const char* from;
    std::unique_ptr<RawConnection> conn;
  };
  std::vector<Held> held;
  auto hold = [&](const char* from) { held.push_back({from, std::make_unique<RawConnection>(server_->port(), from)}); };
  auto keepHeld = [&] {
    // A held connection has sent nothing, so anything to read on it is a refusal or a close.
    // Entries without a connection were given back on purpose and stay empty.
    for (Held& h : held)
      if (h.conn && h.conn->readable()) h.conn = std::make_unique<RawConnection>(server_->port(), h.from);
  };
  for (int i = 0; i < 3; ++i) hold("127.0.0.3");
  // "Connection: close" lets readUntilClosed() return as soon as the answer is over instead of
  // waiting out its full patience.
  auto tryFrom = [&](const char* from) {
    RawConnection conn(server_->port(), from);
    conn.send("POST " + kLogin + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    return conn.readUntilClosed();
  };
  // Until the status wanted comes, or a bound no healthy run nears: the server counts a
  // connection a moment after connect() returns, and one given back once it reads the close.
  auto until = [&](int status, const char* from) {
    std::string got;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    for (;;) {
      keepHeld();
      // The last answer is returned even when time runs out, so the caller's check fails with the
      // text it got instead of hanging.
      if (statusOf(got = tryFrom(from)) == status || std::chrono::steady_clock::now() >= giveUp) return got;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  std::string refused = until(503, "127.0.0.3");
  EXPECT_EQ(statusOf(refused), 503) << refused;
  EXPECT_NE(refused.find("Retry-After: 1"), std::string::npos) << refused;
  EXPECT_NE(bodyOf(refused).find("server busy"), std::string::npos);
  // With three held and this one, the server has four of its six places taken, and this address
  // holds none of its own.
  EXPECT_EQ(statusOf(tryFrom("127.0.0.1")), 200) << "another address is still served";
  // Three more from elsewhere fill the server: then every address is told.
  for (int i = 0; i < 3; ++i) hold("127.0.0.4");
  std::string full = until(503, "127.0.0.5");
  EXPECT_EQ(statusOf(full), 503) << full;
  // A connection given back makes room again.
  held.front().conn.reset();
  // The connection given back came from 127.0.0.3. That leaves two for the address and five in
  // all, so one more fits under both caps.
  std::string again = until(200, "127.0.0.3");
  EXPECT_EQ(statusOf(again), 200) << again;
}

TEST_F(Http, ImgServesOnlyRegularFilesReallyInItsFolder) {
  const fs::path img = fs::path(store_.dir()) / "img";
  const fs::path outside = fs::path(store_.dir()) / "secret.txt";
  fs::create_directories(img / "sub");
  std::ofstream(img / "fish.png") << "PNGDATA";
  // This text is the marker searched for in every body below, whatever the status.
  std::ofstream(outside) << "do not serve";
  fs::create_symlink(outside, img / "out.png");
  // This link's target lies inside the folder, so its refusal shows that links are turned down as
  // such and not for where they lead.
  fs::create_symlink(img / "fish.png", img / "alias.png");
  fs::create_symlink("/etc", img / "etc");
  start();
  httplib::Client cli("127.0.0.1", server_->port());
  struct Case { const char* path; int status; const char* body; };
  // Names that try to climb out get 400, plain or percent-encoded; a name of the right form with
  // no regular file behind it gets 404. A null body means only the status is compared.
  const Case cases[] = {
      {"/img/fish.png", 200, "PNGDATA"},
      {"/img/out.png", 404, nullptr},        // a link out of the folder
      {"/img/alias.png", 404, nullptr},      // links are not followed at all
      {"/img/etc", 404, nullptr},
      {"/img/sub", 404, nullptr},            // a folder is not a file
      {"/img/%2e%2e%2fsecret.txt", 400, nullptr},
      {"/img/..", 400, nullptr},
      {"/img/missing.png", 404, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = cli.Get(c.path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    if (c.body) {
      EXPECT_EQ(r->body, c.body);
    }
    EXPECT_EQ(r->body.find("do not serve"), std::string::npos);
  }
}

TEST_F(Http, HealthChecksTheSchemaNotOnlyTheConnection) {
  start();
  httplib::Client cli("127.0.0.1", server_->port());
  auto r = cli.Get("/health");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, R"({"database":"sqlite","status":"ok"})");
  // The connection still works after this; one missing table alone must turn the answer to 503.
  server_->db().exec("DROP TABLE relief_claims");
  r = cli.Get("/health");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 503) << "a balancer must stop sending relief claims here";
  EXPECT_NE(r->body.find("storage unavailable"), std::string::npos) << r->body;
  server_->db().migrate();
  // The database still answers queries here as well; a schema version of 0 has to be enough to
  // fail the check.
  server_->db().exec("UPDATE schema_version SET version = 0");
  r = cli.Get("/health");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 503) << r->body;
}

// The server is built here and not through start(), because the metrics port is picked at run time
// and has to be read back from it.
TEST_F(Http, MetricsCountOnTheirOwnLoopbackPort) {
  seaserver::Config c = testConfig();
  c.metricsPort = 0;
  c.rateBurst = 2;
  // One request every 1000 seconds: the burst of 2 does not refill during the test, so the third
  // POST is sure to be over it.
  c.ratePerSecond = 0.001;
  RunningServer server(store_, c);
  ASSERT_GT(server.metricsPort(), 0);
  httplib::Client cli("127.0.0.1", server.port());
  const std::string id = "a1b2c3d4e5f60718";
  cli.Post(("/api.php?m=main&a=today&device_id=" + id + "&sign=" + apisign::signRequest(id, "today")).c_str(), "",
           "application/x-www-form-urlencoded");
  // The wrong signature is refused inside an answer with HTTP status 200. That is why "today"
  // counts two answers with code 200 below but only one paid claim.
  cli.Post(("/api.php?m=main&a=today&device_id=" + id + "&sign=0").c_str(), "", "application/x-www-form-urlencoded");
  cli.Post(kLogin.c_str(), "", "application/x-www-form-urlencoded");  // over the burst
  // This request counts too: three POSTs and this 404 make the 4 in the duration histogram. The
  // one to the metrics port is not among them.
  auto onMain = cli.Get("/metrics");
  ASSERT_TRUE(onMain);
  EXPECT_EQ(onMain->status, 404) << "the game's port does not show them";
  httplib::Client ops("127.0.0.1", server.metricsPort());
  auto m = ops.Get("/metrics");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->status, 200);
  // rfind() from position 0 is a prefix test, so a charset may follow the version.
  EXPECT_EQ(m->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
  // Each line is searched with its line end, so a value of 1 cannot be matched by 10 or 12.
  for (const char* line : {"seabrisk_requests_total{action=\"today\",code=\"200\"} 2",
                           "seabrisk_requests_total{action=\"loginfuc\",code=\"429\"} 1",
                           "seabrisk_request_duration_seconds_bucket{le=\"+Inf\"} 4",
                           "seabrisk_request_duration_seconds_count 4", "seabrisk_claims_paid_total{kind=\"today\"} 1",
                           "seabrisk_claims_paid_total{kind=\"relief\"} 0",
                           "seabrisk_refusals_total{reason=\"bad_signature\"} 1",
                           "seabrisk_refusals_total{reason=\"rate_limited\"} 1", "seabrisk_database_errors_total 0",
                           "# TYPE seabrisk_request_duration_seconds histogram"})
    EXPECT_NE(m->body.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << m->body;
}

// The first claim announces a wait of 600 seconds. After the reload the second wait is 120, and
// 120 seconds later the claim is paid, although the old table would still have 480 to go. So a
// wait already begun is measured by the new table.
TEST_F(Http, AReloadChangesTheReliefTableForTheNextRequests) {
  seaserver::Config c = testConfig();
  c.reliefWaits = {0, 600};
  start(c);
  const std::string id = "a1b2c3d4e5f60718";
  const std::string claim = "/api.php?m=main&a=get_subsistence_allowances&device_id=" + id + "&sign=" +
                            apisign::signRequest(id, "get_subsistence_allowances");
  httplib::Client cli("127.0.0.1", server_->port());
  cli.set_keep_alive(true);
  auto r = cli.Post(claim.c_str(), "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(r);
  EXPECT_NE(r->body.find("\"daojishi\":600"), std::string::npos) << r->body;
  c.reliefWaits = {0, 120, 240};
  c.port = 0;  // as it runs
  std::string kept;
  server_->reload(c, &kept);
  // `kept` names the settings a reload leaves as they are; empty means the whole new config was
  // taken.
  EXPECT_EQ(kept, "");
  server_->now += 120;
  r = cli.Post(claim.c_str(), "", "application/x-www-form-urlencoded");  // the same connection
  ASSERT_TRUE(r);
  EXPECT_NE(r->body.find("\"status\":\"1\""), std::string::npos) << r->body;
  // The second claim announces the third wait, an entry that only the new table has.
  EXPECT_NE(r->body.find("\"daojishi\":240"), std::string::npos) << r->body;
  c.port = 1;
  server_->reload(c, &kept);
  // The listening port cannot change under a running server, so the reload reports it as kept.
  EXPECT_EQ(kept, "address and port");
}

}  // namespace

namespace {

// The rows show what is still allowed: header names and "Chunked" in any case, blanks around a
// length, an empty value, a tab before a value. `hasLength` tells a length of zero, as in "000",
// from no length at all.
TEST(StrictHead, AcceptsPlainHeadsAndReadsTheirFraming) {
  struct Case { const char* head; const char* method; const char* target; bool hasLength; uint64_t length; bool chunked; };
  const Case cases[] = {
      {"GET /health HTTP/1.1\r\nHost: x\r\n\r\n", "GET", "/health", false, 0, false},
      {"POST /api.php?a=b HTTP/1.0\r\ncontent-length:   12  \r\n\r\n", "POST", "/api.php?a=b", true, 12, false},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: Chunked\r\nX-Empty:\r\n\r\n", "POST", "/", false, 0, true},
      {"PUT /x HTTP/1.1\r\nContent-Length: 000\r\nX-Tab:\tvalue\r\n\r\n", "PUT", "/x", true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    seaserver::StrictHead h;
    std::string why;
    ASSERT_TRUE(seaserver::checkHead(c.head, h, &why)) << why;
    EXPECT_EQ(h.method, c.method);
    EXPECT_EQ(h.target, c.target);
    EXPECT_EQ(h.hasLength, c.hasLength);
    EXPECT_EQ(h.contentLength, c.length);
    EXPECT_EQ(h.chunked, c.chunked);
  }
  seaserver::StrictHead h;
  // The reason pointer may be null when the caller wants only the verdict.
  EXPECT_FALSE(seaserver::checkHead("GET / HTTP/1.1\r\nHost: x\r\n", h, nullptr)) << "no empty line yet";
  EXPECT_FALSE(seaserver::checkHead("POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n", h, nullptr))
      << "chunked coding is HTTP/1.1's";
  EXPECT_FALSE(seaserver::checkHead("GET /a\x01 HTTP/1.1\r\n\r\n", h, nullptr));
  // An array and not a pointer, so that sizeof counts past the embedded zero; the 1 taken off
  // below is the literal's own terminator. Passed as a plain C string, the head would end at the
  // zero and be refused as incomplete.
  static const char kNul[] = "GET / HTTP/1.1\r\nX: a\0b\r\n\r\n";
  std::string why;
  EXPECT_FALSE(seaserver::checkHead(std::string_view(kNul, sizeof kNul - 1), h, &why));
  // The reason is compared as well, because a head cut short would also be refused and would hide
  // a missing NUL check.
  EXPECT_EQ(why, "NUL in the head");
}

}  // namespace
