// The browser's HttpClient: the page's fetch moves the bytes (emscripten's fetch over the
// browser's own request machinery), so no worker thread is needed. Answers arrive between frames
// on the page's one thread; they wait in the same queue as on the desktop and their completions
// run when the director drains it at the start of the next frame.
#include "engine/network/HttpClient.h"

#include <emscripten/fetch.h>

#include <cstdio>
#include <cstring>
#include <map>

#include "engine/director/Director.h"

namespace engine {

namespace {
HttpClient* g_client = nullptr;
std::function<void(std::function<void()>)> g_poster;

// One transfer in flight: what the answer needs, kept until the browser is done with it.
struct Flight {
  HttpRequest* request;
  Director* director;
  size_t maxBytes;
  std::vector<char> body;                 // the fetch reads the POST body from here
  std::vector<std::string> headerStrings;  // name and value, one after the other
  std::vector<const char*> headerPtrs;     // the same, null-terminated
};

std::map<emscripten_fetch_t*, Flight*> g_flights;

// An answer waiting for the next drain.
std::deque<HttpClient::Result> g_ready;

// "Name: value" lines as the name/value pairs fetch takes; a line without a colon is dropped.
void splitHeaders(const std::vector<std::string>& lines, Flight& f) {
  for (const std::string& line : lines) {
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    size_t v = line.find_first_not_of(' ', colon + 1);
    f.headerStrings.push_back(line.substr(0, colon));
    f.headerStrings.push_back(v == std::string::npos ? std::string() : line.substr(v));
  }
  for (const std::string& s : f.headerStrings) f.headerPtrs.push_back(s.c_str());
  f.headerPtrs.push_back(nullptr);
}

std::vector<std::string> responseHeaders(emscripten_fetch_t* fetch) {
  std::vector<std::string> out;
  size_t len = emscripten_fetch_get_response_headers_length(fetch);
  if (len == 0) return out;
  std::string raw(len + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, &raw[0], raw.size());
  size_t at = 0;
  while (at < len) {
    size_t end = raw.find('\n', at);
    if (end == std::string::npos || end > len) end = len;
    std::string line = raw.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.pop_back();
    if (!line.empty()) out.push_back(std::move(line));
    at = end + 1;
  }
  return out;
}

// An answer, or the browser's refusal: kept for the next drain, which is posted to the frame.
void finish(emscripten_fetch_t* fetch, bool succeeded) {
  auto it = g_flights.find(fetch);
  if (it == g_flights.end() || !g_client) {  // the client went away; nothing waits for it
    emscripten_fetch_close(fetch);
    return;
  }
  Flight* fl = it->second;
  g_flights.erase(it);
  HttpClient::Result r;
  r.request = fl->request;
  r.code = fetch->status;
  if (!succeeded) {
    // Status 0 is what the browser says for a refused connection, a CORS refusal or a timeout.
    r.error = fetch->status ? "HTTP status " + std::to_string(fetch->status)
                            : std::string("no answer from ") + fetch->url;
  } else if (fetch->numBytes > fl->maxBytes) {
    r.error = "response body over " + std::to_string(fl->maxBytes) + " bytes";
  } else if (fetch->status < 200 || fetch->status >= 300) {
    r.error = "HTTP status " + std::to_string(fetch->status);
  } else {
    r.ok = true;
    r.data.assign(fetch->data, fetch->data + fetch->numBytes);
    r.headers = responseHeaders(fetch);
  }
  Director* director = fl->director;
  delete fl;
  emscripten_fetch_close(fetch);
  g_ready.push_back(std::move(r));
  auto drain = [] {
    if (HttpClient* c = HttpClient::peekInstance()) c->dispatchCompletions();
  };
  if (g_poster) g_poster(drain);
  else if (director) director->postToMainThread(drain);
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
  g_poster = std::move(poster);
}

HttpClient::HttpClient() {}

HttpClient::~HttpClient() {
  // Transfers still in flight are aborted; their requests go without their completions.
  auto flights = std::move(g_flights);
  g_flights.clear();
  for (auto& kv : flights) {
    emscripten_fetch_close(kv.first);
    kv.second->request->dropCallback();
    kv.second->request->release();
    delete kv.second;
  }
  for (HttpClient::Result& r : g_ready) {
    r.request->dropCallback();
    r.request->release();
  }
  g_ready.clear();
}

size_t HttpClient::unansweredCount() const {
  return inFlight_ > g_ready.size() ? inFlight_ - g_ready.size() : 0;
}

void HttpClient::workerLoop() {}

HttpClient::Result HttpClient::perform(const Job&) { return Result(); }

void HttpClient::send(HttpRequest* request) {
  if (!request) return;
  request->retain();
  ++inFlight_;
  auto* f = new Flight{request, Director::peekInstance(),
                       request->getMaxResponseBytes() ? request->getMaxResponseBytes() : maxResponseBytes_,
                       request->getRequestData(), {}, {}};
  splitHeaders(request->getHeaders(), *f);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  const bool post = request->getRequestType() == HttpRequest::Type::POST;
  std::strcpy(attr.requestMethod, post ? "POST" : "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // The browser has no separate connect limit: the whole request gets both (the request's own,
  // else the client's).
  const int connect = request->getTimeoutForConnect() > 0 ? request->getTimeoutForConnect() : connectTimeout_;
  const int read = request->getTimeoutForRead() > 0 ? request->getTimeoutForRead() : readTimeout_;
  attr.timeoutMSecs = static_cast<unsigned long>(connect + read) * 1000ul;
  attr.requestHeaders = f->headerPtrs.size() > 1 ? f->headerPtrs.data() : nullptr;
  if (post) {
    attr.requestData = f->body.data();
    attr.requestDataSize = f->body.size();
  }
  attr.onsuccess = [](emscripten_fetch_t* fetch) { finish(fetch, true); };
  attr.onerror = [](emscripten_fetch_t* fetch) { finish(fetch, false); };
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, request->getUrl().c_str());
  g_flights[fetch] = f;
}

size_t HttpClient::dispatchCompletions() {
  std::deque<Result> ready;
  ready.swap(g_ready);
  size_t n = 0;
  for (Result& r : ready) {
    deliver(r);
    ++n;
  }
  return n;
}

}  // namespace engine
