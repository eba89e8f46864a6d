#include "ApiServer.h"

#include "Cors.h"

#include <httplib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

namespace seaserver {

namespace {

constexpr size_t kMaxFileBytes = 64u << 20;  // the game takes no bigger download

double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void send(httplib::Response& res, const Answer& a) {
  Json::StreamWriterBuilder w;
  w["indentation"] = "";
  w["emitUTF8"] = true;
  res.status = a.httpStatus;
  res.set_content(Json::writeString(w, a.body), "application/json; charset=utf-8");
}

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
  if (ends(".ccz")) return "application/octet-stream";
  return "application/octet-stream";
}

// A parameter given once; a repeated one could make the signature and the action read two
// different values.
enum class Param1 { Missing, Once, Repeated };
Param1 single(const httplib::Request& req, const char* key, std::string& out) {
  size_t n = req.params.count(key);
  if (n == 0) return Param1::Missing;
  if (n > 1) return Param1::Repeated;
  out = req.params.find(key)->second;
  return Param1::Once;
}

// What the log line of the request on this thread shows; the logger runs on the same thread
// right after the handler.
struct LogNote {
  const char* action = "";
  std::string device;
};
thread_local LogNote g_note;

const char* knownAction(const std::string& a) {
  static const char* const names[] = {"checkversion", "loginfuc", "today", "is_get_subsistence",
                                      "get_subsistence_allowances"};
  for (const char* n : names)
    if (a == n) return n;
  return "(unknown)";
}

std::string timestamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return b;
}

}  // namespace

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
    : config_(config),
      db_(db),
      api_(config, db, std::move(clock)),
      limiter_(config.ratePerSecond, config.rateBurst),
      http_(std::make_unique<httplib::Server>()) {
  routes();
}

ApiServer::~ApiServer() { stop(); }

void ApiServer::routes() {
  httplib::Server& s = *http_;
  const int threads = config_.threads;
  s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  s.set_payload_max_length(config_.maxBodyBytes);
  s.set_read_timeout(5, 0);
  s.set_write_timeout(5, 0);
  s.set_keep_alive_timeout(2);  // an idle kept-alive connection holds a request thread
  s.set_tcp_nodelay(true);
  // Address reuse for quick restarts, but not port sharing: a second server on a taken port
  // must fail, not quietly split the requests with the first.
  s.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });  // small answers go out at once, not after a delayed ack

  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (req.target.size() > config_.maxTargetBytes) {
      send(res, GameApi::error(414, "-1", "request line too long"));
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // Pages of the origins the operator named may read the answers (the game's browser build);
  // a browser asks first with OPTIONS before a request it does not send plainly.
  s.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const bool preflight = req.method == "OPTIONS" && req.has_header("Access-Control-Request-Method");
    for (const auto& h : corsHeaders(config_.corsOrigins, req.get_header_value("Origin"), preflight))
      res.set_header(h.first, h.second);
  });
  s.Options("/api.php", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });

  auto api = [this](const httplib::Request& req, httplib::Response& res) {
    std::string m, a, id, sig;
    g_note = LogNote{};
    if (single(req, "m", m) != Param1::Once || m != "main")
      return send(res, GameApi::error(400, "-1", "unknown module (m must be main)"));
    if (single(req, "a", a) != Param1::Once) return send(res, GameApi::error(400, "-1", "no action (a)"));
    g_note.action = knownAction(a);
    if (a == "checkversion") {
      std::string version, channel;
      if (single(req, "ClientVersion", version) != Param1::Once || version.size() > 64)
        return send(res, GameApi::error(400, "-1", "bad ClientVersion"));
      if (single(req, "ChannelID", channel) == Param1::Repeated || channel.size() > 32)
        return send(res, GameApi::error(400, "-1", "bad ChannelID"));
      return send(res, api_.checkVersion(version));
    }
    const bool known = a == "loginfuc" || a == "today" || a == "is_get_subsistence" ||
                       a == "get_subsistence_allowances";
    if (!known) return send(res, GameApi::error(404, "-1", "unknown action"));
    if (single(req, "device_id", id) != Param1::Once || !GameApi::validDeviceId(id))
      return send(res, GameApi::error(400, "-1", "bad device_id"));
    g_note.device = idForLog(id);
    if (!limiter_.allow(id, monotonicSeconds())) {
      res.set_header("Retry-After", "1");
      return send(res, GameApi::error(429, "-1", "too many requests"));
    }
    const bool signedAction = a == "today" || a == "get_subsistence_allowances";
    if (signedAction && single(req, "sign", sig) != Param1::Once) sig.clear();
    try {
      if (a == "loginfuc") return send(res, api_.login(id));
      if (a == "today") return send(res, api_.today(id, sig));
      if (a == "is_get_subsistence") return send(res, api_.reliefCheck(id));
      return send(res, api_.reliefClaim(id, sig));
    } catch (const DbError& e) {
      std::fprintf(stderr, "%s database error: %s\n", timestamp().c_str(), e.what());
      return send(res, GameApi::error(503, "-1", "storage unavailable"));
    } catch (const std::exception& e) {
      // Answered here: the library's own answer would carry the message in a header.
      std::fprintf(stderr, "%s internal error: %s\n", timestamp().c_str(), e.what());
      return send(res, GameApi::error(500, "-1", "internal error"));
    }
  };
  s.Post("/api.php", api);
  s.Get("/api.php", api);

  s.Get(R"(/img/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    if (!plainFileName(name)) return send(res, GameApi::error(400, "-1", "bad file name"));
    const std::string path = config_.effectiveImgDir() + "/" + name;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      return send(res, GameApi::error(404, "-1", "no such file"));
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes)
      return send(res, GameApi::error(404, "-1", "file too large to serve"));
    std::ifstream in(path, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return send(res, GameApi::error(500, "-1", "cannot read the file"));
    res.set_content(std::move(body), contentType(name));
  });

  s.Get("/health", [this](const httplib::Request&, httplib::Response& res) {
    Answer a;
    try {
      db_.query("SELECT 1");
      a.body["status"] = "ok";
      a.body["database"] = db_.kind();
    } catch (const DbError&) {
      a = GameApi::error(503, "-1", "storage unavailable");
    }
    send(res, a);
  });

  // Whatever no route took (unknown paths, wrong methods, bodies over the cap) still gets
  // JSON with a reason.
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    const char* why = res.status == 404   ? "not found"
                      : res.status == 413 ? "request body too large"
                      : res.status == 414 ? "request line too long"
                      : res.status == 405 ? "method not allowed"
                                          : "bad request";
    send(res, GameApi::error(res.status, "-1", why));
  });

  if (!config_.quiet) {
    // Path and action only: the query holds the device id and its signature.
    s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
      if (req.path == "/health" && res.status == 200) return;  // balancers ask every few seconds
      const bool api = req.path == "/api.php";
      const std::string path = api || req.path.rfind("/img/", 0) == 0 || req.path == "/health" ? req.path : "(other)";
      std::string line = timestamp() + " " + (req.method.size() <= 8 ? req.method : "?") + " " + path.substr(0, 80);
      if (api && *g_note.action) line += std::string(" a=") + g_note.action;
      if (api && !g_note.device.empty()) line += " device=" + g_note.device;
      for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
      std::fprintf(stderr, "%s %d\n", line.c_str(), res.status);
      g_note = LogNote{};
    });
  }
}

bool ApiServer::bind(std::string* error) {
  if (config_.port == 0) {
    port_ = http_->bind_to_any_port(config_.listen);
    if (port_ <= 0) {
      if (error) *error = "cannot listen on " + config_.listen;
      return false;
    }
    return true;
  }
  if (!http_->bind_to_port(config_.listen, config_.port)) {
    if (error) *error = "cannot listen on " + config_.listen + ":" + std::to_string(config_.port) + " (in use?)";
    return false;
  }
  port_ = config_.port;
  return true;
}

bool ApiServer::serve() { return http_->listen_after_bind(); }

void ApiServer::stop() {
  if (http_) http_->stop();
}

bool ApiServer::isRunning() const { return http_->is_running(); }

}  // namespace seaserver
