// The HTTP client against real servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "media/LoopbackServer.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testsupport::pumpUntil;

namespace {

// What a completion copied out of its response, so the checks can run after the response itself is
// gone. The defaults describe a request whose completion has not run; thread records where the
// completion ran.
struct Answer {
  bool done = false;
  bool ok = false;
  long code = 0;
  std::string body;
  std::string error;
  std::string tag;
  std::thread::id thread;
};

// A callback target that reports its own destruction through a flag, which must outlive it. The
// tests hold it by reference count only, so the flag shows when the last holder let go.
class Target : public engine::Ref {
 public:
  explicit Target(bool* gone) : gone_(gone) {}
  ~Target() override { *gone_ = true; }

 private:
  bool* gone_;
};

// Builds a request whose completion fills *out. The caller owns the one reference from new and
// must release it after sending; out is kept as a plain pointer and must still exist when the
// completion runs.
HttpRequest* makeRequest(HttpRequest::Type type, const std::string& url, Answer* out,
                         engine::Ref* target = nullptr) {
  auto* r = new HttpRequest();
  r->setRequestType(type);
  r->setUrl(url);
  // The tag is derived from the URL so that a test can tell that a response leads back to its own
  // request.
  r->setTag("t-" + url);
  r->setResponseCallback(target, [out](HttpClient*, HttpResponse* resp) {
    out->done = true;
    out->ok = resp->isSucceed();
    out->code = resp->getResponseCode();
    out->body = resp->getResponseDataString();
    out->error = resp->getErrorBuffer();
    out->tag = resp->getHttpRequest()->getTag();
    out->thread = std::this_thread::get_id();
  });
  return r;
}

// Sends one request and runs completions on the calling thread until it is answered or the wait is
// over. Running out of time is recorded as a failure naming the URL, and the Answer then comes
// back with done still false.
Answer fetch(HttpRequest::Type type, const std::string& url, double wait = 10.0) {
  Answer a;
  HttpRequest* r = makeRequest(type, url, &a);
  HttpClient::getInstance()->send(r);
  // The client holds the request from send() on, so the local reference can go before the answer
  // arrives.
  r->release();
  EXPECT_TRUE(pumpUntil([&] { return a.done; }, wait)) << url;
  return a;
}

// Gives each test a running loopback server and a client made anew, so timeouts and size caps set
// by one test do not reach the next. The routes are registered before the server starts listening.
class Http : public ::testing::Test {
 protected:
  void SetUp() override {
    HttpClient::destroyInstance();
    auto& s = server_.http();
    s.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    // Echoes the body between brackets, then one header's value: with neither sent, the answer is
    // "POST[] " with its trailing space.
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("POST[" + req.body + "] " + req.get_header_value("X-Seabrisk"), "text/plain");
    });
    // The number in the path becomes the status, so /status/404 answers 404 with a body.
    s.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("status body", "text/plain");
    });
    s.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
      // The length of 12 is needed because the first byte is zero: without it the string would end
      // there and be empty.
      res.set_content(std::string("\x00\xff{\"not json", 12), "application/octet-stream");
    });
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(300000, 'x'), "application/octet-stream");
    });
    s.Get("/chunked-big", [](const httplib::Request&, httplib::Response& res) {
      // Called again with a growing offset: 30 pieces of 10000 bytes, then done at 300000. A
      // chunked answer announces no total length, so a size cap can only act on the bytes as they
      // arrive.
      res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 300000) { sink.done(); return true; }
        std::string piece(10000, 'y');
        sink.write(piece.data(), piece.size());
        return true;
      });
    });
    // The 2.5 seconds lie above the 1-second timeout a single request sets for itself below, and
    // inside the client's default.
    s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2500));
      res.set_content("late", "text/plain");
    });
    s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    server_.start();
  }
  // The client goes first, so that no request of its own is still running against the server when
  // that stops.
  void TearDown() override {
    HttpClient::destroyInstance();
    server_.stop();
  }
  testsupport::LoopbackServer server_;
};

TEST_F(Http, SuccessAndStatusOutcomes) {
  // ok is expected for 2xx answers only, yet a failed status still delivers its code and body. A
  // null body means the text is not compared in the loop.
  struct Case { const char* path; HttpRequest::Type type; bool ok; long code; const char* body; };
  const Case cases[] = {
      {"/ok", HttpRequest::Type::GET, true, 200, "hello"},
      {"/redirect", HttpRequest::Type::GET, true, 200, "hello"},
      {"/echo", HttpRequest::Type::POST, true, 200, "POST[] "},
      {"/status/204", HttpRequest::Type::GET, true, 204, ""},
      {"/status/404", HttpRequest::Type::GET, false, 404, "status body"},
      {"/status/500", HttpRequest::Type::GET, false, 500, "status body"},
      {"/status/302", HttpRequest::Type::GET, false, 302, "status body"},  // a redirect with nowhere to go
      {"/garbage", HttpRequest::Type::GET, true, 200, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Answer a = fetch(c.type, server_.url(c.path));
    EXPECT_EQ(a.ok, c.ok);
    EXPECT_EQ(a.code, c.code);
    if (c.body) { EXPECT_EQ(a.body, c.body); }
    EXPECT_EQ(a.tag, "t-" + server_.url(c.path));
    EXPECT_EQ(a.thread, std::this_thread::get_id()) << "completion left the frame thread";
    if (!c.ok) { EXPECT_NE(a.error, ""); }
  }
  // Compared apart from the table, because a const char* entry would end at the leading zero byte.
  Answer g = fetch(HttpRequest::Type::GET, server_.url("/garbage"));
  EXPECT_EQ(g.body, std::string("\x00\xff{\"not json", 12)) << "body bytes must come through untouched";
}

TEST_F(Http, PostCarriesBodyAndHeaders) {
  Answer a;
  HttpRequest* r = makeRequest(HttpRequest::Type::POST, server_.url("/echo"), &a);
  // Nine bytes: seven of text, a zero byte and the final c. The explicit length carries the zero
  // along, which shows that the body is sent by size and not as a C string.
  r->setRequestData(std::string("a=1&b=2\0c", 9));
  r->setHeaders({"X-Seabrisk: yes"});
  HttpClient::getInstance()->send(r);
  r->release();
  ASSERT_TRUE(pumpUntil([&] { return a.done; }));
  EXPECT_TRUE(a.ok);
  // The 19 bytes are "POST[" (5), the body (9), "] " (2) and the header value "yes" (3).
  EXPECT_EQ(a.body, std::string("POST[a=1&b=2\0c] yes", 19));
}

// Every kind of failure must still run the completion, with ok false, a reason in the error text
// and an empty body. For the two oversized answers this means that the part already received is
// not handed over.
TEST_F(Http, TransportFaultsGiveFailedResponses) {
  HttpClient* c = HttpClient::getInstance();
  c->setTimeoutForConnect(2);
  c->setTimeoutForRead(1);
  // The cap of 100000 lies below the 300000 bytes of both big routes, while "hello" from /ok
  // passes under it at the end.
  c->setMaxResponseBytes(100000);
  testsupport::SilentServer silent;
  struct Case { std::string what; std::string url; };
  const Case cases[] = {
      {"refused", "http://127.0.0.1:" + std::to_string(testsupport::refusedPort()) + "/"},
      {"never answers", silent.url("/")},
      {"body over the cap", server_.url("/big")},
      {"chunked body over the cap", server_.url("/chunked-big")},
      {"not http", "file:///etc/hostname"},
      {"malformed url", "http://[::1"},
  };
  // Each fault ends its request by itself (the silent one by the 1-second read timeout); the
  // limit is one no loaded machine reaches, for a request that would otherwise hang.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto t0 = std::chrono::steady_clock::now();
    Answer a = fetch(HttpRequest::Type::GET, k.url, 55.0);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_TRUE(a.done);
    EXPECT_FALSE(a.ok);
    EXPECT_NE(a.error, "");
    EXPECT_EQ(a.body, "");
    EXPECT_LT(secs, 45.0);
  }
  // Uses the same client with the same short timeouts, so a fault that left it stuck would show
  // here.
  Answer ok = fetch(HttpRequest::Type::GET, server_.url("/ok"));
  EXPECT_TRUE(ok.ok) << "the client keeps working after faults";
}

TEST_F(Http, ConnectTimeoutEndsAConnectionThatNeverCompletes) {
  testsupport::FullBacklogServer full;
  HttpClient* c = HttpClient::getInstance();
  c->setTimeoutForConnect(1);
  // The read timeout of 60 seconds is longer than the 55-second wait, so only the 1-second connect
  // timeout can end the request in time.
  c->setTimeoutForRead(60);
  auto t0 = std::chrono::steady_clock::now();
  Answer a = fetch(HttpRequest::Type::GET, full.url("/"), 55.0);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_TRUE(a.done);
  EXPECT_FALSE(a.ok);
  EXPECT_LT(secs, 45.0) << "the read timeout must not be what ended it";
  // The first letter is left out so that both "Connect" and "connect" match.
  EXPECT_NE(a.error.find("onnect"), std::string::npos) << a.error;
}

// A request's own timeout ends that request only: the next one, with none of its own, waits
// as long as the client's default. The short one is cut by a server that never answers, so
// no load makes it succeed; the slow answer comes far inside the default.
TEST_F(Http, ARequestsOwnTimeoutLeavesTheNextOnTheDefault) {
  HttpClient* c = HttpClient::getInstance();
  c->setTimeoutForRead(HttpClient::kDefaultReadTimeout);
  testsupport::SilentServer silent;
  Answer shortOne;
  HttpRequest* r = makeRequest(HttpRequest::Type::GET, silent.url("/"), &shortOne);
  // The silent server's connection does get established, so it is the request's own read timeout
  // that ends it.
  r->setTimeoutForRead(1);
  r->setTimeoutForConnect(1);
  c->send(r);
  r->release();
  ASSERT_TRUE(pumpUntil([&] { return shortOne.done; }, 55.0));
  EXPECT_FALSE(shortOne.ok);
  // The client's own settings must read the same after a request that carried shorter ones.
  EXPECT_EQ(c->getTimeoutForRead(), HttpClient::kDefaultReadTimeout);
  EXPECT_EQ(c->getTimeoutForConnect(), HttpClient::kDefaultConnectTimeout);

  // This answer takes 2.5 seconds: had the 1-second timeout stayed behind in the client, the
  // request would fail.
  Answer next = fetch(HttpRequest::Type::GET, server_.url("/slow"), 55.0);
  EXPECT_TRUE(next.ok) << next.error;
  EXPECT_EQ(next.body, "late");
}

// The 300000 bytes lie between the client's cap of 100 and the request's cap of 1000000, so
// success shows that the request's cap was the one applied.
TEST_F(Http, PerRequestCapOverridesTheClientCap) {
  HttpClient::getInstance()->setMaxResponseBytes(100);
  Answer a;
  HttpRequest* r = makeRequest(HttpRequest::Type::GET, server_.url("/big"), &a);
  r->setMaxResponseBytes(1000000);
  HttpClient::getInstance()->send(r);
  r->release();
  ASSERT_TRUE(pumpUntil([&] { return a.done; }));
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.body.size(), 300000u);
}

// Follows the target's reference count: the request takes a reference with its callback, the test
// gives up its own, and the target must last through the completion and no longer.
TEST_F(Http, TargetLivesUntilTheCompletionRan) {
  bool gone = false;
  auto* target = new Target(&gone);
  Answer a;
  bool aliveInCompletion = false;
  HttpRequest* r = makeRequest(HttpRequest::Type::GET, server_.url("/ok"), &a, target);
  // Replaces the completion set by makeRequest, with the same target, to note inside the callback
  // whether the target still exists.
  r->setResponseCallback(target, [&](HttpClient*, HttpResponse* resp) {
    a.done = true;
    a.ok = resp->isSucceed();
    aliveInCompletion = !gone;
  });
  target->release();  // the screen is closed; only the request holds it now
  EXPECT_FALSE(gone);
  HttpClient::getInstance()->send(r);
  r->release();
  // Holds even if the server has already answered, because the completion runs only in the pump
  // below and the request counts as pending until then.
  EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 1u);
  ASSERT_TRUE(pumpUntil([&] { return a.done; }));
  EXPECT_TRUE(a.ok);
  EXPECT_TRUE(aliveInCompletion);
  EXPECT_TRUE(gone) << "the target must be released once its completion ran";
  EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}

// Destroys the client with one request waiting on a silent server and a second one sent after it.
// Both write to the same Answer, so done staying false covers both completions.
TEST_F(Http, ShutdownWithARequestInFlightReleasesItsTargetQuickly) {
  testsupport::SilentServer silent;
  HttpClient::getInstance()->setTimeoutForRead(60);
  bool gone = false;
  auto* target = new Target(&gone);
  Answer a;
  HttpRequest* r = makeRequest(HttpRequest::Type::GET, silent.url("/"), &a, target);
  target->release();
  HttpClient::getInstance()->send(r);
  HttpRequest* queued = makeRequest(HttpRequest::Type::GET, server_.url("/ok"), &a);
  HttpClient::getInstance()->send(queued);
  queued->release();
  r->release();
  // Gives the first request time to reach the server, so that shutdown meets a read in progress
  // and not just a queue.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto t0 = std::chrono::steady_clock::now();
  HttpClient::destroyInstance();
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(secs, 45.0) << "shutdown must not wait for the read timeout of a minute";
  EXPECT_TRUE(gone);
  EXPECT_FALSE(a.done) << "no completion runs after shutdown";
}

// The second request is sent from inside the first one's completion, so the client must accept new
// work while it is running completions. Both Answers and the URL are captured by reference and
// live until the test ends.
TEST_F(Http, ACompletionMaySendTheNextRequest) {
  Answer second;
  Answer first;
  HttpRequest* r = makeRequest(HttpRequest::Type::GET, server_.url("/ok"), &first);
  std::string url2 = server_.url("/status/404");
  // This callback takes the place of the one from makeRequest, so of first only done is set.
  r->setResponseCallback([&](HttpClient* client, HttpResponse*) {
    first.done = true;
    HttpRequest* next = makeRequest(HttpRequest::Type::GET, url2, &second);
    client->send(next);
    next->release();
  });
  HttpClient::getInstance()->send(r);
  r->release();
  ASSERT_TRUE(pumpUntil([&] { return second.done; }));
  EXPECT_EQ(second.code, 404);
}

// Covers the link the other tests bypass with pumpUntil: the director's own frame must run the
// completions, on the thread that calls mainLoop.
TEST_F(Http, TheDirectorsFrameRunsTheCompletion) {
  engine::Director* d = engine::Director::getInstance();
  d->reset();
  d->startAnimation();
  Answer a;
  HttpRequest* r = makeRequest(HttpRequest::Type::GET, server_.url("/ok"), &a);
  HttpClient::getInstance()->send(r);
  r->release();
  // The time limit keeps a completion that never runs from hanging the test; the checks after the
  // loop then fail.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!a.done && std::chrono::steady_clock::now() < end) {
    d->mainLoop();  // frames only: nobody calls dispatchCompletions here
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(a.done);
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.thread, std::this_thread::get_id());
  d->reset();
}

}  // namespace
