// The game's own request code against the real server over SQLite and over PostgreSQL: the
// version answer, login days, today's reward, relief levels and waits, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ServerFixture.h"
#include "apisign/ApiSign.h"
#include "apisign/Md5.h"
#include "online/ClientVersionManager.h"

using namespace servertest;

namespace {

// Every test runs once per database, with a real server on the local machine and the game's own
// URL builders and request code pointed at it through settings overrides. The path is the
// installed device's id and version into a signed URL, over HTTP to the server, into the store,
// and back as a parsed answer; tests then count table rows to see what was really written. Time is
// the server's own now value, moved by hand. The store outlives a restart of the server, so
// start() may be called again within a test to change the configuration and keep the data.
class Api : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    store_ = std::make_unique<TestStore>(GetParam());
    // A skip here leaves the test body out, but TearDown still runs, with server_ still null;
    // resetting a null pointer does nothing.
    if (!store_->available()) GTEST_SKIP() << "PostgreSQL is not running here: scripts/pg-cluster found no installed PostgreSQL";
    engine::HttpClient::destroyInstance();
    start(testConfig());
    // Installs a pointer to the member, so a later setDeviceId or assignment to device_ changes
    // what the game reports without installing again.
    OnlineDevice::install(&device_);
  }
  void TearDown() override {
    // The client goes first, while the server it may be talking to still exists.
    engine::HttpClient::destroyInstance();
    OnlineDevice::install(nullptr);
    Settings::getInstance()->clearOverrides();
    server_.reset();
  }
  // The old server is gone before the new one opens the same store. The overrides are written
  // again because they must hold the new server's address.
  void start(seaserver::Config c) {
    server_.reset();
    server_ = std::make_unique<RunningServer>(*store_, std::move(c));
    Settings::getInstance()->clearOverrides();
    Settings::getInstance()->setOverride("Server", "SERVER_URL", server_->url("/"));
    Settings::getInstance()->setOverride("Server", "RESOURCE_URL", server_->url("/img/"));
  }
  // A negative count moves the clock back. A day is taken as 86400 seconds, which is what the
  // server's now is counted in.
  void nextDay(int days = 1) { server_->now += 86400 * days; }
  // Gives -1 when the query returns no row, a value no expected count can match. The table name
  // goes straight into the SQL text, so pass only fixed names.
  int64_t count(const std::string& table) {
    auto rows = server_->db().query("SELECT COUNT(*) FROM " + table);
    return rows.empty() ? -1 : std::stoll(rows[0][0]);
  }
  // A raw request for what the game never sends.
  httplib::Result raw(const std::string& target, const std::string& body = "", const char* method = "POST") {
    httplib::Client cli("127.0.0.1", server_->port());
    if (std::string(method) == "GET") return cli.Get(target.c_str());
    if (std::string(method) == "DELETE") return cli.Delete(target.c_str());
    return cli.Post(target.c_str(), body, "application/x-www-form-urlencoded");
  }

  // Declared before server_, so it is destroyed after it; the server holds a reference to this
  // store.
  std::unique_ptr<TestStore> store_;
  std::unique_ptr<RunningServer> server_;
  FixedOnlineDevice device_{"a1b2c3d4e5f60718", "0.1.0"};
};

TEST(Signing, TheGameAndTheServerShareOneSignature) {
  // A fixed value pins the algorithm itself. Comparing the two sides alone would still pass if
  // both changed together.
  EXPECT_EQ(apisign::sign("abc"), "e46547271e995b838accb63a3cfd1db3");
  // The signed text is the id followed directly by the action, with nothing between them: "dev-42"
  // and "today" give "dev-42today".
  EXPECT_EQ(WebRequestHelper::sign("dev-42today"), apisign::signRequest("dev-42", "today"));
  const std::string good = apisign::signRequest("dev-42", "today");
  std::string upper = good;
  // The cast matters because toupper is undefined for negative char values. Digits stay as they
  // are, so only the hex letters differ from the good signature.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case { const char* name; std::string id, action, sig; bool ok; };
  const Case cases[] = {
      {"good", "dev-42", "today", good, true},
      {"other action", "dev-42", "get_subsistence_allowances", good, false},
      {"other device", "dev-43", "today", good, false},
      {"cut", "dev-42", "today", good.substr(0, 31), false},
      {"longer", "dev-42", "today", good + "0", false},
      {"upper case", "dev-42", "today", upper, false},
      {"empty", "dev-42", "today", "", false},
      {"plain md5", "dev-42", "today", apisign::md5Hex("dev-42today"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(apisign::verifyRequest(c.id, c.action, c.sig), c.ok) << c.name;
}

TEST_P(Api, VersionAnswerFollowsTheConfiguration) {
  seaserver::Config c = testConfig();
  c.newestVersion = "1.4.0";
  c.forcedUpdate = true;
  c.notice = "发现新版本，请更新";
  c.downloadUrl = "https://downloads.example/seabrisk-1.4.0.apk";
  start(c);
  struct Case { const char* version; bool update; };
  // Parts compare as numbers and a missing part counts as zero: 1.4 equals 1.4.0, and 1.10.0 is
  // newer because 10 is above 4, though as text it would sort below.
  const Case cases[] = {{"0.1.0", true}, {"1.3.9", true}, {"1.4", false}, {"1.4.0", false}, {"1.10.0", false}};
  ClientVersionManager* m = ClientVersionManager::getInstance();
  for (const Case& v : cases) {
    SCOPED_TRACE(v.version);
    // Starts from the opposite of the expected value, so the check passes only if the answer
    // really wrote the flag.
    m->setNeedUpdate(!v.update);
    m->setNeedForcedUpdating(false);
    m->setNoticeString("");
    m->setDownloadUrl("");
    device_ = FixedOnlineDevice("a1b2c3d4e5f60718", v.version);
    m->requestClientVersion();
    // The request is asynchronous; until nothing is pending the manager still holds the values set
    // above.
    ASSERT_TRUE(testsupport::pumpUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; }));
    EXPECT_EQ(m->getNeedUpdate(), v.update);
    // The configuration forces updates throughout, yet a client that is new enough must not be
    // told of one. Forced therefore follows the same expected value as the update itself.
    EXPECT_EQ(m->getNeedForcedUpdating(), v.update);
    EXPECT_EQ(m->getNoticeString(), v.update ? c.notice : "");
    EXPECT_EQ(m->getDownloadUrl(), v.update ? c.downloadUrl : "");
  }
}

TEST_P(Api, LoginCountsConsecutiveDaysAndTheClaimClosesTheDay) {
  struct Step { int advanceDays; bool claim; const char* dayCount; const char* enable; };
  // Day 1 twice, a claim, days 2 to 7 in a row, the eighth day starts the calendar again, a
  // missed day starts it again too.
  const Step steps[] = {
      {0, false, "1", "1"}, {0, false, "1", "1"}, {0, true, "1", "0"}, {1, false, "2", "1"},
      {1, true, "3", "0"},  {1, false, "4", "1"}, {1, false, "5", "1"}, {1, false, "6", "1"},
      {1, false, "7", "1"}, {1, false, "1", "1"}, {2, false, "1", "1"}, {1, false, "2", "1"},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("step " + std::to_string(++n));
    nextDay(s.advanceDays);
    // The claim is sent before the login, so the login that follows reports enable 0. In the fifth
    // step it is also the first request of a new day, and the count still goes from 2 to 3.
    if (s.claim) {
      EXPECT_EQ(gameRequest(WebRequestHelper::todayUrl()).get("status"), "1");
    }
    GameAnswer a = gameRequest(WebRequestHelper::loginUrl());
    ASSERT_TRUE(a.ok) << a.body;
    EXPECT_EQ(a.get("login_day_count"), s.dayCount);
    EXPECT_EQ(a.get("enable"), s.enable);
  }
  // Twelve logins and two claims from one id must share a single row.
  EXPECT_EQ(count("devices"), 1);
  // A second device keeps its own count.
  device_.setDeviceId("ffff0000ffff0000");
  EXPECT_EQ(gameRequest(WebRequestHelper::loginUrl()).get("login_day_count"), "1");
}

TEST_P(Api, ServerClockGoingBackKeepsTheStreak) {
  gameRequest(WebRequestHelper::loginUrl());
  nextDay();
  EXPECT_EQ(gameRequest(WebRequestHelper::loginUrl()).get("login_day_count"), "2");
  // The stored last day must not move back with the clock. If it did, the return to the second day
  // below would look like a new day and give 3 instead of 2.
  nextDay(-1);
  EXPECT_EQ(gameRequest(WebRequestHelper::loginUrl()).get("login_day_count"), "2");
  nextDay();
  EXPECT_EQ(gameRequest(WebRequestHelper::loginUrl()).get("login_day_count"), "2") << "the same day again";
}

TEST_P(Api, OneRewardClaimADay) {
  struct Step { int advanceDays; const char* status; };
  // Status 1 is a paid claim and 2 one already taken that day. The claims paid fall on days 0, 1
  // and 4, so a gap costs nothing here, unlike in the login count.
  const Step steps[] = {{0, "1"}, {0, "2"}, {0, "2"}, {1, "1"}, {0, "2"}, {3, "1"}};
  for (const Step& s : steps) {
    nextDay(s.advanceDays);
    GameAnswer a = gameRequest(WebRequestHelper::todayUrl());
    ASSERT_TRUE(a.ok) << a.body;
    EXPECT_EQ(a.get("status"), s.status);
  }
  // Six requests leave three rows: the refused repeats write none.
  EXPECT_EQ(count("daily_claims"), 3);
}

TEST_P(Api, ReliefLevelsAndWaitsFollowTheTable) {
  seaserver::Config c = testConfig();
  // Entry i is the wait before relief i + 1, so the first is free at once, the second comes after
  // 600 s, the third after 1800 s, and three entries mean three reliefs a day.
  c.reliefWaits = {0, 600, 1800};
  start(c);
  auto check = [&] { return gameRequest(WebRequestHelper::reliefCheckUrl()); };
  auto claim = [&] { return gameRequest(WebRequestHelper::reliefClaimUrl()); };
  // Status 1 means relief can be had or was just paid, 2 means wait, and 0 means the day's round
  // is used up. The level is the number of reliefs taken so far.
  auto expect = [](const GameAnswer& a, const char* status, const char* level, const char* wait) {
    EXPECT_TRUE(a.ok) << a.body;
    EXPECT_EQ(a.get("status"), status) << a.body;
    EXPECT_EQ(a.get("can_subistence_lev"), level) << a.body;
    EXPECT_EQ(a.get("daojishi"), wait) << a.body;
  };
  expect(check(), "1", "0", "0");
  expect(claim(), "1", "1", "600");  // the first relief, then ten minutes
  expect(check(), "2", "1", "600");
  server_->now += 100;
  expect(check(), "2", "1", "500");
  // The early claim leaves the wait at 500 and does not restart it at 600, so pressing too soon
  // costs the player nothing.
  expect(claim(), "2", "1", "500");  // too early: nothing paid, the game asks again
  server_->now += 500;
  expect(check(), "1", "1", "0");
  expect(claim(), "1", "2", "1800");
  // The clock has now moved 100 + 500 + 1800 = 2400 s. The start time must leave that much of the
  // day, because a new day would reset the level.
  server_->now += 1800;
  expect(claim(), "1", "3", "0");  // the last of the day: a wait of 0 hides the button
  expect(check(), "0", "3", "0");
  expect(claim(), "0", "3", "0");
  EXPECT_EQ(count("relief_claims"), 3);
  nextDay();
  expect(check(), "1", "0", "0");  // a new day, a new round
}

TEST_P(Api, BadSignaturesAreRefusedAndChangeNothing) {
  const std::string id = device_.deviceId();
  const std::string base = WebRequestHelper::apiBase();
  const std::string todaySig = apisign::signRequest(id, "today");
  const std::string reliefSig = apisign::signRequest(id, "get_subsistence_allowances");
  struct Case { const char* name; std::string url; };
  // The URLs are built by hand from the game's base address, since the game's own builders would
  // add the right signature.
  const Case cases[] = {
      {"no sign", base + "m=main&a=today&device_id=" + id},
      {"empty sign", base + "m=main&a=today&device_id=" + id + "&sign="},
      {"sign of the other action", base + "m=main&a=today&device_id=" + id + "&sign=" + reliefSig},
      {"sign of another device", base + "m=main&a=today&device_id=" + id + "&sign=" + apisign::signRequest("x" + id, "today")},
      {"two signs", base + "m=main&a=today&device_id=" + id + "&sign=" + todaySig + "&sign=" + reliefSig},
      {"relief with the reward's sign", base + "m=main&a=get_subsistence_allowances&device_id=" + id + "&sign=" + todaySig},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameAnswer a = gameRequest(c.url);
    EXPECT_EQ(a.get("status"), "0") << a.body;
    EXPECT_EQ(a.get("error"), "bad signature");
  }
  EXPECT_EQ(count("daily_claims"), 0);
  EXPECT_EQ(count("relief_claims"), 0);
  // A correctly signed claim still gets status 1, which shows that none of the refused ones had
  // used up the day.
  EXPECT_EQ(gameRequest(WebRequestHelper::todayUrl()).get("status"), "1") << "the day is still open";
  EXPECT_EQ(gameRequest(WebRequestHelper::reliefCheckUrl()).get("can_subistence_lev"), "0");
}

TEST_P(Api, BadDeviceIdsAreRefusedBeforeTheyReachTheData) {
  // Covers the empty id, one character over the limit of 64, and characters outside the accepted
  // set. The last one has to arrive encoded, or the query would split at the ampersand and the
  // server would see only "a".
  const std::string ids[] = {"", std::string(65, 'a'), "id with spaces", "x';DROP TABLE devices;--", "百分", "a/b",
                             "a&b"};
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    device_.setDeviceId(id);
    // The URLs are built inside the loop, after setDeviceId, because each carries the id current
    // at the moment it is built.
    for (const std::string& url : {WebRequestHelper::loginUrl(), WebRequestHelper::todayUrl(),
                                   WebRequestHelper::reliefCheckUrl(), WebRequestHelper::reliefClaimUrl()}) {
      GameAnswer a = gameRequest(url);
      EXPECT_FALSE(a.ok);
      EXPECT_EQ(a.code, 400);
      EXPECT_EQ(a.get("error"), "bad device_id");
    }
  }
  auto r = raw("/api.php?m=main&a=loginfuc&device_id=abcd&device_id=efgh");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400) << "a repeated id could be signed as one and counted as the other";
  EXPECT_EQ(count("devices"), 0);
  device_.setDeviceId(std::string(64, 'Z'));
  EXPECT_TRUE(gameRequest(WebRequestHelper::loginUrl()).ok) << "64 characters is still an id";
  // Mixed case, colon, underscore, dot and hyphen all belong to an id, so one shaped like a
  // hardware address passes.
  device_.setDeviceId("AA:BB:CC:dd:ee:ff_1.2-3");
  EXPECT_TRUE(gameRequest(WebRequestHelper::loginUrl()).ok);
}

TEST_P(Api, HugeBodiesQueriesAndUnknownRequestsGetClearErrors) {
  const std::string login = "/api.php?m=main&a=loginfuc&device_id=a1b2c3d4e5f60718";
  struct Case { const char* name; std::string target, body; const char* method; int status; const char* error; };
  // The body of 1 << 20 bytes and the padding of 2000 characters sit on otherwise good login
  // requests, so size alone causes the refusal. An action that is named but unknown gives 404, a
  // missing one 400.
  const Case cases[] = {
      {"huge body", login, std::string(1 << 20, 'x'), "POST", 413, "request body too large"},
      {"huge query", login + "&pad=" + std::string(2000, 'q'), "", "POST", 414, "request line too long"},
      {"unknown action", "/api.php?m=main&a=give_gold&device_id=a1b2c3d4e5f60718", "", "POST", 404, "unknown action"},
      {"no action", "/api.php?m=main&device_id=a1b2c3d4e5f60718", "", "POST", 400, "no action (a)"},
      {"other module", "/api.php?m=admin&a=loginfuc&device_id=a1b2c3d4e5f60718", "", "POST", 400,
       "unknown module (m must be main)"},
      {"other path", "/admin.php", "", "GET", 404, "not found"},
      {"other method", login, "", "DELETE", 404, "not found"},
      {"no version", "/api.php?m=main&a=checkversion&ChannelID=100", "", "POST", 400, "bad ClientVersion"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = raw(c.target, c.body, c.method);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    engine::Value body;
    ASSERT_TRUE(engine::json::parse(r->body, body)) << r->body;
    // These refusals are JSON as well, with status -1, which sets them apart from the 0 given for
    // a bad signature.
    EXPECT_EQ(engine::json::getString(body, "status"), "-1");
    EXPECT_EQ(engine::json::getString(body, "error"), c.error);
  }
  EXPECT_EQ(count("devices"), 0);
  EXPECT_EQ(gameRequest(WebRequestHelper::loginUrl()).get("enable"), "1") << "the server still answers";
}

TEST_P(Api, EachDeviceHasItsOwnRateLimit) {
  seaserver::Config c = testConfig();
  c.rateBurst = 3;
  // One request is earned back in 1000 s, so the burst of 3 cannot refill while the test runs and
  // the fourth request is refused.
  c.ratePerSecond = 0.001;
  start(c);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(gameRequest(WebRequestHelper::reliefCheckUrl()).ok) << i;
  GameAnswer over = gameRequest(WebRequestHelper::reliefCheckUrl());
  EXPECT_EQ(over.code, 429);
  EXPECT_EQ(over.get("error"), "too many requests");
  // The allowance belongs to the device and not to the action: the reward was never asked for
  // before, yet the relief checks have used up its turn.
  EXPECT_EQ(gameRequest(WebRequestHelper::todayUrl()).code, 429) << "a refused claim claims nothing";
  EXPECT_EQ(count("daily_claims"), 0);
  device_.setDeviceId("another-device");
  EXPECT_TRUE(gameRequest(WebRequestHelper::loginUrl()).ok);
}

TEST_P(Api, TheSchemaIsMadeOnceAndKept) {
  EXPECT_EQ(server_->db().schemaVersion(), seaserver::currentSchemaVersion());
  gameRequest(WebRequestHelper::loginUrl());
  // Running the migration again over a current schema must leave both the version and the rows
  // alone; the counts after the restart check this.
  server_->db().migrate();  // a second process starting over the same data
  start(testConfig());
  EXPECT_EQ(count("devices"), 1);
  EXPECT_EQ(server_->db().schemaVersion(), seaserver::currentSchemaVersion());
  // Data from a newer server is left alone, and this one refuses to start on it.
  server_->db().exec("UPDATE schema_version SET version = ?", {int64_t(seaserver::currentSchemaVersion() + 1)});
  auto db = store_->open(1);
  EXPECT_THROW(db->migrate(), seaserver::DbError);
  EXPECT_EQ(count("devices"), 1);
}

// Stands outside the parameterised suite because SQLite runs inside the process and has no server
// session to lose.
TEST(PostgresSessions, ALostSessionCostsOneAnswerAndIsReplaced) {
  TestStore store("postgresql");
  if (!store.available()) GTEST_SKIP() << "PostgreSQL is not running here: scripts/pg-cluster found no installed PostgreSQL";
  RunningServer server(store, testConfig());
  httplib::Client cli("127.0.0.1", server.port());
  auto login = [&] {
    auto r = cli.Post("/api.php?m=main&a=loginfuc&device_id=5e551055", "", "application/x-www-form-urlencoded");
    // No answer at all becomes 0, which fails the check for 200 or 503. A lost session must
    // therefore still produce a proper HTTP answer.
    return r ? r->status : 0;
  };
  ASSERT_EQ(login(), 200);
  store.dropSessions();
  std::vector<int> codes;
  for (int i = 0; i < 12; ++i) codes.push_back(login());
  for (int c : codes) EXPECT_TRUE(c == 200 || c == 503) << c;
  EXPECT_GE(std::count(codes.begin(), codes.end(), 503), 1) << "the session was really gone";
  // Of the twelve requests the last four must all succeed, so at most the first eight may meet a
  // broken session.
  EXPECT_EQ(std::vector<int>(codes.end() - 4, codes.end()), std::vector<int>(4, 200))
      << "every broken session is dropped and a fresh one opened";
}

// Without this line the TEST_P cases would have no parameter to run with. The name function puts
// the database's name in place of an index, so a failure reads as sqlite or postgresql and either
// can be picked by filter.
INSTANTIATE_TEST_SUITE_P(Server, Api, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
