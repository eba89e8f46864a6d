// The one shared HTTP client. libcurl moves the bytes on a worker thread; completions
// run on the frame thread when the director drains them (dispatchCompletions), so the
// game touches its state without locks. Every fault (no such host, refused, timeout,
// non-2xx status, body over the cap) comes back as a failed response, never a throw.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/network/HttpRequest.h"

namespace engine {

class Director;

class HttpClient {
 public:
  static HttpClient* getInstance();
  static HttpClient* peekInstance();  // null when none was made
  // Stops the worker (aborting a transfer in flight) and drops undelivered answers;
  // their requests and targets are released without running the completions.
  static void destroyInstance();

  // Defaults in seconds for requests that set none of their own; read at send() time.
  // A request's own timeouts never change these.
  void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
  int getTimeoutForConnect() const { return connectTimeout_; }
  // The whole transfer must finish within this many seconds once connected.
  void setTimeoutForRead(int seconds) { readTimeout_ = seconds; }
  int getTimeoutForRead() const { return readTimeout_; }
  void setMaxResponseBytes(size_t n) { maxResponseBytes_ = n; }
  size_t getMaxResponseBytes() const { return maxResponseBytes_; }

  // Queues the request (retained until its completion has run). Frame thread only.
  void send(HttpRequest* request);

  // Runs the completions of the answers that have arrived; returns how many ran.
  // The director calls this once a frame; tests call it while they wait.
  size_t dispatchCompletions();

  // Requests sent whose completion has not run yet.
  size_t pendingCount() const { return inFlight_; }
  // Requests the worker has not answered yet (answered ones wait for the next frame's drain).
  size_t unansweredCount() const;

  // After each answer the worker posts a drain to the director's main-thread queue (when a
  // director exists), so completions run at the start of the next frame without polling.
  // A poster set here replaces the director's. The answer itself stays in our queue.
  static void setMainThreadPoster(std::function<void(std::function<void()>)> poster);

  // A finished transfer (or its failure), waiting for the frame thread's drain.
  struct Result {
    HttpRequest* request;
    bool ok = false;
    long code = 0;
    std::vector<char> data;
    std::vector<std::string> headers;
    std::string error;
  };

  static constexpr int kDefaultConnectTimeout = 30;
  static constexpr int kDefaultReadTimeout = 60;
  static constexpr size_t kDefaultMaxResponseBytes = 16u << 20;

 private:
  struct Job {
    HttpRequest* request;  // touched only on the frame thread
    Director* director;    // taken on the frame thread; the director lives to process end
    HttpRequest::Type type;
    std::string url;
    std::vector<char> body;
    std::vector<std::string> headers;
    int connectTimeout;
    int readTimeout;
    size_t maxBytes;
  };
  HttpClient();
  ~HttpClient();
  void workerLoop();
  Result perform(const Job& job);
  // Runs one result's completion on the frame thread and lets its request go.
  void deliver(Result& r);

  int connectTimeout_ = kDefaultConnectTimeout;
  int readTimeout_ = kDefaultReadTimeout;
  size_t maxResponseBytes_ = kDefaultMaxResponseBytes;
  size_t inFlight_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::deque<Result> results_;
  std::atomic<bool> stopping_{false};
  std::thread worker_;
};

}  // namespace engine
