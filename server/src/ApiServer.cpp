#include "ApiServer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "HttpStrict.h"
#include "RateLimiter.h"

namespace seaserver {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using steady = std::chrono::steady_clock;

namespace {

constexpr size_t kMaxFileBytes = 64u << 20;  // the game takes no bigger download
constexpr size_t kMaxHeaderBytes = 8192;     // header lines, beyond the request line
constexpr auto kWriteTimeout = std::chrono::seconds(10);
// After refusing a request whose body is still coming, the rest is read and dropped for a
// moment, so the client sees the answer rather than a reset.
constexpr auto kLingerTime = std::chrono::seconds(2);
// Connections over the caps that are answered 503 at once; beyond, they are closed unanswered.
constexpr int kMaxRefusing = 1024;

double monotonicSeconds() { return std::chrono::duration<double>(steady::now().time_since_epoch()).count(); }

std::string timestamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  // gmtime_r fills the caller's buffer, so several request threads can make timestamps at once.
  gmtime_r(&t, &tm);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return b;
}

// One answer, as the workers make it and the connection writes it.
struct Reply {
  int status = 200;
  std::string body;
  const char* contentType = "application/json; charset=utf-8";
  bool retryAfter = false;
  bool close = false;
  // For the log line and the metrics: fixed names only.
  const char* route = "other";
  const char* action = "";
  std::string device;
  const char* refusal = nullptr;
};

std::string jsonText(const Json::Value& v) {
  Json::StreamWriterBuilder w;
  w["indentation"] = "";
  w["emitUTF8"] = true;
  return Json::writeString(w, v);
}

Reply answer(const Answer& a) {
  Reply r;
  r.status = a.httpStatus;
  r.body = jsonText(a.body);
  return r;
}

Reply refuse(int status, const char* error, const char* reason) {
  Reply r = answer(GameApi::error(status, "-1", error));
  r.refusal = reason;
  return r;
}

// With separators and a leading dot refused, the name can only mean a direct entry of the image
// directory. Spaces, control characters and non-ASCII bytes are refused too.
bool plainFileName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name == "." || name == ".." || name[0] == '.') return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x21 || c >= 0x7f) return false;
  return true;
}

const char* contentType(const std::string& name) {
  auto ends = [&](const char* ext) {
    size_t n = std::char_traits<char>::length(ext);
    return name.size() >= n && name.compare(name.size() - n, n, ext) == 0;
  };
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".plist") || ends(".xml")) return "application/xml";
  return "application/octet-stream";
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX decoding; in a query, '+' is a space.
std::string decode(std::string_view s, bool plusIsSpace) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else if (plusIsSpace && s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

using Params = std::multimap<std::string, std::string>;

void parseQuery(std::string_view q, Params& out) {
  while (!q.empty()) {
    size_t amp = q.find('&');
    std::string_view piece = q.substr(0, amp);
    q = amp == std::string_view::npos ? std::string_view() : q.substr(amp + 1);
    if (piece.empty()) continue;
    size_t eq = piece.find('=');
    out.emplace(decode(piece.substr(0, eq), true),
                eq == std::string_view::npos ? std::string() : decode(piece.substr(eq + 1), true));
  }
}

// A parameter given once; a repeated one could make the signature and the action read two
// different values.
enum class Param1 { Missing, Once, Repeated };
Param1 single(const Params& params, const char* key, std::string& out) {
  size_t n = params.count(key);
  if (n == 0) return Param1::Missing;
  if (n > 1) return Param1::Repeated;
  out = params.find(key)->second;
  return Param1::Once;
}

// Returns its own literal, never the caller's text: the log shows only words from this list, and
// the pointer outlives the request.
const char* knownAction(const std::string& a) {
  static const char* const names[] = {"checkversion", "loginfuc", "today", "is_get_subsistence",
                                      "get_subsistence_allowances"};
  for (const char* n : names)
    if (a == n) return n;
  return "(unknown)";
}

// The client's address as a key for the per-address count (v4 in v6 counts as v4).
std::string addressKey(const tcp::endpoint& e) {
  net::ip::address a = e.address();
  if (a.is_v6() && a.to_v6().is_v4_mapped()) a = net::ip::make_address_v4(net::ip::v4_mapped, a.to_v6());
  return a.to_string();
}

}  // namespace

struct ApiServer::Impl {
  Impl(const Config& config, Database& db, Clock clock)
      : db(db),
        config(std::make_shared<const Config>(config)),
        game(config, db, std::move(clock)),
        limiter(config.ratePerSecond, config.rateBurst),
        ioThreads(std::clamp(2 + config.threads / 8, 2, 8)),
        workers(static_cast<size_t>(config.threads)) {}

  std::shared_ptr<const Config> settings() const { return std::atomic_load(&config); }

  // Routing and the actions; runs on a worker.
  Reply handle(const http::request<http::string_body>& req, bool metricsPort);
  Reply apiRequest(const Params& params);
  Reply img(const std::string& name);
  Reply health();

  // Connection counts: true when one more from this address may be served.
  bool admit(const std::string& addr);
  void release(const std::string& addr);

  void accept(tcp::acceptor& acceptor, bool metricsPort);
  void log(const std::string& method, const std::string& path, const Reply& r);

  Database& db;
  std::shared_ptr<const Config> config;
  GameApi game;
  RateLimiter limiter;
  Metrics metrics;

  // Declared before the event loop: connections still queued in it count themselves out
  // when it goes.
  std::mutex countMutex;
  int open = 0;
  std::map<std::string, int> perAddress;

  int ioThreads;
  net::io_context ioc{ioThreads};
  net::thread_pool workers;
  std::optional<tcp::acceptor> acceptor, metricsAcceptor;
  int port = 0, metricsPortNo = 0;
  std::atomic<bool> running{false}, stopped{false};
  std::atomic<int> inFlight{0}, inlineRunning{0};
  std::atomic<int> refusing{0};  // connections being told 503, over the caps
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(ApiServer::Impl& server, tcp::socket socket, bool metricsPort, std::string addr, bool counted)
      : server_(server), stream_(std::move(socket)), metricsPort_(metricsPort), addr_(std::move(addr)),
        counted_(counted) {
    server_.metrics.connectionOpened();
  }
  ~Session() {
    server_.metrics.connectionClosed();
    if (counted_) server_.release(addr_);
    if (refusal_) server_.refusing.fetch_sub(1);
  }

  void start() { waitForRequest(); }

  // Over the connection caps: one answer and the connection ends.
  void refuseConnection() {
    refusal_ = true;
    server_.refusing.fetch_add(1);
    server_.metrics.refusal("too_many_connections");
    Reply r = refuse(503, "server busy", "too_many_connections");
    r.retryAfter = true;
    r.close = true;
    r.route = "connection";
    write(std::move(r), 11);
  }

 private:
  std::shared_ptr<const Config> cfg() const { return server_.settings(); }

  // A kept-alive connection waits here for the first byte of its next request, holding no
  // thread; the request's own deadline starts with that byte.
  void waitForRequest() {
    if (buffer_.size() > 0) return startRequest();
    stream_.expires_after(std::chrono::seconds(cfg()->keepAliveSeconds));
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, size_t n) {
      if (ec) return self->closeNow();
      self->buffer_.commit(n);
      self->startRequest();
    });
  }

  void startRequest() {
    deadline_ = steady::now() + std::chrono::seconds(cfg()->requestTimeoutSeconds);
    readHead();
  }

  void readHead() {
    // Blank lines between requests are allowed before a request line.
    for (;;) {
      auto data = static_cast<const char*>(buffer_.data().data());
      if (buffer_.size() >= 2 && data[0] == '\r' && data[1] == '\n') buffer_.consume(2);
      else break;
    }
    std::string_view data(static_cast<const char*>(buffer_.data().data()), buffer_.size());
    size_t end = data.find("\r\n\r\n");
    if (end != std::string_view::npos) return onHead(end + 4);
    const auto config = cfg();
    size_t lineEnd = data.find("\r\n");
    if (lineEnd == std::string_view::npos ? data.size() > config->maxTargetBytes + 64
                                          : lineEnd > config->maxTargetBytes + 64)
      return refuseRequest(refuse(414, "request line too long", "target_too_long"));
    if (data.size() > config->maxTargetBytes + 64 + kMaxHeaderBytes)
      return refuseRequest(refuse(431, "request header too large", "header_too_large"));
    stream_.expires_at(deadline_);
    stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, size_t n) {
      if (ec == beast::error::timeout) self->server_.metrics.refusal("deadline");
      if (ec) return self->closeNow();
      self->buffer_.commit(n);
      self->readHead();
    });
  }

  void onHead(size_t n) {
    const auto config = cfg();
    std::string_view head(static_cast<const char*>(buffer_.data().data()), n);
    StrictHead h;
    std::string why;
    if (!checkHead(head, h, &why)) return refuseRequest(refuse(400, "malformed request", "malformed_http"));
    if (h.target.size() > config->maxTargetBytes)
      return refuseRequest(refuse(414, "request line too long", "target_too_long"));
    if (h.hasLength && h.contentLength > config->maxBodyBytes)
      return refuseRequest(refuse(413, "request body too large", "body_too_large"));
    parser_.emplace();
    parser_->header_limit(static_cast<uint32_t>(n + 1));
    parser_->body_limit(config->maxBodyBytes);
    beast::error_code ec;
    parser_->put(net::buffer(head.data(), head.size()), ec);
    buffer_.consume(n);
    if (ec || !parser_->is_header_done()) return refuseRequest(refuse(400, "malformed request", "malformed_http"));
    if (parser_->is_done()) return dispatch();
    auto readBody = [self = shared_from_this()] {
      self->stream_.expires_at(self->deadline_);
      http::async_read(self->stream_, self->buffer_, *self->parser_, [self](beast::error_code ec, size_t) {
        if (ec == http::error::body_limit)
          return self->refuseRequest(refuse(413, "request body too large", "body_too_large"));
        if (ec == beast::error::timeout) self->server_.metrics.refusal("deadline");
        if (ec == beast::error::timeout || ec == http::error::end_of_stream || ec == net::error::eof ||
            ec == net::error::connection_reset)
          return self->closeNow();
        if (ec) return self->refuseRequest(refuse(400, "malformed request", "malformed_http"));
        self->dispatch();
      });
    };
    auto expect = parser_->get()[http::field::expect];
    if (beast::iequals(expect, "100-continue")) {
      static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      stream_.expires_after(kWriteTimeout);
      net::async_write(stream_, net::buffer(kContinue, sizeof kContinue - 1),
                       [self = shared_from_this(), readBody](beast::error_code ec, size_t) {
                         if (ec) return self->closeNow();
                         readBody();
                       });
      return;
    }
    readBody();
  }

  void dispatch() {
    const auto config = cfg();
    request_ = parser_->release();
    parser_.reset();
    started_ = steady::now();
    // Work waiting beyond what the workers clear in a moment: say so at once.
    if (server_.inFlight.load() >= config->threads * 64) {
      Reply r = refuse(503, "server busy", "busy");
      r.retryAfter = true;
      return finish(std::move(r));
    }
    server_.inFlight.fetch_add(1);
    // While another event thread is free for the sockets, this one runs the action itself:
    // two thread hand-offs cost more than a short statement. Else a worker runs it.
    if (server_.inlineRunning.fetch_add(1) < server_.ioThreads - 1) {
      Reply r = run();
      server_.inlineRunning.fetch_sub(1);
      server_.inFlight.fetch_sub(1);
      return finish(std::move(r));
    }
    server_.inlineRunning.fetch_sub(1);
    net::post(server_.workers, [self = shared_from_this()] {
      Reply r = self->run();
      self->server_.inFlight.fetch_sub(1);
      net::post(self->stream_.get_executor(), [self, r = std::move(r)]() mutable { self->finish(std::move(r)); });
    });
  }

  Reply run() {
    try {
      return server_.handle(request_, metricsPort_);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s internal error: %s\n", timestamp().c_str(), e.what());
      return refuse(500, "internal error", nullptr);
    }
  }

  void finish(Reply r) {
    const double seconds = std::chrono::duration<double>(steady::now() - started_).count();
    server_.metrics.request(r.action && *r.action ? r.action : r.route, r.status, seconds);
    if (r.refusal) server_.metrics.refusal(r.refusal);
    server_.log(std::string(request_.method_string()), std::string(request_.target()), r);
    if (!request_.keep_alive() || server_.stopped) r.close = true;
    write(std::move(r), request_.version());
  }

  // A request refused before it was read whole: answered, then the connection ends (what is
  // left of it cannot be trusted to frame the next one).
  void refuseRequest(Reply r) {
    r.close = true;
    server_.metrics.request("framing", r.status, 0);
    if (r.refusal) server_.metrics.refusal(r.refusal);
    if (!server_.settings()->quiet)
      std::fprintf(stderr, "%s (refused before reading) %d %s\n", timestamp().c_str(), r.status,
                   r.refusal ? r.refusal : "");
    write(std::move(r), 11);
  }

  void write(Reply r, unsigned version) {
    auto res = std::make_shared<http::response<http::string_body>>();
    res->version(version == 10 ? 10 : 11);
    res->result(static_cast<unsigned>(r.status));
    res->set(http::field::content_type, r.contentType);
    if (r.retryAfter) res->set(http::field::retry_after, "1");
    res->body() = std::move(r.body);
    res->keep_alive(!r.close);
    res->prepare_payload();
    const bool close = r.close;
    stream_.expires_after(kWriteTimeout);
    http::async_write(stream_, *res, [self = shared_from_this(), res, close](beast::error_code ec, size_t) {
      if (ec) return self->closeNow();
      if (close) return self->lingerAndClose();
      self->waitForRequest();
    });
  }

  void lingerAndClose() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    if (ec) return closeNow();
    lingerUntil_ = steady::now() + kLingerTime;
    drain();
  }

  void drain() {
    stream_.expires_at(lingerUntil_);
    buffer_.clear();
    stream_.async_read_some(buffer_.prepare(16384), [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return self->closeNow();
      self->drain();
    });
  }

  void closeNow() {
    beast::error_code ec;
    stream_.socket().close(ec);
  }

  ApiServer::Impl& server_;
  beast::tcp_stream stream_;
  bool metricsPort_;
  std::string addr_;
  bool counted_;
  bool refusal_ = false;
  beast::flat_buffer buffer_{1 << 20};
  std::optional<http::request_parser<http::string_body>> parser_;
  http::request<http::string_body> request_;
  steady::time_point deadline_, lingerUntil_, started_;
};

}  // namespace

bool ApiServer::Impl::admit(const std::string& addr) {
  const auto config = settings();
  std::lock_guard<std::mutex> lock(countMutex);
  if (open >= config->maxConnections) return false;
  int& mine = perAddress[addr];
  if (config->maxConnectionsPerAddress > 0 && mine >= config->maxConnectionsPerAddress) {
    if (mine == 0) perAddress.erase(addr);
    return false;
  }
  ++mine;
  ++open;
  return true;
}

void ApiServer::Impl::release(const std::string& addr) {
  std::lock_guard<std::mutex> lock(countMutex);
  --open;
  auto it = perAddress.find(addr);
  if (it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
}

void ApiServer::Impl::accept(tcp::acceptor& a, bool metricsPort) {
  a.async_accept(net::make_strand(ioc), [this, &a, metricsPort](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || !a.is_open()) return;
    if (ec == net::error::no_descriptors || ec.value() == ENFILE || ec == net::error::no_buffer_space ||
        ec == net::error::no_memory) {
      // Out of descriptors or memory: try again shortly rather than spin.
      auto timer = std::make_shared<net::steady_timer>(ioc, std::chrono::milliseconds(50));
      timer->async_wait([this, &a, metricsPort, timer](beast::error_code) { accept(a, metricsPort); });
      return;
    }
    if (ec) return accept(a, metricsPort);  // that client gave up before it was taken
    beast::error_code e2;
    socket.set_option(tcp::no_delay(true), e2);
    auto peer = socket.remote_endpoint(e2);
    const std::string addr = e2 ? std::string("?") : addressKey(peer);
    if (metricsPort) {
      std::make_shared<Session>(*this, std::move(socket), true, addr, false)->start();
    } else if (admit(addr)) {
      std::make_shared<Session>(*this, std::move(socket), false, addr, true)->start();
    } else if (refusing.load() < kMaxRefusing) {
      std::make_shared<Session>(*this, std::move(socket), false, addr, false)->refuseConnection();
    } else {
      metrics.refusal("too_many_connections");  // a flood: not even an answer
    }
    accept(a, metricsPort);
  });
}

void ApiServer::Impl::log(const std::string& method, const std::string& target, const Reply& r) {
  if (settings()->quiet) return;
  std::string path = decode(std::string_view(target).substr(0, target.find('?')), false);
  if ((path == "/health" || path == "/metrics") && r.status == 200) return;  // asked every few seconds
  const bool isApi = path == "/api.php";
  if (!(isApi || path.rfind("/img/", 0) == 0 || path == "/health" || path == "/metrics")) path = "(other)";
  // Path and action only: the query holds the device id and its signature.
  std::string line = timestamp() + " " + (method.size() <= 8 ? method : "?") + " " + path.substr(0, 80);
  if (isApi && r.action && *r.action) line += std::string(" a=") + r.action;
  if (isApi && !r.device.empty()) line += " device=" + r.device;
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
  std::fprintf(stderr, "%s %d\n", line.c_str(), r.status);
}

Reply ApiServer::Impl::handle(const http::request<http::string_body>& req, bool metricsPort) {
  const std::string target(req.target());
  const size_t q = target.find('?');
  const std::string path = decode(std::string_view(target).substr(0, q), false);
  const bool get = req.method() == http::verb::get, post = req.method() == http::verb::post;
  if (metricsPort) {
    if (path == "/metrics" && get) {
      Reply r;
      r.route = "metrics";
      r.body = metrics.text();
      r.contentType = "text/plain; version=0.0.4; charset=utf-8";
      return r;
    }
    Reply r = refuse(404, "not found", "not_found");
    return r;
  }
  if (path == "/api.php" && (get || post)) {
    Params params;
    if (q != std::string::npos) parseQuery(std::string_view(target).substr(q + 1), params);
    // A form body's fields count as parameters too, as they would for any form handler.
    if (post && beast::iequals(req[http::field::content_type].substr(0, 33), "application/x-www-form-urlencoded"))
      parseQuery(req.body(), params);
    Reply r = apiRequest(params);
    r.route = "api";
    return r;
  }
  if (path.rfind("/img/", 0) == 0 && get) {
    Reply r = img(path.substr(5));
    r.route = "img";
    return r;
  }
  if (path == "/health" && get) {
    Reply r = health();
    r.route = "health";
    return r;
  }
  return refuse(404, "not found", "not_found");
}

Reply ApiServer::Impl::apiRequest(const Params& params) {
  std::string m, a, id, sig;
  if (single(params, "m", m) != Param1::Once || m != "main")
    return refuse(400, "unknown module (m must be main)", "bad_request");
  if (single(params, "a", a) != Param1::Once) return refuse(400, "no action (a)", "bad_request");
  const char* action = knownAction(a);
  auto tagged = [&](Reply r) {
    r.action = action;
    return r;
  };
  if (a == "checkversion") {
    std::string version, channel;
    if (single(params, "ClientVersion", version) != Param1::Once || version.size() > 64)
      return tagged(refuse(400, "bad ClientVersion", "bad_request"));
    if (single(params, "ChannelID", channel) == Param1::Repeated || channel.size() > 32)
      return tagged(refuse(400, "bad ChannelID", "bad_request"));
    return tagged(answer(game.checkVersion(version)));
  }
  const bool known = a == "loginfuc" || a == "today" || a == "is_get_subsistence" || a == "get_subsistence_allowances";
  if (!known) return tagged(refuse(404, "unknown action", "unknown_action"));
  if (single(params, "device_id", id) != Param1::Once || !GameApi::validDeviceId(id))
    return tagged(refuse(400, "bad device_id", "bad_request"));
  const std::string shown = ApiServer::idForLog(id);
  auto forDevice = [&](Reply r) {
    r.action = action;
    r.device = shown;
    return r;
  };
  if (!limiter.allow(id, monotonicSeconds())) {
    Reply r = refuse(429, "too many requests", "rate_limited");
    r.retryAfter = true;
    return forDevice(std::move(r));
  }
  const bool signedAction = a == "today" || a == "get_subsistence_allowances";
  if (signedAction && single(params, "sign", sig) != Param1::Once) sig.clear();
  try {
    Answer out;
    if (a == "loginfuc") out = game.login(id);
    else if (a == "today") out = game.today(id, sig);
    else if (a == "is_get_subsistence") out = game.reliefCheck(id);
    else out = game.reliefClaim(id, sig);
    Reply r = forDevice(answer(out));
    if (signedAction) {
      const std::string status = out.body.get("status", "").asString();
      if (status == "1") metrics.claimPaid(a == "today" ? "today" : "relief");
      else if (status == "0" && out.body.isMember("error")) r.refusal = "bad_signature";
    }
    return r;
  } catch (const DbError& e) {
    metrics.databaseError();
    std::fprintf(stderr, "%s database error: %s\n", timestamp().c_str(), e.what());
    return forDevice(refuse(503, "storage unavailable", "storage_unavailable"));
  }
}

Reply ApiServer::Impl::img(const std::string& name) {
  if (!plainFileName(name)) return refuse(400, "bad file name", "bad_request");
  // Opened by its plain name inside the folder, following no link: what is served is a
  // regular file that really lies in the folder.
  const std::string dir = settings()->effectiveImgDir();
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return refuse(404, "no such file", "not_found");
  int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  ::close(dfd);
  if (fd < 0) return refuse(404, "no such file", "not_found");
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(404, "no such file", "not_found");
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
    ::close(fd);
    return refuse(404, "file too large to serve", "not_found");
  }
  Reply r;
  r.body.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < r.body.size()) {
    ssize_t n = ::read(fd, &r.body[got], r.body.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got != r.body.size()) return refuse(500, "cannot read the file", nullptr);
  r.contentType = contentType(name);
  return r;
}

Reply ApiServer::Impl::health() {
  // The connection alone is not enough: every table the actions use must be there, at the
  // schema version this server writes.
  try {
    auto rows = db.query("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    if (rows.empty() || boundedInt(rows[0][0], 0, 1 << 20) != currentSchemaVersion())
      return refuse(503, "schema version differs", "storage_unavailable");
    for (const char* table : {"devices", "daily_claims", "relief_claims"})
      db.query(std::string("SELECT 1 FROM ") + table + " WHERE 1 = 0");  // fixed names
  } catch (const DbError&) {
    metrics.databaseError();
    return refuse(503, "storage unavailable", "storage_unavailable");
  }
  Answer a;
  a.body["status"] = "ok";
  a.body["database"] = db.kind();
  return answer(a);
}

// Shows at most four characters: "load-00000001" becomes "load...". Bytes that are not printable
// ASCII become "?", and an empty id gives "-".
std::string ApiServer::idForLog(const std::string& id) {
  if (id.empty()) return "-";
  std::string out;
  for (size_t i = 0; i < id.size() && i < 4; ++i) {
    unsigned char c = static_cast<unsigned char>(id[i]);
    out += (c >= 0x21 && c < 0x7f) ? static_cast<char>(c) : '?';
  }
  return out + "...";
}

ApiServer::ApiServer(const Config& config, Database& db, Clock clock)
    : impl_(std::make_unique<Impl>(config, db, std::move(clock))) {}

ApiServer::~ApiServer() {
  stop();
  impl_->workers.join();
}

namespace {

bool listenOn(net::io_context& ioc, std::optional<tcp::acceptor>& out, const std::string& host, int port,
              int* bound, std::string* error) {
  beast::error_code ec;
  tcp::resolver resolver(ioc);
  auto results = resolver.resolve(host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service, ec);
  if (ec || results.empty()) {
    if (error) *error = "cannot listen on " + host;
    return false;
  }
  for (const auto& r : results) {
    tcp::acceptor a(ioc);
    a.open(r.endpoint().protocol(), ec);
    if (ec) continue;
    // Address reuse for quick restarts, but not port sharing: a second server on a taken port
    // must fail, not quietly split the requests with the first.
    a.set_option(net::socket_base::reuse_address(true), ec);
    a.bind(r.endpoint(), ec);
    if (ec) continue;
    a.listen(net::socket_base::max_listen_connections, ec);
    if (ec) continue;
    *bound = a.local_endpoint().port();
    out.emplace(std::move(a));
    return true;
  }
  if (error)
    *error = port == 0 ? "cannot listen on " + host
                       : "cannot listen on " + host + ":" + std::to_string(port) + " (in use?)";
  return false;
}

}  // namespace

bool ApiServer::bind(std::string* error) {
  const auto config = impl_->settings();
  // Each connection is a descriptor: take what the system allows.
  struct rlimit rl {};
  if (getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur < rl.rlim_max) {
    rl.rlim_cur = rl.rlim_max;
    setrlimit(RLIMIT_NOFILE, &rl);
  }
  if (!listenOn(impl_->ioc, impl_->acceptor, config->listen, config->port, &impl_->port, error)) return false;
  if (config->metricsPort >= 0 &&
      !listenOn(impl_->ioc, impl_->metricsAcceptor, config->metricsListen, config->metricsPort, &impl_->metricsPortNo,
                error)) {
    if (error) *error += " (metrics)";
    return false;
  }
  return true;
}

int ApiServer::port() const { return impl_->port; }
int ApiServer::metricsPort() const { return impl_->metricsPortNo; }
Metrics& ApiServer::metrics() { return impl_->metrics; }

bool ApiServer::serve() {
  Impl& s = *impl_;
  if (!s.acceptor || s.stopped) return false;
  s.accept(*s.acceptor, false);
  if (s.metricsAcceptor) s.accept(*s.metricsAcceptor, true);
  std::vector<std::thread> threads;
  for (int i = 1; i < s.ioThreads; ++i) threads.emplace_back([&s] { s.ioc.run(); });
  s.running = true;
  s.ioc.run();
  for (auto& t : threads) t.join();
  s.running = false;
  return true;
}

void ApiServer::stop() {
  Impl& s = *impl_;
  if (s.stopped.exchange(true)) return;
  net::post(s.ioc, [&s] {
    beast::error_code ec;
    if (s.acceptor) s.acceptor->close(ec);
    if (s.metricsAcceptor) s.metricsAcceptor->close(ec);
  });
  // Requests under way get their answers (with "Connection: close") for up to 5 s.
  if (s.running) {
    const auto until = steady::now() + std::chrono::seconds(5);
    while (s.inFlight.load() > 0 && steady::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // their writes
  }
  s.ioc.stop();
}

bool ApiServer::isRunning() const { return impl_->running; }

void ApiServer::reload(const Config& next, std::string* kept) {
  Impl& s = *impl_;
  const auto old = s.settings();
  auto fresh = std::make_shared<Config>(next);
  std::string notes;
  auto keep = [&](bool changed, const char* what) {
    if (changed) notes += std::string(notes.empty() ? "" : ", ") + what;
  };
  keep(fresh->listen != old->listen || fresh->port != old->port, "address and port");
  keep(fresh->metricsListen != old->metricsListen || fresh->metricsPort != old->metricsPort, "metrics port");
  keep(fresh->databaseUrl != old->databaseUrl || fresh->dataDir != old->dataDir, "database");
  keep(fresh->threads != old->threads, "threads");
  keep(fresh->ratePerSecond != old->ratePerSecond || fresh->rateBurst != old->rateBurst, "rate limit");
  fresh->listen = old->listen;
  fresh->port = old->port;
  fresh->metricsListen = old->metricsListen;
  fresh->metricsPort = old->metricsPort;
  fresh->databaseUrl = old->databaseUrl;
  fresh->dataDir = old->dataDir;
  fresh->threads = old->threads;
  fresh->ratePerSecond = old->ratePerSecond;
  fresh->rateBurst = old->rateBurst;
  fresh->portFile = old->portFile;
  std::shared_ptr<const Config> c = fresh;
  std::atomic_store(&s.config, c);
  s.game.setConfig(c);
  if (kept) *kept = notes;
}

}  // namespace seaserver
