// Server requests, signatures and the version check against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "media/LoopbackServer.h"
#include "data/CfgReader.h"
#include "online/ClientVersionManager.h"
#include "online/OnlineDevice.h"
#include "online/Settings.h"
#include "online/WebRequestHelper.h"
#include "progress/CMd5A.h"

namespace fs = std::filesystem;
using engine::HttpClient;
using engine::HttpResponse;
using testsupport::pumpUntil;

namespace {

// Runs the online code against loopback HTTP servers and checks both ends: the request as the
// server recorded it and the answer as the client's callback received it. Handlers run on the
// server's threads, so the scripted answer and the recorded requests are shared under one mutex,
// while the test waits in pumpUntil for the callbacks. Online points the settings at its own
// server, and VersionCheck adds cleared update flags to that. SettingsFiles needs no server and
// works on a temporary configuration folder instead. The fixtures clear their setting overrides
// when done, since Settings is shared by the whole process.
struct Seen {
  std::string method;
  std::string target;  // path and raw query as sent
  httplib::Params params;
  std::string body;
};

class Online : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starting without a client means timeouts or requests left by an earlier test cannot reach
    // this one.
    HttpClient::destroyInstance();
    auto& s = server_.http();
    // Each POST to this path gets whatever answer() set last, whatever its query says. Tests tell
    // the endpoints apart by the recorded target, not by the reply.
    s.Post("/api.php", [this](const httplib::Request& req, httplib::Response& res) {
      // record takes and releases the mutex before the handler locks it for the answer. The mutex
      // is not recursive, so calling record under that lock would hang the handler.
      record(req);
      std::lock_guard<std::mutex> lock(mutex_);
      res.status = status_;
      res.set_content(answer_, "application/json");
    });
    s.Get("/img/(.*)", [this](const httplib::Request& req, httplib::Response& res) {
      record(req);
      if (req.matches[1] == "cut.png") {
        // The response promises 100000 bytes, but the provider sends pieces at offsets 0, 10000
        // and 20000 and gives up at 30000. The client has seen status 200 by then, yet the body
        // stays short.
        res.set_content_provider(100000, "image/png", [](size_t offset, size_t, httplib::DataSink& sink) {
          if (offset >= 30000) return false;  // the connection drops part-way
          std::string piece(10000, 'p');
          sink.write(piece.data(), piece.size());
          return true;
        });
        return;
      }
      if (req.matches[1] != "fish_3.png") {
        res.status = 404;
        return;
      }
      // The explicit length counts the 8 bytes of the PNG signature and the 7 of "-fish-3". The
      // tests compare against the same 15 bytes.
      res.set_content(std::string("\x89PNG\r\n\x1a\n-fish-3", 15), "image/png");
    });
    server_.start();
    Settings::getInstance()->clearOverrides();
    Settings::getInstance()->setOverride("Server", "SERVER_URL", server_.url("/"));
    Settings::getInstance()->setOverride("Server", "RESOURCE_URL", server_.url("/img"));
    OnlineDevice::install(&device_);
  }
  void TearDown() override {
    HttpClient::destroyInstance();
    server_.stop();
    // The installed device is a member of this fixture, so the global pointer to it is withdrawn
    // before it is destroyed.
    OnlineDevice::install(nullptr);
    Settings::getInstance()->clearOverrides();
  }
  void record(const httplib::Request& req) {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back({req.method, req.target, req.params, req.body});
  }
  void answer(int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
    answer_ = body;
  }
  // Returns a copy, so the caller can read it without the lock while the server goes on recording.
  // With nothing recorded it is an empty Seen, which then fails the caller's comparison instead of
  // reading past the list.
  Seen last() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_.empty() ? Seen{} : seen_.back();
  }

  testsupport::LoopbackServer server_;
  FixedOnlineDevice device_{"dev-42", "1.2.3"};
  std::mutex mutex_;
  std::vector<Seen> seen_;
  int status_ = 200;
  std::string answer_ = "{}";
};

// The signature hashes twice: the hex digest of the text is reversed as characters, and that
// string is hashed again. For "abc" the first digest 9001...7f72 becomes 27f7...1009 before the
// second pass. The fixed digests pin the result itself, while the rebuilt one below pins the
// steps.
TEST(Sign, IsTheMd5OfTheReversedMd5) {
  EXPECT_EQ(CMd5A::hexDigest("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(WebRequestHelper::sign("abc"), "e46547271e995b838accb63a3cfd1db3");
  std::string id = "dev-42";
  std::string inner = CMd5A::hexDigest(id + "today");
  std::string reversed(inner.rbegin(), inner.rend());
  EXPECT_EQ(WebRequestHelper::sign(id + "today"), CMd5A::hexDigest(reversed));
  char text[] = "abc";
  EXPECT_STREQ(WebRequestHelper::reverseString(text), "cba");
  char empty[] = "";
  EXPECT_STREQ(WebRequestHelper::reverseString(empty), "");
  EXPECT_EQ(WebRequestHelper::reverseString(nullptr), nullptr);
}

TEST_F(Online, EveryEndpointSendsItsQueryAndSignature) {
  struct Case { const char* name; std::string url; std::string action; bool signedReq; };
  const Case cases[] = {
      {"login", WebRequestHelper::loginUrl(), "loginfuc", false},
      {"daily reward", WebRequestHelper::todayUrl(), "today", true},
      {"relief check", WebRequestHelper::reliefCheckUrl(), "is_get_subsistence", false},
      {"relief claim", WebRequestHelper::reliefClaimUrl(), "get_subsistence_allowances", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The signed text is the device id followed directly by the action, with no separator:
    // "dev-42today" for the daily reward. The two requests that claim something carry a signature;
    // login and the relief check go without.
    std::string expected = "/api.php?m=main&a=" + c.action + "&device_id=dev-42";
    if (c.signedReq) expected += "&sign=" + WebRequestHelper::sign("dev-42" + c.action);
    // The URL is checked here as built and again below as received, so a change made on the way
    // out would show too.
    EXPECT_EQ(c.url, server_.url(expected));
    bool done = false;
    std::string tag;
    int connectTimeout = 0;
    WebRequestHelper::createRequeatAndSend(c.url, nullptr, "tag", nullptr,
                                           [&](HttpClient*, HttpResponse* r) {
                                             // What the test needs is copied out inside the
                                             // callback, because nothing here retains the response
                                             // after it returns.
                                             done = true;
                                             tag = r->getHttpRequest()->getTag();
                                             connectTimeout = r->getHttpRequest()->getTimeoutForConnect();
                                           });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(tag, "tag");
    EXPECT_EQ(connectTimeout, 3);
    Seen s = last();
    EXPECT_EQ(s.method, "POST");
    EXPECT_EQ(s.body, "") << "all arguments travel in the URL";
    EXPECT_EQ(s.target, expected);
  }
  // The 3 seconds seen above belonged to the requests. The shared client must still have its
  // default, or every later request would inherit the short limit.
  EXPECT_EQ(HttpClient::getInstance()->getTimeoutForConnect(), HttpClient::kDefaultConnectTimeout)
      << "a request's timeout is its own";
}

TEST_F(Online, DeviceIdIsEscapedSoItCannotAddParameters) {
  // Each id would spoil a raw query in its own way: "&" starts a new parameter, "#" cuts off the
  // rest as a fragment, a space breaks the request line and a lone "%" looks like an unfinished
  // escape. The last one needs no escaping.
  const std::string ids[] = {"a&sign=forged", "id with spaces", "x=1#frag", "百分%", "plain-ID_1.2~"};
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    device_.setDeviceId(id);
    bool done = false;
    WebRequestHelper::createRequeatAndSend(WebRequestHelper::reliefClaimUrl(), nullptr, "lowgoldgetling", nullptr,
                                           [&](HttpClient*, HttpResponse*) { done = true; });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    Seen s = last();
    EXPECT_EQ(s.params.count("device_id"), 1u);
    EXPECT_EQ(s.params.find("device_id")->second, id);
    EXPECT_EQ(s.params.count("sign"), 1u);
    EXPECT_EQ(s.params.find("sign")->second, WebRequestHelper::sign(id + "get_subsistence_allowances"))
        << "the server checks the signature over the id as the device has it";
    // The four are m, a, device_id and sign. Sent raw, "a&sign=forged" would make five, with sign
    // there twice and device_id cut to "a".
    EXPECT_EQ(s.params.size(), 4u);
  }
  EXPECT_EQ(WebRequestHelper::escape("plain-ID_1.2~"), "plain-ID_1.2~") << "ordinary ids go out unchanged";
}

TEST_F(Online, PostParamsAreJoinedInKeyOrderAndEscaped) {
  // The pairs are written as b, a, c and must leave as a, b, c. The "&" and "=" inside a value are
  // escaped so they cannot pass for separators, and the empty value keeps its "c=".
  WebRequestHelper::Params params{{"b", "2"}, {"a", "x&y=z"}, {"c", ""}};
  bool done = false;
  WebRequestHelper::createRequeatAndSend(server_.url("/api.php?m=main"), &params, nullptr, nullptr,
                                         [&](HttpClient*, HttpResponse*) { done = true; });
  ASSERT_TRUE(pumpUntil([&] { return done; }));
  EXPECT_EQ(last().body, "a=x%26y%3Dz&b=2&c=");
  // An empty map and a null pointer must both leave the body empty. The request was made with new
  // and never sent, so the test releases its own reference.
  auto* r = new engine::HttpRequest();
  WebRequestHelper::Params none;
  WebRequestHelper::buildPostParams(r, &none);
  WebRequestHelper::buildPostParams(r, nullptr);
  EXPECT_TRUE(r->getRequestData().empty());
  r->release();
}

TEST_F(Online, DownloadGetsTheFileWithItsOwnTimeouts) {
  struct Case { const char* name; bool ok; long code; };
  // The cut file reports 200 although it failed, because the status line arrives before the
  // connection drops. A caller must therefore go by isSucceed and not by the response code alone.
  const Case cases[] = {{"fish_3.png", true, 200}, {"missing.png", false, 404}, {"cut.png", false, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool done = false;
    bool ok = false;
    long code = 0;
    std::string body, tag;
    int connectTimeout = 0, readTimeout = 0;
    WebRequestHelper::downLoadfFile(Settings::getInstance()->resourceUrl() + c.name, c.name, nullptr,
                                    [&](HttpClient*, HttpResponse* r) {
                                      done = true;
                                      connectTimeout = r->getHttpRequest()->getTimeoutForConnect();
                                      readTimeout = r->getHttpRequest()->getTimeoutForRead();
                                      ok = r->isSucceed();
                                      code = r->getResponseCode();
                                      body = r->getResponseDataString();
                                      tag = r->getHttpRequest()->getTag();
                                    });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(tag, c.name);
    // Downloads carry limits of their own, 5 to connect and 200 to read, where an API request
    // connects within 3.
    EXPECT_EQ(connectTimeout, 5);
    EXPECT_EQ(readTimeout, 200);
    EXPECT_EQ(last().method, "GET");
    if (c.ok) {
      EXPECT_EQ(body, std::string("\x89PNG\r\n\x1a\n-fish-3", 15));
    } else {
      EXPECT_NE(body.size(), 100000u) << "a cut or refused download never looks whole";
    }
  }
  EXPECT_EQ(HttpClient::getInstance()->getTimeoutForConnect(), HttpClient::kDefaultConnectTimeout)
      << "the download's timeouts stay on it, not on the shared client";
  EXPECT_EQ(HttpClient::getInstance()->getTimeoutForRead(), HttpClient::kDefaultReadTimeout);
}

TEST_F(Online, DownloadsAreSavedWholeUnderTheirPlainNameOnly) {
  // The process id keeps parallel runs apart, and leftovers under the same name are removed first.
  // The inner folder is not created here: saving the first file has to do that.
  fs::path dir = fs::temp_directory_path() / ("seabrisk_dl_" + std::to_string(::getpid())) / "AllFishes";
  fs::remove_all(dir.parent_path());
  struct Case { const char* url; const char* name; bool saved; };
  // The last four rows ask for a file the server does deliver, so a refusal there can come only
  // from the local name.
  const Case cases[] = {
      {"fish_3.png", "fish_3.png", true},
      {"cut.png", "cut.png", false},            // cut in the middle: nothing written
      {"missing.png", "missing.png", false},    // 404
      {"fish_3.png", "../fish_3.png", false},   // a name may not leave the folder
      {"fish_3.png", "sub/fish_3.png", false},
      {"fish_3.png", "..", false},
      {"fish_3.png", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " as " + c.name);
    bool done = false, saved = false;
    std::string name = c.name;
    WebRequestHelper::downLoadfFile(Settings::getInstance()->resourceUrl() + c.url, c.url, nullptr,
                                    [&](HttpClient*, HttpResponse* r) {
                                      done = true;
                                      // Saving happens inside the callback, while the response
                                      // with its data is still at hand.
                                      saved = WebRequestHelper::saveDownloadedFile(r, dir.string(), name);
                                    });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(saved, c.saved);
  }
  std::vector<std::string> files;
  // The walk starts one level above the target folder, so a file that got out through "../" would
  // be listed as well. A folder is visited before its contents, which fixes the order of the two
  // expected names.
  for (const auto& e : fs::recursive_directory_iterator(dir.parent_path())) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, (std::vector<std::string>{"AllFishes", "fish_3.png"})) << "no half or stray files";
  std::ifstream in((dir / "fish_3.png").string(), std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, std::string("\x89PNG\r\n\x1a\n-fish-3", 15));
  fs::remove_all(dir.parent_path());
}

TEST_F(Online, TargetOfARequestOutlivesItsScreen) {
  struct Screen : engine::Ref {
    bool* gone;
    explicit Screen(bool* g) : gone(g) {}
    ~Screen() override { *gone = true; }
  };
  bool gone = false, done = false, aliveInside = false;
  // The new object starts with one reference, the test's own. The request must add another:
  // release then leaves the screen alive until its callback has run, and the request's reference
  // is the last to go. Without it, gone would be true straight after release and the callback
  // would be handed a dead target.
  auto* screen = new Screen(&gone);
  WebRequestHelper::createRequeatAndSend(WebRequestHelper::loginUrl(), nullptr, "tag", screen,
                                         [&](HttpClient*, HttpResponse*) {
                                           done = true;
                                           aliveInside = !gone;
                                         });
  screen->release();  // the screen closes before the answer
  EXPECT_FALSE(gone);
  ASSERT_TRUE(pumpUntil([&] { return done; }));
  EXPECT_TRUE(aliveInside);
  EXPECT_TRUE(gone);
}

TEST_F(Online, WithoutInstalledFactsTheHostBridgeAnswers) {
  // Withdrawing the fixture's device makes get() fall back to the host bridge, which this test
  // supplies and later takes away again.
  OnlineDevice::install(nullptr);
  fs::path dir = fs::temp_directory_path() / ("seabrisk_host_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  DesktopHostBridge host(dir.string() + "/");
  HostBridge::setCurrent(&host);
  std::string id = OnlineDevice::get()->deviceId();
  EXPECT_EQ(id, host.deviceId());
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(WebRequestHelper::loginUrl(), server_.url("/api.php?m=main&a=loginfuc&device_id=" + id));
  EXPECT_FALSE(OnlineDevice::get()->versionName().empty());
  // This starts the second half of the test, with no host at all. It also has to happen before the
  // local host goes out of scope, since the bridge keeps a pointer to it.
  HostBridge::setCurrent(nullptr);
  EXPECT_EQ(OnlineDevice::get()->deviceId(), "") << "no host, no id";
  EXPECT_FALSE(OnlineDevice::get()->versionName().empty()) << "the build's version stands in";
  fs::remove_all(dir);
}

// The version manager is a singleton, so an update offered in one test would still be offered in
// the next. Clearing it after the base SetUp gives each test the state "no update, no texts".
class VersionCheck : public Online {
 protected:
  void SetUp() override {
    Online::SetUp();
    resetManager();
  }
  static void resetManager() {
    ClientVersionManager* m = ClientVersionManager::getInstance();
    m->setNeedUpdate(false);
    m->setNeedForcedUpdating(false);
    m->setNoticeString("");
    m->setDownloadUrl("");
  }
  // Sends one check and waits until the client has nothing pending, since requestClientVersion
  // offers no callback to wait on. It then insists on exactly one new request. A failed ASSERT
  // leaves only this helper; the calling test carries on.
  void ask() {
    size_t before = seen_.size();
    ClientVersionManager::getInstance()->requestClientVersion();
    ASSERT_TRUE(pumpUntil([&] { return HttpClient::getInstance()->pendingCount() == 0; }));
    std::lock_guard<std::mutex> lock(mutex_);
    ASSERT_EQ(seen_.size(), before + 1);
  }
};

TEST_F(VersionCheck, AsksWithVersionAndChannel) {
  ask();
  Seen s = last();
  EXPECT_EQ(s.method, "POST");
  EXPECT_EQ(s.target, "/api.php?m=main&a=checkversion&ClientVersion=1.2.3&ChannelID=100");
}

TEST(ApiUrl, EveryValueIsEscapedByTheOneRule) {
  // A version name comes from the host as freely as a device id does.
  std::string base = WebRequestHelper::apiBase();
  // A raw "1.0&ChannelID=999" would add a second channel ahead of the real one. Escaped, it stays
  // one odd version value. An empty version still sends its key.
  struct Case { std::string version, query; } cases[] = {
      {"1.2.3", "ClientVersion=1.2.3&ChannelID=100"},
      {"1.0&ChannelID=999", "ClientVersion=1.0%26ChannelID%3D999&ChannelID=100"},
      {"2.0 beta#1", "ClientVersion=2.0%20beta%231&ChannelID=100"},
      {"", "ClientVersion=&ChannelID=100"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WebRequestHelper::versionCheckUrl(c.version, "100"), base + "m=main&a=checkversion&" + c.query)
        << c.version;
}

TEST_F(VersionCheck, AnswersSetTheFlags) {
  struct Case {
    const char* what;
    int status;
    std::string body;
    bool need, forced;
    const char* notice;
    const char* url;
  };
  // Status 2, as number or text, means no update, and its notice is then ignored. Any other status
  // in these rows, even a missing one, offers an update. The forced flag counts when it is not
  // zero, so "1" and 2 force while "0" and an absent flag do not. Answers that are not a JSON
  // object, or come with status 500, change nothing.
  const Case cases[] = {
      {"no update", 200, R"({"status":2,"NoticeString":"x"})", false, false, "", ""},
      {"no update as text", 200, R"({"status":"2"})", false, false, "", ""},
      {"forced", 200, R"({"status":1,"NeedForcedUpdating":"1","NoticeString":"新版本","DownloadUrl":"http://d/x.apk"})",
       true, true, "新版本", "http://d/x.apk"},
      {"optional", 200, R"({"status":1,"NeedForcedUpdating":"0","NoticeString":"n","DownloadUrl":"u"})", true, false,
       "n", "u"},
      {"forced flag absent", 200, R"({"status":1,"NoticeString":"n"})", true, false, "n", ""},
      {"forced as a number", 200, R"({"status":3,"NeedForcedUpdating":2})", true, true, "", ""},
      {"status absent", 200, R"({"DownloadUrl":"u"})", true, false, "", "u"},
      {"with comments", 200, "// hi\n{\"status\":1 /* x */}", true, false, "", ""},
      {"garbage", 200, "<html>proxy error</html>", false, false, "", ""},
      {"array", 200, "[1,2]", false, false, "", ""},
      {"empty", 200, "", false, false, "", ""},
      {"server error", 500, R"({"status":1})", false, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from cleared flags, so what is read back belongs to this answer. The
    // "garbage" row, for one, follows a row that set the need for an update.
    resetManager();
    answer(c.status, c.body);
    ask();
    ClientVersionManager* m = ClientVersionManager::getInstance();
    EXPECT_EQ(m->getNeedUpdate(), c.need);
    EXPECT_EQ(m->getNeedForcedUpdating(), c.forced);
    EXPECT_EQ(m->getNoticeString(), c.notice);
    EXPECT_EQ(m->getDownloadUrl(), c.url);
  }
}

TEST_F(VersionCheck, UnreachableServerIsGivenUpAfterTheThreeSecondConnectTimeout) {
  testsupport::FullBacklogServer full;
  // The read timeout is put beyond the 55 seconds the pump waits, so a request that got as far as
  // waiting for an answer would fail the pump. Ending in time then points to the connect timeout,
  // and the lower bound below rules out an immediate refusal.
  HttpClient::getInstance()->setTimeoutForRead(60);
  Settings::getInstance()->setOverride("Server", "SERVER_URL", full.url("/"));
  // A steady clock is used because a change of the system time during the wait would falsify the
  // measured seconds.
  auto t0 = std::chrono::steady_clock::now();
  ClientVersionManager::getInstance()->requestClientVersion();
  ASSERT_TRUE(pumpUntil([&] { return HttpClient::getInstance()->pendingCount() == 0; }, 55));
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // Never before the connect timeout, and long before the read timeout: a loaded machine can
  // only make it later, and not by most of a minute.
  EXPECT_GT(secs, 2.5);
  EXPECT_LT(secs, 45.0);
  EXPECT_FALSE(ClientVersionManager::getInstance()->getNeedUpdate());
}

TEST_F(VersionCheck, OfflineOrSilentServerOffersNothing) {
  testsupport::SilentServer silent;
  // One server accepts and stays quiet, so the read timeout has to end that wait; the other
  // address refuses at once. One second keeps the first case well inside the 8 seconds allowed.
  // The setting is on the shared client, which TearDown destroys.
  HttpClient::getInstance()->setTimeoutForRead(1);
  for (std::string base : {silent.url("/"), "http://127.0.0.1:" + std::to_string(testsupport::refusedPort()) + "/"}) {
    SCOPED_TRACE(base);
    Settings::getInstance()->setOverride("Server", "SERVER_URL", base);
    ClientVersionManager::getInstance()->requestClientVersion();
    ASSERT_TRUE(pumpUntil([&] { return HttpClient::getInstance()->pendingCount() == 0; }, 8));
    EXPECT_FALSE(ClientVersionManager::getInstance()->getNeedUpdate());
  }
}

// A game with no server set sends nothing (no connection attempt, no failed request on
// every start); each caller's completion still runs, at the next frame, as a failed answer.
TEST_F(Online, WithNoServerSetNothingIsSentAndEveryCompletionHearsAFailure) {
  struct Case { const char* server; const char* resources; bool sent; };
  const Case cases[] = {
      {"", "", false},                   // the shipped settings
      {"api/", "", false},                // no scheme: no server
      {"http:///", "", false},            // no host
      {"ftp://127.0.0.1/", "", false},
      {"", "", true},                     // the fixture's loopback server
  };
  for (const Case& c : cases) {
    // The fixture's port is known only at run time, so the last row has blanks in the table and
    // gets its addresses here. That row shows that the same two calls do go out and succeed once a
    // server is set.
    const std::string server = c.sent ? server_.url("/") : c.server, resources = c.sent ? server_.url("/img") : c.resources;
    SCOPED_TRACE(server);
    Settings::getInstance()->setOverride("Server", "SERVER_URL", server);
    Settings::getInstance()->setOverride("Server", "RESOURCE_URL", resources);
    // The list keeps growing over the rows, so each row counts from where it began.
    const size_t before = seen_.size();
    int heard = 0, failed = 0;
    // Both calls below share this callback. Two completions must therefore be heard for each row,
    // and without a server both must be failures.
    auto done = [&](HttpClient*, engine::HttpResponse* r) {
      ++heard;
      if (!r->isSucceed()) ++failed;
      // not a connection that failed: no connection at all
      if (!c.sent) {
        EXPECT_EQ(std::string(r->getErrorBuffer()), "offline: no game server is set");
      }
    };
    WebRequestHelper::createRequeatAndSend(WebRequestHelper::loginUrl(), nullptr, "tag", nullptr, done);
    WebRequestHelper::downLoadfFile(Settings::getInstance()->resourceUrl() + "fish_3.png", "fish_3.png", nullptr, done);
    EXPECT_EQ(heard, 0) << "a completion never runs inside the call";
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    ASSERT_TRUE(pumpUntil([&] {
      // Completions of requests that were never sent are posted to the director, so waiting on the
      // client alone would not deliver them. The loop also has to serve the row that really sends.
      director->mainLoop();  // the frame that runs the posted completions
      return heard == 2;
    }));
    EXPECT_EQ(failed, c.sent ? 0 : 2);
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_EQ(seen_.size() - before, c.sent ? 2u : 0u);
  }
}

// Puts both settings files under a temporary folder: the defaults in Resources and the user's own
// under XDG_CONFIG_HOME. Environment, resource root and search paths belong to the whole process,
// so they are saved and put back.
class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("seabrisk_settings_" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "Resources");
    fs::create_directories(dir_ / "config" / "seabrisk");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Remembered apart from the value, because a variable set to empty text is not the same as an
    // unset one, and TearDown must restore the right case. The value is copied into a string
    // before setenv, which may invalidate the pointer from getenv.
    hadXdg_ = old != nullptr;
    if (old) oldXdg_ = old;
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    savedRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    savedPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->setResourceRoot(dir_.string());
    engine::FileUtils::getInstance()->setSearchPaths({"Resources"});
    Settings::getInstance()->clearOverrides();
  }
  void TearDown() override {
    if (hadXdg_) setenv("XDG_CONFIG_HOME", oldXdg_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    engine::FileUtils::getInstance()->setResourceRoot(savedRoot_);
    engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
    Settings::getInstance()->clearOverrides();
    // Loading again after the paths are back replaces what the shared Settings read from the
    // temporary files, which are deleted next.
    Settings::getInstance()->load();
    fs::remove_all(dir_);
  }
  // The stream is a temporary, so it is closed at the end of the statement and the text is on disk
  // before the next read.
  void write(const fs::path& p, const std::string& text) { std::ofstream(p.string(), std::ios::binary) << text; }
  fs::path dir_;
  bool hadXdg_ = false;
  std::string oldXdg_, savedRoot_;
  std::vector<std::string> savedPaths_;
};

TEST_F(SettingsFiles, UserFileAndCommandLineOverrideTheDefaults) {
  Settings* s = Settings::getInstance();
  s->load();  // nothing there yet: the next read looks again
  write(dir_ / "Resources" / "settings.conf",
        "[Server]\nSERVER_URL = http://game.example/api\n[Analytics]\nAPP_KEY = 0123456789abcdef01234567\n"
        "[Contact]\nQQ = 1\nTEL = 2\n");
  // The address gains its missing final slash, and with no RESOURCE_URL the pictures are looked
  // for in img/ below the server. The key's log form keeps the first four characters and masks the
  // rest.
  EXPECT_EQ(s->serverUrl(), "http://game.example/api/");
  EXPECT_EQ(s->resourceUrl(), "http://game.example/api/img/");
  EXPECT_EQ(s->analyticsKey(), "0123456789abcdef01234567");
  EXPECT_EQ(s->analyticsKeyForLog(), "0123********************");
  EXPECT_EQ(s->contactQQ(), "1");
  EXPECT_EQ(Settings::userConfigPath(), (dir_ / "config" / "seabrisk" / "settings.conf").string());

  // This file repeats one default and adds one new key. The files are merged key by key, so QQ
  // changes to 99 while TEL stays 2, and the resource address no longer follows the server's.
  write(dir_ / "config" / "seabrisk" / "settings.conf", "[Contact]\nQQ = 99\n[Server]\nRESOURCE_URL = http://cdn/x\n");
  s->load();
  EXPECT_EQ(s->contactQQ(), "99");
  EXPECT_EQ(s->contactTel(), "2") << "keys the user file lacks keep their defaults";
  EXPECT_EQ(s->resourceUrl(), "http://cdn/x/");

  // Flags that are not settings are passed over, and the list ends on one without a value to show
  // that nothing is read past the end.
  const char* argv[] = {"seabrisk", "--headless", "--server-url", "http://127.0.0.1:9/", "--frames"};
  s->applyCommandLine(5, argv);
  // Reading the files again must not undo the command line, which outranks both of them.
  s->load();
  EXPECT_EQ(s->serverUrl(), "http://127.0.0.1:9/");
  EXPECT_EQ(WebRequestHelper::apiBase(), "http://127.0.0.1:9/api.php?");
  // A second call adds to the first: only the resource address is given here, and the server from
  // the earlier call stays.
  s->applyCommandLine(std::vector<std::string>{"--scene", "1", "--resource-url", "http://r/"});
  EXPECT_EQ(s->resourceUrl(), "http://r/");
  EXPECT_EQ(s->serverUrl(), "http://127.0.0.1:9/");
  // The form with "=" works like two separate arguments, and the address gets its final slash here
  // too.
  s->applyCommandLine(std::vector<std::string>{"--server-url=http://h:1/a", "--resource-url"});
  EXPECT_EQ(s->serverUrl(), "http://h:1/a/");
  EXPECT_EQ(s->resourceUrl(), "http://r/") << "a flag without its value changes nothing";
}

TEST_F(SettingsFiles, NoFilesNameNoServer) {
  Settings* s = Settings::getInstance();
  s->load();
  EXPECT_EQ(s->serverUrl(), "") << "no server named anywhere: the game plays offline";
  // Code that sends goes by this check and not by an empty string, because the base address still
  // has the script name appended to it.
  EXPECT_FALSE(WebRequestHelper::isServerUrl(WebRequestHelper::apiBase()));
  // A missing key gives empty text, not a row of mask characters that would look like a key.
  EXPECT_EQ(s->analyticsKeyForLog(), "");
}

TEST(SettingsShipped, ResourceDefaultsNameEverySetting) {
  Settings* s = Settings::getInstance();
  s->clearOverrides();
  // Merges the real file from the source tree, not a temporary one, so the test fails when a
  // default is dropped from it.
  ASSERT_TRUE(s->mergeFile(std::string(SEABRISK_SOURCE_DIR) + "/Resources/settings.conf"));
  // An installed game names no server: it plays offline until the player sets one.
  CfgReader shipped;
  // Read a second time with the plain reader, because the accessors can fill gaps: resourceUrl,
  // for instance, is derived from the server when its own key is absent. Only the raw sections
  // show which keys the file holds.
  ASSERT_TRUE(shipped.Read(std::string(SEABRISK_SOURCE_DIR) + "/Resources/settings.conf"));
  EXPECT_EQ(shipped.sections["Server"].count("SERVER_URL"), 0u);
  EXPECT_EQ(shipped.sections["Server"].count("RESOURCE_URL"), 0u);
  std::string key = s->analyticsKey();
  EXPECT_EQ(key.size(), 24u);
  // No position found means every character is a lowercase hex digit; the size check above matters
  // too, since an empty key would also pass this one.
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
  for (const std::string& v : {s->contactQQ(), s->contactWeixin(), s->contactEmail(), s->contactTel()})
    EXPECT_FALSE(v.empty());
}

}  // namespace
