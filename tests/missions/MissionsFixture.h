// The record in a temporary folder with the real tables and menu sheets on the offscreen
// renderer, and a loopback server answering the daily claim.
#pragma once
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "data/BaoZouReader.h"
#include "data/Lock_Reader.h"
#include "data/Scene_Reader.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrame.h"
#include "media/LoopbackServer.h"
#include "online/OnlineDevice.h"
#include "online/Settings.h"
#include "progress/MissionGenerater.h"
#include "progress/User.h"
#include "render/RenderFixture.h"
#include "shell/Game_Config.h"

// Swaps the process-wide singletons a mission test touches for the test's own folder, clock and
// hooks, and puts them back in TearDown. SetUp starts no server; a test that needs one calls
// startServer, picks the reply with answer, taps, then waits in settle before reading seen. The
// request handler and the test share the reply and the request log under one mutex.
class MissionsTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    rendertest::RenderTest::SetUp();
    fu = engine::FileUtils::getInstance();
    savedWritable_ = fu->getWritablePath();
    savedPaths_ = fu->getSearchPaths();
    fu->setWritablePath(dir + "/");
    // Must precede the loads below, which name the sheets without a folder.
    fu->setSearchPaths({SEABRISK_RESOURCES_DIR});
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"publicMenu.plist", "mission.plist", "outsideMenu.plist", "SceneSelect.plist"})
      ASSERT_GT(cache->addSpriteFramesWithFile(sheet), 0) << sheet;
    Lock_Reader::getInstance()->read();
    Scene_Reader::getInstance()->read();
    // A full copy, because tests clear and refill the login rewards in place.
    savedTable_ = *BaoZouReader::getInstance();
    savedHooks_ = User::hooks();
    savedSources_ = MissionGenerater::sources();
    User::hooks().periodicSave = [](User*, bool) {};
    // The record and the mission day read one clock, so a single clock.setUnixSeconds moves both.
    // These lambdas capture the fixture, so TearDown has to replace them before it is destroyed.
    User::hooks().nowSeconds = [this] { return static_cast<long long>(clock.unixSeconds()); };
    MissionGenerater::sources().nowSeconds = [this] { return clock.unixSeconds(); };
    user = User::sharedUser();
    user->resetToStartValues();
    Game_Config::getGameConfig()->cleanup();
  }
  void TearDown() override {
    engine::HttpClient::destroyInstance();
    server_.stop();
    // device_ is a member, so its address must not stay installed past this test.
    OnlineDevice::install(nullptr);
    Settings::getInstance()->clearOverrides();
    *BaoZouReader::getInstance() = savedTable_;
    MissionGenerater::sources() = savedSources_;
    user->resetToStartValues();
    User::hooks() = savedHooks_;
    Game_Config::getGameConfig()->cleanup();
    rendertest::RenderTest::TearDown();
    fu->setSearchPaths(savedPaths_);
    fu->setWritablePath(savedWritable_);
  }

  // A loopback server whose "today" answer is the given body (or HTTP status).
  void startServer() {
    engine::HttpClient::destroyInstance();
    server_.http().Post("/api.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      // One log entry per request: action, device id and signature joined by spaces, as in "today
      // daily-device-3 <sign>". An absent parameter adds nothing.
      std::string seen = req.has_param("a") ? req.get_param_value("a") : "";
      if (req.has_param("device_id")) seen += " " + req.get_param_value("device_id");
      if (req.has_param("sign")) seen += " " + req.get_param_value("sign");
      seen_.push_back(seen);
      res.status = httpStatus_;
      res.set_content(answer_, "application/json");
    });
    server_.start();
    // Drops an earlier SERVER_URL, such as the refused port a test sets before starting the
    // server.
    Settings::getInstance()->clearOverrides();
    Settings::getInstance()->setOverride("Server", "SERVER_URL", server_.url("/"));
    OnlineDevice::install(&device_);
  }
  // The handler reads these per request, so a new answer applies to the next request without a
  // restart.
  void answer(const std::string& body, int status = 200) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = body;
    httpStatus_ = status;
  }
  std::vector<std::string> seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  // Returns false if requests are still pending after the given seconds; the extra frame runs
  // either way.
  bool settle(double seconds = 5) {
    bool ok = testsupport::pumpUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; }, seconds);
    frames(1);
    return ok;
  }
  engine::TouchDispatcher* touches() { return director->getTouchDispatcher(); }
  void tap(const engine::Vec2& p, int id = 1) {
    touches()->touchBegan(id, p);
    touches()->touchEnded(id, p);
  }
  static engine::Vec2 worldOf(engine::Node* n) {
    // A node's position is in its parent's space, so the parent converts it; a node without a
    // parent is returned unconverted.
    return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
  }

  engine::FileUtils* fu = nullptr;
  User* user = nullptr;
  FixedOnlineDevice device_{"daily-device-3", "1.0.0"};
  testsupport::LoopbackServer server_;

 private:
  std::mutex mutex_;
  std::string answer_ = R"({"status":"1"})";
  int httpStatus_ = 200;
  std::vector<std::string> seen_;
  std::string savedWritable_;
  std::vector<std::string> savedPaths_;
  BaoZouReader savedTable_;
  UserHooks savedHooks_;
  MissionSources savedSources_;
};
