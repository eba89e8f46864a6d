// Test servers on 127.0.0.1: a real HTTP server (cpp-httplib) on a free port, a socket
// that accepts connections and never answers, and a port where nothing listens.
#pragma once
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/network/HttpClient.h"

namespace testsupport {

class LoopbackServer {
 public:
  LoopbackServer() = default;
  ~LoopbackServer() { stop(); }
  httplib::Server& http() { return server_; }
  void start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void stop() {
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }
  int port() const { return port_; }
  std::string url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// The game's API on a loopback server, answering each POST to /api.php from a script: the
// body scripted for its action ("a"), else the default body, with one HTTP status for all.
// Every request's arguments are kept in order of arrival.
class ScriptedApi {
 public:
  explicit ScriptedApi(std::string body = "{}") : fallback_(std::move(body)) {
    server_.http().Post("/api.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      seen_.push_back(req.params);
      auto it = req.has_param("a") ? bodies_.find(req.get_param_value("a")) : bodies_.end();
      res.status = status_;
      res.set_content(it != bodies_.end() ? it->second : fallback_, "application/json");
    });
  }
  ~ScriptedApi() { stop(); }  // before the script the handler reads is gone
  void start() { server_.start(); }
  void stop() { server_.stop(); }
  std::string url(const std::string& path = "/") const { return server_.url(path); }
  // The body of every action with none of its own, and the status of every answer.
  void answer(const std::string& body, int status = 200) {
    std::lock_guard<std::mutex> lock(mutex_);
    fallback_ = body;
    status_ = status;
  }
  void answerFor(const std::string& action, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    bodies_[action] = body;
  }
  std::vector<httplib::Params> seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  // One argument of a request, or "" when it has none.
  static std::string arg(const httplib::Params& p, const char* key) {
    auto it = p.equal_range(key).first;  // the first of repeats, as the server reads them
    return it == p.end() || it->first != key ? std::string() : it->second;
  }

 private:
  LoopbackServer server_;
  std::mutex mutex_;
  std::string fallback_;
  std::map<std::string, std::string> bodies_;
  int status_ = 200;
  std::vector<httplib::Params> seen_;
};

// Listens, lets the kernel accept, and never reads or writes: a server that never answers.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  std::string url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A listener whose accept queue is full and never drained: new connections are never
// completed, so only the connect timeout ends an attempt.
class FullBacklogServer {
 public:
  FullBacklogServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 0);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    for (int i = 0; i < 4; ++i) {  // fill the queue; the later ones stay half-open
      int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
      fillers_[i] = c;
    }
  }
  ~FullBacklogServer() {
    for (int c : fillers_) ::close(c);
    ::close(fd_);
  }
  std::string url(const std::string& path = "/") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  int fillers_[4] = {-1, -1, -1, -1};
};

// A loopback port that was free a moment ago: connecting to it is refused.
inline int refusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Runs the client's completions, as the director does each frame, until done() or the limit.
inline bool pumpUntil(const std::function<bool()>& done, double seconds = 10.0) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    engine::HttpClient::getInstance()->dispatchCompletions();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace testsupport
