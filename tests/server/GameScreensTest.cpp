// The game's screens against the real server: relief gold through the in-game frame over
// several plays and waits, and the play loading downloading a missing fish resource.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ServerFixture.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/MenuItem.h"
#include "frame/FrameFixture.h"
#include "shell/LoadingController.h"

using namespace servertest;
namespace fs = std::filesystem;

namespace {

// Null counts as not shown, so a frame that never built the button passes the same check as one
// that hid it.
bool shown(engine::Node* n) { return n && n->isVisible(); }

// Runs once for each database name given at the end of the suite; the name goes straight to
// TestStore.
class ReliefOnServer : public FrameTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    store_ = std::make_unique<TestStore>(GetParam());
    // The skip leaves SetUp at once, so `server_` stays null. TearDown still runs, and resetting a
    // null pointer does nothing.
    if (!store_->available()) GTEST_SKIP() << "PostgreSQL is not running here: scripts/pg-cluster found no installed PostgreSQL";
    seaserver::Config c = testConfig();
    // Seconds to wait before each relief: the first is due at once, the second 600 after the
    // first, the third 900 after the second.
    c.reliefWaits = {0, 600, 900};
    server_ = std::make_unique<RunningServer>(*store_, c);
    Settings::getInstance()->setOverride("Server", "SERVER_URL", server_->url("/"));
  }
  // The frame goes first, then the server, and last the store the server was built on.
  void TearDown() override {
    FrameTest::TearDown();
    server_.reset();
    store_.reset();
  }
  // A new play's frame: the old one goes, the new one asks the server afresh.
  Frame_Layer* nextPlay(Frame_Layer* old) {
    // `old` must not be used after this call; callers overwrite their pointer with the returned
    // frame.
    if (old) old->removeFromParent();
    frames(1);
    return enterFrame();
  }
  std::unique_ptr<TestStore> store_;
  std::unique_ptr<RunningServer> server_;
};

// Three plays pay 200, 300 and 400, so the gold stands at +200, +500 and +900. The server's clock
// moves only when the test adds to `server_->now`, so the long waits take no real time.
TEST_P(ReliefOnServer, EveryPlayFollowsTheServersLevelsAndWaits) {
  setReliefTable({200, 300, 400});
  const long long gold0 = user->getGold();
  const int free0 = user->getFreeBaozouCount();

  Frame_Layer* f = nextPlay(nullptr);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(shown(f->lowgold));
  EXPECT_TRUE(f->lowgold->isEnabled());
  f->lowgoldgetling();
  // The claim is paid by way of the server, so gold may be read only after settle() has seen the
  // answer through.
  ASSERT_TRUE(settle());
  EXPECT_EQ(user->getGold(), gold0 + 200);
  EXPECT_EQ(user->getFreeBaozouCount(), free0 + 1) << "the first relief brings a free rampage";
  frames(25);
  // The label has ticked once: 600 seconds are down to 599.
  EXPECT_EQ(f->lowGoldTime->getString(), "00:09:59");

  server_->now += 300;
  f = nextPlay(f);  // halfway through the wait
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->lowgold->isEnabled());
  frames(25);
  // 300 of the 600 seconds are gone on the server's clock, and the new frame counts on from there
  // instead of starting the wait again.
  EXPECT_EQ(f->lowGoldTime->getString(), "00:04:59");

  server_->now += 300;
  f = nextPlay(f);
  EXPECT_TRUE(f->lowgold->isEnabled());
  // Levels count from zero, so 1 is the second relief, worth 300.
  EXPECT_EQ(f->reliefLevel, 1);
  f->lowgoldgetling();
  ASSERT_TRUE(settle());
  EXPECT_EQ(user->getGold(), gold0 + 500);
  EXPECT_EQ(user->getFreeBaozouCount(), free0 + 1);
  frames(25);
  EXPECT_EQ(f->lowGoldTime->getString(), "00:14:59");

  server_->now += 900;
  f = nextPlay(f);
  f->lowgoldgetling();
  ASSERT_TRUE(settle());
  EXPECT_EQ(user->getGold(), gold0 + 900);
  EXPECT_FALSE(shown(f->lowgold)) << "the day's last relief";

  f = nextPlay(f);
  EXPECT_FALSE(shown(f->lowgold));
  // The button is hidden because the day's reliefs are used up, which must not be taken for a
  // server out of reach.
  EXPECT_EQ(f->getChildByTag(Frame_Layer::kTagOfflineNotice), nullptr);
  f->lowgoldgetling();  // pressed anyway: the server refuses, nothing is paid
  ASSERT_TRUE(settle());
  EXPECT_EQ(user->getGold(), gold0 + 900);
}

// The parameter itself becomes the suffix of the test name, so it may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Server, ReliefOnServer, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(FishResources, ThePlayLoadingDownloadsWhatTheDeviceLacks) {
  engine::HttpClient::destroyInstance();
  TestStore store("sqlite");
  RunningServer server(store, testConfig());
  const std::string img = store.dir() + "/img";
  fs::create_directories(img);
  const std::string sheet = "<?xml version=\"1.0\"?><plist><dict><key>frames</key><dict/></dict></plist>";
  // The length is given by hand: 8 signature bytes and 13 of text. Only the bytes are compared, so
  // it need not be a real picture.
  const std::string picture("\x89PNG\r\n\x1a\n-reef-picture", 21);
  std::ofstream(img + "/reef.plist", std::ios::binary) << sheet;
  std::ofstream(img + "/reef.png", std::ios::binary) << picture;

  const std::string device = store.dir() + "/device/";
  fs::create_directories(device);
  auto* fu = engine::FileUtils::getInstance();
  const std::string oldWritable = fu->getWritablePath();
  fu->setWritablePath(device);
  Settings::getInstance()->clearOverrides();
  Settings::getInstance()->setOverride("Server", "RESOURCE_URL", server.url("/img/"));

  LoadingHooks loadingHooks = LoadingController::defaultHooks();
  LoadingController::setHooks(&loadingHooks);
  // `h` is the very object the controller was handed, so hooks replaced below take effect after
  // setHooks().
  LoadingHooks& h = loadingHooks;
  h = LoadingController::defaultHooks();
  std::vector<std::string> sheetsAdded;
  h.isPlayLoading = [] { return true; };
  h.readPaths = [] { return true; };
  h.readSceneTables = [] {};
  h.addSheet = [&](const std::string& s, GameType) { sheetsAdded.push_back(s); };
  h.dropSheets = [](GameType) {};
  h.isOnline = [] { return true; };
  h.isFileInDisk = [&](const std::string& n) { return fs::exists(device + "AllFishes/" + n); };
  // Only the sheet is named and the picture's name is left empty, yet reef.png is expected on the
  // device as well.
  h.sceneFishResources = [] { return std::vector<FishResourceNames>{{"reef.plist", ""}}; };
  h.sceneBackgrounds = [] { return std::vector<int>{41}; };  // bg_42_frame.jpg: not on the server

  LoadingController* c = LoadingController::getInstance();
  c->resetForTests();
  bool done = false;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < until) {
    // The test plays the main loop: finished downloads are delivered here, on this thread, before
    // the loading is asked for its next step.
    engine::HttpClient::getInstance()->dispatchCompletions();
    done = c->loadingPicResource();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(done);
  // A file the server lacks is listed as failed but does not keep the loading from finishing.
  EXPECT_EQ(c->failedDownloads(), std::vector<std::string>{"bg_42_frame.jpg"});
  auto read = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(read(device + "AllFishes/reef.plist"), sheet);
  EXPECT_EQ(read(device + "AllFishes/reef.png"), picture);
  EXPECT_EQ(std::count(sheetsAdded.begin(), sheetsAdded.end(), "reef.plist"), 1) << "added once both are in";

  // The hooks capture locals of this test, so the controller must let go of them before the test
  // returns.
  LoadingController::setHooks(nullptr);
  c->resetForTests();
  fu->setWritablePath(oldWritable);
  Settings::getInstance()->clearOverrides();
  engine::HttpClient::destroyInstance();

  // Only plain names inside img/ are served: never the database beside it.
  httplib::Client cli("127.0.0.1", server.port());
  for (const char* target : {"/img/..%2Fseabrisk.db", "/img/../seabrisk.db", "/img/%2e%2e/seabrisk.db",
                             "/img/.hidden", "/img/", "/img/missing.png"}) {
    auto r = cli.Get(target);
    ASSERT_TRUE(r) << target;
    // Either refusal will do. The body check below matters more, since an SQLite database file
    // begins with "SQLite format".
    EXPECT_TRUE(r->status == 400 || r->status == 404) << target << " " << r->status;
    EXPECT_EQ(r->body.find("SQLite format"), std::string::npos) << target;
  }
  auto r = cli.Get("/img/reef.png");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get_header_value("Content-Type"), "image/png");
}

}  // namespace
