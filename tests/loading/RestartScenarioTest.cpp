// Whole-game scenarios, headless, in a temporary data directory: each start of the game is its
// own process (the player record is one per process), as on a phone.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "common/FreshProcess.h"
#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "progress/User.h"
#include "shell/GameApp.h"
#include "shell/LoadingLayer.h"
#include "shell/SceneManager.h"

namespace fs = std::filesystem;

namespace {

int inFreshProcess(const std::string& dataDir, const std::string& body) {
  return testcommon::runInFreshProcess("test_loading", "ScenarioChild.Run", dataDir, body);
}

int frames(engine::ManualClock& clock, int n) {
  engine::Director::getInstance()->runFrames(clock, n);
  return 0;
}

int restartFirst(engine::ManualClock& clock) {
  // Through the first loading (which makes the record), win some gold, play on for four
  // seconds of game time so the 3-second save runs; the caller then dies without shutdown.
  frames(clock, 30);
  if (SceneManager::getInstance()->getCurrentSceneType() != kTitleFade) return 2;
  User* u = User::sharedUser();
  if (u->getGold() != 200) return 3;
  u->addGold(1234, false);
  u->reducePearl(8);
  frames(clock, 100);
  return 0;
}

int restartSecond(engine::ManualClock& clock) {
  frames(clock, 30);
  User* u = User::sharedUser();
  if (u->getGold() != 1434) return 4;
  if (u->getPearl() != 42) return 5;
  return 0;
}

int developerScene(engine::ManualClock& clock) {
  LoadingLayer::setDeveloperScene(1);
  frames(clock, 23);
  if (SceneManager::getInstance()->getCurrentSceneType() != kPlayLoading) return 2;
  frames(clock, 60);
  if (SceneManager::getInstance()->getCurrentSceneType() != kPlay) return 3;
  if (User::sharedUser()->getMinCannonLevel() < 1) return 4;
  return 0;
}

// The child side: only runs when a scenario test started this program for it.
TEST(ScenarioChild, Run) {
  const char* body = std::getenv("SEABRISK_SCENARIO");
  const char* dir = std::getenv("SEABRISK_SCENARIO_DIR");
  if (!body || !dir) GTEST_SKIP() << "started by the scenario tests only";
  static engine::ManualClock clock;
  testcommon::prepareChildGame(dir, clock);
  GameApp::nativeInit(800, 480);
  std::string name = body;
  int code = name == "restart-first"    ? restartFirst(clock)
             : name == "restart-second" ? restartSecond(clock)
             : name == "developer-scene" ? developerScene(clock)
                                         : 99;
  std::fflush(nullptr);
  _exit(code);  // no exit handlers: as if the process were killed
}

TEST(Scenario, ARestartKeepsTheGold) {
  char tmpl[] = "/tmp/seabrisk-restart-XXXXXX";
  std::string dir = std::string(mkdtemp(tmpl)) + "/";
  ASSERT_EQ(inFreshProcess(dir, "restart-first"), 0) << "2: no title after the first loading; 3: not a fresh record";
  ASSERT_TRUE(fs::exists(dir + "cundang.plist"));
  EXPECT_EQ(inFreshProcess(dir, "restart-second"), 0) << "4: gold lost, 5: pearls lost";
  fs::remove_all(dir);
}

TEST(Scenario, DeveloperSceneGoesThroughBothLoadingsToPlay) {
  char tmpl[] = "/tmp/seabrisk-scene-XXXXXX";
  std::string dir = std::string(mkdtemp(tmpl)) + "/";
  EXPECT_EQ(inFreshProcess(dir, "developer-scene"), 0)
      << "2: no play loading after the first; 3: no play; 4: no scene minimum";
  fs::remove_all(dir);
}

}  // namespace
