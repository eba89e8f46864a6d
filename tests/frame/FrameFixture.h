// The frame read from its layout onto a running scene of the offscreen renderer, with the
// play sheets loaded, the record's save in a temporary folder and a loopback relief server.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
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
#include "shooting/Frame_Layer.h"
#include "panels/LevelUpReward.h"
#include "progress/User.h"
#include "render/RenderFixture.h"
#include "core/Game_Config.h"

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
    userHooks_ = User::defaultHooks();
    User::setHooks(&userHooks_);
    userHooks_.periodicSave = [](User*, bool) {};
    user = User::sharedUser();
    user->resetToStartValues();
    user->missionMap.clear();
    savedTable_ = *BaoZouReader::getInstance();
    Game_Config::getGameConfig()->cleanup();
    Game_Config::getGameConfig()->sceneId = 1;

    engine::HttpClient::destroyInstance();
    answers(R"({"status":"0"})");
    server_.start();
    Settings::getInstance()->clearOverrides();
    Settings::getInstance()->setOverride("Server", "SERVER_URL", server_.url("/"));
    OnlineDevice::install(&device_);
  }
  void TearDown() override {
    engine::HttpClient::destroyInstance();
    server_.stop();
    OnlineDevice::install(nullptr);
    Settings::getInstance()->clearOverrides();
    *BaoZouReader::getInstance() = savedTable_;
    User::setHooks(nullptr);
    user->resetToStartValues();
    user->missionMap.clear();
    Game_Config::getGameConfig()->cleanup();
    rendertest::RenderTest::TearDown();
    engine::FileUtils::getInstance()->setWritablePath(oldWritable_);
  }

  void setLevelTable(const std::vector<UpGrade>& rows) {
    auto& t = BaoZouReader::getInstance()->upGrades;
    t.clear();
    for (size_t i = 0; i < rows.size(); ++i) t[static_cast<int>(i)] = rows[i];
  }
  void setReliefTable(const std::vector<int>& golds) {
    auto& t = BaoZouReader::getInstance()->basicLivings;
    t.clear();
    for (size_t i = 0; i < golds.size(); ++i) t[static_cast<int>(i)] = BasicLiving{static_cast<int>(i + 1), golds[i]};
  }
  void setExp(long long exp) { user->addExp(exp - user->getExp()); }
  // The claim's answer, and the check's (the answer to anything else); one status for both.
  void answers(const std::string& check, const std::string& claim = "{}", int status = 200) {
    server_.answer(check, status);
    server_.answerFor("get_subsistence_allowances", claim);
  }
  // Each request's action, with "+sign" when it was signed.
  std::vector<std::string> seen() {
    std::vector<std::string> out;
    for (const httplib::Params& p : server_.seen())
      out.push_back(testsupport::ScriptedApi::arg(p, "a") + (p.count("sign") ? "+sign" : ""));
    return out;
  }
  // Runs frames (each one 0.04 s) until the client has no request left, then one more.
  bool settle(double seconds = 5) {
    bool ok = testsupport::pumpUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; }, seconds);
    frames(1);
    return ok;
  }
  // The frame read from its layout and put on the scene; its relief check answered.
  Frame_Layer* enterFrame() {
    Frame_Layer* f = Frame_Layer::createFromLayout();
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    scene->addChild(f, 0);
    EXPECT_TRUE(settle());
    return f;
  }
  std::vector<LevelUpReward*> announcements(Frame_Layer* f) {
    std::vector<LevelUpReward*> out;
    for (engine::Node* c : f->getChildren())
      if (auto* r = dynamic_cast<LevelUpReward*>(c)) out.push_back(r);
    return out;
  }

  User* user = nullptr;
  FixedOnlineDevice device_{"frame-device-7", "1.0.0"};
  testsupport::ScriptedApi server_;

 private:
  std::string oldWritable_;
  UserHooks userHooks_;
  BaoZouReader savedTable_;
};
