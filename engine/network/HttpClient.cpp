/*
 * Runs HTTP requests one at a time on a single worker thread and hands the answers back to the
 * frame thread. send copies a request into a Job and queues it; workerLoop takes it, performs the
 * transfer with libcurl, queues a Result and posts a drain that calls dispatchCompletions. mutex_
 * guards both queues and is not held during a transfer or a completion. Each request is retained
 * in send, and on shutdown the destructor releases those still queued.
 */
#include "engine/network/HttpClient.h"

#include <curl/curl.h>

#include <cstdio>

#include "engine/director/Director.h"

namespace engine {

namespace {
HttpClient* g_client = nullptr;
// Separate from the client's own mutex because the poster is static and can be set before a client
// exists.
std::mutex g_posterMutex;
std::function<void(std::function<void()>)> g_poster;

// What the curl callbacks share during one transfer. The pointers are borrowed from perform's
// Result and the client, so it is valid only while perform runs.
struct Transfer {
  std::vector<char>* data;
  std::vector<std::string>* headers;
  size_t maxBytes;
  bool tooBig = false;
  const std::atomic<bool>* stopping;
};

size_t onBody(char* ptr, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * n;
  // Checked before appending, so the body never exceeds the cap: with a cap of 10 and 8 bytes
  // held, a chunk of 2 is taken and a chunk of 3 aborts.
  if (t->data->size() + len > t->maxBytes) {
    t->tooBig = true;
    return 0;  // makes curl abort with a write error
  }
  t->data->insert(t->data->end(), ptr, ptr + len);
  return len;
}

// curl calls this once per header line, status lines and the headers of followed redirects
// included, so the list can hold more than the final answer's headers. The blank line ending each
// block is skipped.
size_t onHeader(char* ptr, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t len = size * n;
  std::string line(ptr, len);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (!line.empty()) t->headers->push_back(std::move(line));
  return len;
}

// Zero or a negative value counts as not set: own 0 with fallback 30 gives 30.
int timeoutOr(int own, int fallback) { return own > 0 ? own : fallback; }

// A nonzero return makes curl abort, which lets the destructor join the worker without waiting for
// a transfer to finish.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->stopping->load() ? 1 : 0;
}
}  // namespace

HttpClient* HttpClient::getInstance() {
  if (!g_client) g_client = new HttpClient();
  return g_client;
}

HttpClient* HttpClient::peekInstance() { return g_client; }

void HttpClient::destroyInstance() {
  delete g_client;
  g_client = nullptr;
}

void HttpClient::setMainThreadPoster(std::function<void(std::function<void()>)> poster) {
  std::lock_guard<std::mutex> lock(g_posterMutex);
  g_poster = std::move(poster);
}

HttpClient::HttpClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }

HttpClient::~HttpClient() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock so the worker cannot miss it between testing its wait condition and going
    // to sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  // The worker has been joined, so the queues can be walked without the lock. Each entry still
  // holds the reference taken in send.
  for (Job& j : jobs_) {
    j.request->dropCallback();
    j.request->release();
  }
  for (Result& r : results_) {
    r.request->dropCallback();
    r.request->release();
  }
  jobs_.clear();
  results_.clear();
  curl_global_cleanup();
}

size_t HttpClient::unansweredCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Three in flight with one result waiting gives 2. The comparison keeps the unsigned subtraction
  // from wrapping.
  return inFlight_ > results_.size() ? inFlight_ - results_.size() : 0;
}

void HttpClient::send(HttpRequest* request) {
  if (!request) return;
  request->retain();
  ++inFlight_;
  // Everything the transfer needs is copied here, so the worker never reads the request, and later
  // changes to it or to the client's defaults do not affect this job.
  Job job{request,
          Director::peekInstance(),
          request->getRequestType(),
          request->getUrl(),
          request->getRequestData(),
          request->getHeaders(),
          timeoutOr(request->getTimeoutForConnect(), connectTimeout_),
          timeoutOr(request->getTimeoutForRead(), readTimeout_),
          request->getMaxResponseBytes() ? request->getMaxResponseBytes() : maxResponseBytes_};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    // The thread starts with the first request; a client that sends nothing has none to join.
    if (!worker_.joinable()) worker_ = std::thread(&HttpClient::workerLoop, this);
  }
  wake_.notify_one();
}

void HttpClient::workerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_.load() || !jobs_.empty(); });
      // Tested before the queue, so jobs still waiting at shutdown are left for the destructor to
      // release.
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    Result r = perform(job);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      results_.push_back(std::move(r));
    }
    std::function<void(std::function<void()>)> poster;
    {
      std::lock_guard<std::mutex> lock(g_posterMutex);
      // Copied so that the poster is called without its lock held.
      poster = g_poster;
    }
    // Looks the client up again when it runs, since the client may have been destroyed after the
    // drain was posted.
    auto drain = [] {
      if (HttpClient* c = HttpClient::peekInstance()) c->dispatchCompletions();
    };
    if (poster) poster(drain);
    else if (job.director) job.director->postToMainThread(drain);
  }
}

HttpClient::Result HttpClient::perform(const Job& job) {
  Result r;
  r.request = job.request;
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "cannot start a transfer";
    return r;
  }
  char errbuf[CURL_ERROR_SIZE] = {0};
  Transfer t{&r.data, &r.headers, job.maxBytes, false, &stopping_};
  curl_slist* headers = nullptr;
  for (const std::string& h : job.headers) headers = curl_slist_append(headers, h.c_str());

  curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
  // Keeps curl from using signals for timeouts, which is unsuitable off the main thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Seabrisk");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.connectTimeout));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(job.readTimeout));
  // Rejects a body whose announced length is over the cap; onBody catches those that announce
  // none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  // curl calls onProgress only when this is switched off.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (job.type == HttpRequest::Type::POST) {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The size must be set before COPYPOSTFIELDS, which uses it to know how much to copy;
    // otherwise the body would be measured as a C string.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, job.body.empty() ? "" : job.body.data());
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }

  CURLcode rc = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.code);
  if (rc != CURLE_OK) {
    if (t.tooBig || rc == CURLE_FILESIZE_EXCEEDED) {
      r.error = "response body over " + std::to_string(job.maxBytes) + " bytes";
    } else {
      r.error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
    }
    // A partial body is dropped, while the headers and any status code received stay.
    r.data.clear();
  } else if (r.code < 200 || r.code >= 300) {
    // The transfer itself worked, so the body is kept and the server's error text stays readable.
    r.error = "HTTP status " + std::to_string(r.code);
  } else {
    r.ok = true;
  }
  if (headers) curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return r;
}

size_t HttpClient::dispatchCompletions() {
  std::deque<Result> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping the queue out lets completions run unlocked, so one that calls send does not
    // deadlock. Results arriving meanwhile wait for the next call.
    ready.swap(results_);
  }
  size_t n = 0;
  for (Result& r : ready) {
    deliver(r);
    ++n;
  }
  return n;
}

}  // namespace engine
