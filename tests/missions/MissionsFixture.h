// The record in a temporary folder with the real tables and menu sheets on the offscreen
// renderer, and a loopback server answering the daily claim.
#pragma once
#include <gtest/gtest.h>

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
#include "core/Game_Config.h"

// Runs mission tests on a private record folder with the real tables and sheets, plus an optional
// loopback server. SetUp saves the global state it is about to change (paths, reward table, user
// hooks) and TearDown puts it back, because the singletons outlive a test. A test that needs the
// network calls startServer, scripts the reply with answer, acts through tap, waits with settle
// and then reads what was sent with seen.
class MissionsTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    rendertest::RenderTest::SetUp();
    fu = engine::FileUtils::getInstance();
    savedWritable_ = fu->getWritablePath();
    savedPaths_ = fu->getSearchPaths();
    fu->setWritablePath(dir + "/");
    fu->setSearchPaths({SEABRISK_RESOURCES_DIR});
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"publicMenu.plist", "mission.plist", "outsideMenu.plist", "SceneSelect.plist"})
      ASSERT_GT(cache->addSpriteFramesWithFile(sheet), 0) << sheet;
    Lock_Reader::getInstance()->read();
    Scene_Reader::getInstance()->read();
    // The whole reader is copied, so a test may clear or rewrite its rows; TearDown assigns the
    // copy back.
    savedTable_ = *BaoZouReader::getInstance();
    userHooks_ = User::defaultHooks();
    User::setHooks(&userHooks_);
    // With an empty periodic save, the record cannot be written behind a test that compares the
    // file with memory.
    userHooks_.periodicSave = [](User*, bool) {};
    user = User::sharedUser();
    user->resetToStartValues();
    Game_Config::getGameConfig()->cleanup();
  }
  void TearDown() override {
    engine::HttpClient::destroyInstance();
    server_.stop();
    OnlineDevice::install(nullptr);
    Settings::getInstance()->clearOverrides();
    *BaoZouReader::getInstance() = savedTable_;
    MissionGenerater::setSources(nullptr);
    user->resetToStartValues();
    // The hooks live in this fixture, so User must let go of the pointer before the fixture is
    // destroyed.
    User::setHooks(nullptr);
    Game_Config::getGameConfig()->cleanup();
    rendertest::RenderTest::TearDown();
    fu->setSearchPaths(savedPaths_);
    fu->setWritablePath(savedWritable_);
  }

  // A loopback server whose "today" answer is the given body (or HTTP status).
  void startServer() {
    // A fresh client starts with no pending requests, which settle relies on when it waits for the
    // count to reach 0.
    engine::HttpClient::destroyInstance();
    server_.start();
    Settings::getInstance()->clearOverrides();
    Settings::getInstance()->setOverride("Server", "SERVER_URL", server_.url("/"));
    OnlineDevice::install(&device_);
  }
  void answer(const std::string& body, int status = 200) { server_.answer(body, status); }
  // Each request's action, then its device id and signature where it has them.
  std::vector<std::string> seen() {
    std::vector<std::string> out;
    for (const httplib::Params& p : server_.seen()) {
      std::string s = testsupport::ScriptedApi::arg(p, "a");
      // A key the request lacks adds nothing, so an unsigned request reads as its action and
      // device id alone.
      for (const char* key : {"device_id", "sign"})
        if (p.count(key)) s += " " + testsupport::ScriptedApi::arg(p, key);
      out.push_back(s);
    }
    return out;
  }
  bool settle(double seconds = 5) {
    // False means requests were still pending when the time ran out; the extra frame runs in both
    // cases.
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
    // A position is relative to the parent, so the parent converts it; without a parent it already
    // counts as a world position.
    return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
  }

  engine::FileUtils* fu = nullptr;
  User* user = nullptr;
  FixedOnlineDevice device_{"daily-device-3", "1.0.0"};
  testsupport::ScriptedApi server_{R"({"status":"1"})"};

 private:
  std::string savedWritable_;
  std::vector<std::string> savedPaths_;
  BaoZouReader savedTable_;
  UserHooks userHooks_;
};
