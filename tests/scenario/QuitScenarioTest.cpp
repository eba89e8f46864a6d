// Quitting in the middle of play: the gold the counter shows when the app ends is the gold
// the next start reads from the save, also in a rampage with coins still flying and well
// inside the 3 seconds between two periodic saves. Each side is a fresh process through the
// real start-up; the first ends the way the host ends the app.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/FreshProcess.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/text/LabelAtlas.h"
#include "progress/User.h"
#include "shell/GameApp.h"
#include "core/GameStatus.h"
#include "shell/Game_Scene.h"
#include "shell/LoadingLayer.h"
#include "shell/SceneManager.h"
#include "core/Singleton.h"
#include "shooting/ButtonLayer.h"
#include "shooting/Coin_Layer.h"
#include "shooting/Role_Layer.h"
#include "shooting/SkillButton.h"

namespace fs = std::filesystem;

namespace {

int inFreshProcess(const std::string& dataDir, const std::string& body) {
  return testcommon::runInFreshProcess("test_scenario", "QuitChild.Run", dataDir, body);
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string readText(const fs::path& path) {
  std::ifstream f(path);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void frames(engine::ManualClock& clock, int n) { engine::Director::getInstance()->runFrames(clock, n); }

void tap(engine::Vec2 p) {
  auto* d = engine::Director::getInstance()->getTouchDispatcher();
  d->touchBegan(1, p);
  d->touchEnded(1, p);
}

// Plays scene 1 into a rampage and ends the app on a frame where a volley was just paid and
// coins are on their way; writes what the counter showed. `quitStep` false ends without the
// host's quit step, as a process that is simply gone.
int playAndQuit(engine::ManualClock& clock, const std::string& dir, bool quitStep) {
  LoadingLayer::setDeveloperScene(1);
  frames(clock, 90);
  Game_Scene* s = SceneManager::getInstance()->getGameScene();
  if (SceneManager::getInstance()->getCurrentSceneType() != kPlay || !s) return 2;
  if (!s->roleLayer || !s->roleLayer->goldLabel || !s->buttonLayer || !s->coinLayer) return 3;
  User* u = User::sharedUser();
  for (int i = 0; i < 30; ++i) {  // catches first, so that coins fly in the rampage
    tap(engine::Vec2(200.0f + 13 * i, 300));
    frames(clock, 5);
  }
  if (u->getFreeBaozouCount() < 1) u->setFreeBaozouCount(1);
  if (!s->buttonLayer->baozouButton) return 4;
  s->buttonLayer->baozouButton->skillClickCallBack();
  if (!GameStatus::getInstance()->getIsBaozou()) return 5;
  frames(clock, 40);
  // Quit right after a paid volley, with coins in flight: the periodic save cannot have it.
  bool ready = false;
  for (int i = 0; i < 400 && !ready; ++i) {
    const int fired = u->getFireCount();
    frames(clock, 1);
    ready = u->getFireCount() != fired && s->coinLayer->getChildrenCount() > 0 &&
            GameStatus::getInstance()->getIsBaozou();
  }
  if (!ready) return 6;
  const std::string shown = s->roleLayer->goldLabel->getString();
  if (shown != std::to_string(u->getGold())) return 7;  // the counter shows the record
  writeText(dir + "shown.txt", shown);
  if (quitStep) GameApp::sharedApplication()->applicationWillTerminate();
  return 0;
}

TEST(QuitChild, Run) {
  const char* body = std::getenv("SEABRISK_SCENARIO");
  const char* dir = std::getenv("SEABRISK_SCENARIO_DIR");
  if (!body || !dir) GTEST_SKIP() << "started by the scenario tests only";
  static engine::ManualClock clock;
  engine::Random::seed(20261225);
  testcommon::prepareChildGame(dir, clock);
  const std::string what(body);
  int code = 99;
  if (what == "quit" || what == "gone") {
    testcommon::launchDrawnChildGame();
    code = playAndQuit(clock, dir, what == "quit");
  } else if (what == "read") {
    writeText(std::string(dir) + "saved.txt", std::to_string(User::sharedUser()->getGold()));
    code = 0;
  }
  std::fflush(nullptr);
  _exit(code);  // nothing else runs at the end: no destructor saves for us
}

TEST(QuitScenario, TheGoldShownAtQuitIsTheGoldOfTheNextStart) {
  char tmpl[] = "/tmp/seabrisk-quit-XXXXXX";
  const std::string dir = std::string(mkdtemp(tmpl)) + "/";
  ASSERT_EQ(inFreshProcess(dir, "quit"), 0)
      << "2-3: no play; 4-5: no rampage; 6: no paid volley with coins in flight; 7: counter is not the record";
  ASSERT_EQ(inFreshProcess(dir, "read"), 0);
  const std::string shown = readText(dir + "shown.txt");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(readText(dir + "saved.txt"), shown);
  fs::remove_all(dir);
}

TEST(QuitScenario, AProcessGoneWithoutItsQuitStepKeepsOnlyThePeriodicSave) {
  // What the quit step is for: without it the last volleys are not in the save.
  char tmpl[] = "/tmp/seabrisk-quit-XXXXXX";
  const std::string dir = std::string(mkdtemp(tmpl)) + "/";
  ASSERT_EQ(inFreshProcess(dir, "gone"), 0);
  ASSERT_EQ(inFreshProcess(dir, "read"), 0);
  const std::string shown = readText(dir + "shown.txt");
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(readText(dir + "saved.txt"), shown);
  fs::remove_all(dir);
}

}  // namespace
