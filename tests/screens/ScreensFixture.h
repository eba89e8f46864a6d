// The front screens on the real software renderer with the built game's resources: the menu
// sheets the first loading adds, the scene table, a player record in a temporary folder with a
// clock of our own, a host bridge that records what the game asks of it, and switches through
// the real screen switcher.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/HostBridge.h"
#include "progress/DayClock.h"
#include "data/Lock_Reader.h"
#include "data/Scene_Reader.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/ui/MenuItem.h"
#include "widgets/CommonDialog.h"
#include "online/ClientVersionManager.h"
#include "online/OnlineDevice.h"
#include "online/Settings.h"
#include "progress/User.h"
#include "render/RenderFixture.h"
#include "core/Game_Config.h"
#include "shell/SceneManager.h"

// Answers the device facts and keeps every keyed call with an argument (the browser, the dialer).
class RecordingBridge : public HostBridge {
 public:
  bool getStringByKey(const std::string& key, std::string* out) override {
    if (key == "VersionName") *out = "1.2.3";
    else if (key == "PNP") *out = "screens-device";
    else return false;
    return true;
  }
  bool getStringByKey2(const std::string& key, const std::string& arg, std::string*) override {
    calls.push_back(key + " " + arg);
    return true;
  }
  bool isConnectingToInternet() override { return online; }
  void sendMsg(int) override {}
  std::vector<std::string> calls;
  bool online = true;
};

class ScreensTest : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    fu = engine::FileUtils::getInstance();
    savedRoot = fu->getResourceRoot();
    savedPaths = fu->getSearchPaths();
    savedWritable = fu->getWritablePath();
    fu->setWritablePath(dir + "/");
    fu->setResourceRoot(std::string(SEABRISK_RESOURCES_DIR) + "/..");
    fu->setSearchPaths({"Resources"});
    for (const char* sheet : {"publicMenu.plist", "mission.plist", "BottomTopButtonAnimation.plist",
                              "outsideMenu.plist", "Paotai_In_WeaponFactory.plist"})
      ASSERT_GT(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet), 0) << sheet;
    ASSERT_TRUE(Scene_Reader::getInstance()->read());
    ASSERT_TRUE(Lock_Reader::getInstance()->read());  // the unlock panels price what they show
    engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>());
    HostBridge::setCurrent(&bridge);
    OnlineDevice::install(&device);
    Settings::getInstance()->clearOverrides();
    engine::HttpClient::destroyInstance();

    userHooks = User::defaultHooks();
    User::setHooks(&userHooks);
    userHooks.periodicSave = [](User*, bool) {};
    engine::Clock::setCurrent(&day);  // over the frames' clock
    user = User::sharedUser();
    user->resetToStartValues();
    user->missionMap.clear();
    user->dailyRewardChecked = true;  // no login request unless a test asks for one
    CommonDialog::isShow = false;
    ClientVersionManager* v = ClientVersionManager::getInstance();
    v->setNeedUpdate(false);
    v->setNeedForcedUpdating(false);
    SceneManager::getInstance()->clearAllLayerPointer();
  }
  void TearDown() override {
    engine::HttpClient::destroyInstance();
    director->reset();
    SceneManager::getInstance()->clearAllLayerPointer();
    CommonDialog::isShow = false;
    user->resetToStartValues();
    user->missionMap.clear();
    User::setHooks(nullptr);
    OnlineDevice::install(nullptr);
    HostBridge::setCurrent(nullptr);
    Settings::getInstance()->clearOverrides();
    fu->setResourceRoot(savedRoot);
    fu->setSearchPaths(savedPaths);
    fu->setWritablePath(savedWritable);
    RenderTest::TearDown();
  }

  // Switches and lets the new screen enter (a few frames; a fade needs its seconds).
  engine::Node* show(SceneType type, int settleFrames = 3) {
    SceneManager::getInstance()->setCurrentSceneType(type);
    frames(settleFrames);
    return SceneManager::getInstance()->getCurrentScene();
  }
  SceneType type() const { return SceneManager::getInstance()->getCurrentSceneType(); }
  void tap(const engine::Vec2& p) {
    auto* t = director->getTouchDispatcher();
    t->touchBegan(1, p);
    t->touchEnded(1, p);
  }
  static engine::Vec2 worldOf(engine::Node* n) {
    return n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
  }
  // The dialog on stage under `root`, if any.
  static CommonDialog* dialogIn(engine::Node* root) {
    if (!root) return nullptr;
    if (auto* d = dynamic_cast<CommonDialog*>(root)) return d;
    for (engine::Node* c : root->getChildren())
      if (CommonDialog* d = dialogIn(c)) return d;
    return nullptr;
  }
  CommonDialog* dialog() { return dialogIn(director->getRunningScene()); }
  // A mission of the day on a scene (counted from 0), not yet paid.
  void missionOn(int type, int sceneId) {
    MissionEntity m;
    m.missionType = type;
    m.stageId = sceneId;
    m.hasGetGold = 0;
    user->missionMap[type] = m;
  }

  engine::FileUtils* fu = nullptr;
  std::string savedRoot, savedWritable;
  std::vector<std::string> savedPaths;
  UserHooks userHooks;
  User* user = nullptr;
  long long now = 1700000000;  // the time of day, moved by hand
  DayClock day{clock, now};
  RecordingBridge bridge;
  FixedOnlineDevice device{"screens-device", "1.2.3"};
};
