// The unlock panels on the front-end fixture (the software renderer, the menu sheets), the real
// "lock.conf" and "toll.conf", the player record saving into a temporary folder, the engine's
// time of day on the manual clock, and a recorder of the panels' notifications.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/Lock_Reader.h"
#include "data/Scene_Reader.h"
#include "engine/base/NotificationCenter.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelTTF.h"
#include "widgets/CommonDialog.h"
#include "frontend/FrontendFixture.h"
#include "progress/UnlockNotices.h"
#include "progress/User.h"
#include "core/Game_Config.h"
#include "shell/SceneManager.h"

// Hears every notification of the unlock panels, in order, with the text of its object.
class NoticeRecorder : public engine::Ref {
 public:
  NoticeRecorder() {
    for (const char* name :
         {unlock_notice::kSceneRefreshCell, unlock_notice::kSceneBeforeAnimation, unlock_notice::kSceneRefreshTable,
          unlock_notice::kSceneSelectRefreshTable, unlock_notice::kCannonRefreshTable})
      engine::NotificationCenter::getInstance()->addObserver(
          this,
          [this, name](engine::Ref* o) {
            auto* id = dynamic_cast<IdText*>(o);
            heard.push_back(std::string(name) + (id ? " " + id->text : ""));
          },
          name);
  }
  ~NoticeRecorder() override { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
  int count(const std::string& entry) const {
    int n = 0;
    for (const auto& h : heard) n += h == entry;
    return n;
  }
  std::vector<std::string> heard;
};

class UnlockTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    savedWritable = fu->getWritablePath();
    fu->setWritablePath(dir + "/");
    engine::Clock::setCurrent(&clock);
    ASSERT_GT(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Paotai_In_WeaponFactory.plist"), 0);
    ASSERT_TRUE(Lock_Reader::getInstance()->read());
    ASSERT_TRUE(Scene_Reader::getInstance()->read());
    userHooks = User::defaultHooks();
    User::setHooks(&userHooks);
    userHooks.periodicSave = [](User*, bool) {};
    user = User::sharedUser();
    user->resetToStartValues();
    user->missionMap.clear();
    Game_Config::getGameConfig()->cleanup();
    Game_Config::getGameConfig()->sceneId = 1;
  }
  void TearDown() override {
    user->resetToStartValues();
    user->missionMap.clear();
    User::setHooks(nullptr);
    SceneManager::getInstance()->clearAllLayerPointer();
    engine::Clock::setCurrent(nullptr);
    FrontendTest::TearDown();
    fu->setWritablePath(savedWritable);
  }

  // A tap and the frame that answers it.
  void tapAndStep(const engine::Vec2& p) {
    tap(p);
    frames(1);
  }
  // The centre of the card shown at `column` (0 to 2) of a 540-wide table.
  static engine::Vec2 cardCentre(int column) { return engine::Vec2(130 + 180 * column + 90, 127.3f + 122); }

  // The dialog on stage and its message, or "" when none is up; the dialog is closed.
  std::string takeDialog() {
    std::string text;
    for (engine::Node* c : std::vector<engine::Node*>(scene->getChildren().begin(), scene->getChildren().end()))
      if (auto* d = dynamic_cast<CommonDialog*>(c)) {
        text = d->message ? d->message->getString() : "?";
        d->removeFromParent();
      }
    return text;
  }
  // Gives the player every rung up to and including multiplier `beishu`.
  void openCannonsUpTo(int beishu) {
    for (const auto& kv : Lock_Reader::getInstance()->cannonInfos)
      if (kv.second.beishu <= beishu) user->cannonMap[kv.first] = 1;
    user->setMaxCannonLevel(beishu);
  }
  void setPearls(long long p) {
    if (p > user->getPearl()) user->addPearl(p - user->getPearl());
    else user->reducePearl(user->getPearl() - p);
  }
  // The record as a fresh start reads it back from the save file.
  bool reread(User& fresh) { return fresh.loadFileFromDisk(); }
  bool saveExists() const { return std::filesystem::exists(User::saveFilePath()); }

  User* user = nullptr;
  std::string savedWritable;
  UserHooks userHooks;
};
