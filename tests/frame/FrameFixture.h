// The frame read from its layout onto a running scene of the offscreen renderer, with the
// play sheets loaded, the record's save in a temporary folder and a loopback relief server.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "data/BaoZouReader.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "media/LoopbackServer.h"
#include "online/OnlineDevice.h"
#include "online/Settings.h"
#include "progress/Frame_Layer.h"
#include "progress/LevelUpReward.h"
#include "progress/User.h"
#include "render/RenderFixture.h"
#include "shell/Game_Config.h"

// Runs each test on the shared user, tables, game config and settings, which SetUp saves or resets
// and TearDown puts back. A test first fills the tables and the server's answers, then calls
// enterFrame, which adds the frame and pumps until its relief request is done. The server's
// handler runs on another thread, so the answers and the list of requests pass between test and
// handler under a mutex.
class FrameTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    rendertest::RenderTest::SetUp();
    auto* fu = engine::FileUtils::getInstance();
    oldWritable_ = fu->getWritablePath();
    fu->setWritablePath(dir + "/");
    fu->addSearchPath(SEABRISK_RESOURCES_DIR, true);
    for (const char* sheet : {"publicMenu.plist", "mission.plist", "insideMenu.plist", "levelup.plist",
                              "fish_frame_3.plist", "fish_frame_25.plist"})
      engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    savedHooks_ = User::hooks();
    User::hooks().periodicSave = [](User*, bool) {};
    user = User::sharedUser();
    user->resetToStartValues();
    user->missionMap.clear();
    // Copied whole, because setLevelTable and setReliefTable clear and refill rows inside the
    // shared reader.
    savedTable_ = *BaoZouReader::getInstance();
    Game_Config::getGameConfig()->cleanup();
    Game_Config::getGameConfig()->sceneId = 1;

    engine::HttpClient::destroyInstance();
    server_.http().Post("/api.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      const std::string a = req.has_param("a") ? req.get_param_value("a") : "";
      // One string holds both the action and whether it was signed, as in
      // "get_subsistence_allowances+sign".
      seen_.push_back(a + (req.has_param("sign") ? "+sign" : ""));
      res.status = httpStatus_;
      res.set_content(a == "get_subsistence_allowances" ? claimAnswer_ : checkAnswer_, "application/json");
    });
    server_.start();
    Settings::getInstance()->clearOverrides();
    Settings::getInstance()->setOverride("Server", "SERVER_URL", server_.url("/"));
    OnlineDevice::install(&device_);
  }
  void TearDown() override {
    engine::HttpClient::destroyInstance();
    server_.stop();
    // The installed pointer refers to a member of this fixture, so it must not outlive the test.
    OnlineDevice::install(nullptr);
    Settings::getInstance()->clearOverrides();
    *BaoZouReader::getInstance() = savedTable_;
    User::hooks() = savedHooks_;
    user->resetToStartValues();
    user->missionMap.clear();
    Game_Config::getGameConfig()->cleanup();
    rendertest::RenderTest::TearDown();
    engine::FileUtils::getInstance()->setWritablePath(oldWritable_);
  }

  // Keys start at 0, so row 0 holds what level 1 needs to rise and what it earns.
  void setLevelTable(const std::vector<UpGrade>& rows) {
    auto& t = BaoZouReader::getInstance()->upGrades;
    t.clear();
    for (size_t i = 0; i < rows.size(); ++i) t[static_cast<int>(i)] = rows[i];
  }
  void setReliefTable(const std::vector<int>& golds) {
    auto& t = BaoZouReader::getInstance()->basicLivings;
    t.clear();
    // The key is i but the number inside the row is i + 1: three golds give keys 0 to 2 and
    // numbers 1 to 3.
    for (size_t i = 0; i < golds.size(); ++i) t[static_cast<int>(i)] = BasicLiving{static_cast<int>(i + 1), golds[i]};
  }
  // Takes a total, not a gain: from 200, setExp(301) adds 101.
  void setExp(long long exp) { user->addExp(exp - user->getExp()); }
  void answers(const std::string& check, const std::string& claim = "{}", int status = 200) {
    std::lock_guard<std::mutex> lock(mutex_);
    checkAnswer_ = check;
    claimAnswer_ = claim;
    httpStatus_ = status;
  }
  std::vector<std::string> seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  // Runs frames (each one 0.04 s) until the client has no request left, then one more.
  bool settle(double seconds = 5) {
    // False means the time ran out with requests still pending; the extra frame runs either way.
    bool ok = testsupport::pumpUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; }, seconds);
    frames(1);
    return ok;
  }
  // The frame read from its layout and put on the scene; its relief check answered.
  Frame_Layer* enterFrame() {
    Frame_Layer* f = Frame_Layer::createFromLayout();
    EXPECT_NE(f, nullptr);
    // EXPECT_NE does not end the function, so null is handed back for the caller's own ASSERT_NE
    // to stop on.
    if (!f) return nullptr;
    scene->addChild(f, 0);
    EXPECT_TRUE(settle());
    return f;
  }
  // Keeps child order, which the level tests rely on to match announcements with the levels
  // passed.
  std::vector<LevelUpReward*> announcements(Frame_Layer* f) {
    std::vector<LevelUpReward*> out;
    for (engine::Node* c : f->getChildren())
      if (auto* r = dynamic_cast<LevelUpReward*>(c)) out.push_back(r);
    return out;
  }

  User* user = nullptr;
  FixedOnlineDevice device_{"frame-device-7", "1.0.0"};
  testsupport::LoopbackServer server_;

 private:
  std::mutex mutex_;
  std::string checkAnswer_ = R"({"status":"0"})";
  std::string claimAnswer_ = "{}";
  int httpStatus_ = 200;
  std::vector<std::string> seen_;
  std::string oldWritable_;
  UserHooks savedHooks_;
  BaoZouReader savedTable_;
};
