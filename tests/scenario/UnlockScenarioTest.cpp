// A player with pearls opens scene 3 from the mission board, buys it, plays it, unlocks the
// next rung from the locked cannon, fires, quits and starts the game again: the scene, the
// rung, the pearls and the mission's progress are as they were. Each start of the game is its
// own process over one temporary data directory, driven by taps on the design screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"
#include "common/FreshProcess.h"
#include "data/Lock_Reader.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TableView.h"
#include "progress/CannonUnlockLayer.h"
#include "progress/MissonLayer.h"
#include "progress/SceneUnlockLayer.h"
#include "progress/User.h"
#include "shell/GameApp.h"
#include "core/Game_Config.h"
#include "shell/Game_Scene.h"
#include "shell/SceneManager.h"
#include "core/Singleton.h"
#include "shooting/ButtonLayer.h"
#include "shooting/Role_Layer.h"

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

constexpr int kScene = 2;        // the third sea scene, counted from 0
constexpr int kSceneMinimum = 5;  // its lowest multiplier ([SCENE] 3)
constexpr int kRung = 5;         // multiplier 6, level 7
constexpr long long kPearls = 500;
// What the tables ask, so the story follows their tuning.
long long scenePrice() {
  const LockSceneInfo* row = Lock_Reader::getInstance()->getSceneInfo(kScene);
  return row ? row->pearl : -1;
}
long long rungPrice() {
  const LockCannonInfo* row = Lock_Reader::getInstance()->getCannonInfo(kRung);
  return row ? row->pearl : -1;
}
constexpr int kMissionProgress = 3;

struct Game {
  engine::ManualClock& clock;
  void frames(int n) { engine::Director::getInstance()->runFrames(clock, n); }
  void tap(const Vec2& p) {
    auto* d = engine::Director::getInstance()->getTouchDispatcher();
    d->touchBegan(1, p);
    d->touchEnded(1, p);
    frames(1);
  }
  // Runs frames until `done` holds, at most `limit` of them.
  bool until(const std::function<bool()>& done, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  static SceneType screen() { return SceneManager::getInstance()->getCurrentSceneType(); }
};

Game_Scene* play() { return SceneManager::getInstance()->getGameScene(); }
Vec2 worldOf(engine::Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
// The centre of the card in column c (0 to 2) of an unlock panel's 540-wide table.
Vec2 card(int c) { return Vec2(130 + 180 * c + 90, 240 - 112.7f + 122); }

// The part of a table's cell that the table's view shows, on the screen.
engine::Rect visiblePart(engine::TableView* table, engine::Node* cell) {
  const engine::Rect view = table->getViewRect();
  const engine::Rect c = cell->nodeToWorldTransform().applyRect(
      engine::Rect(0, 0, cell->getContentSize().width, cell->getContentSize().height));
  const float x0 = std::max(view.getMinX(), c.getMinX()), x1 = std::min(view.getMaxX(), c.getMaxX());
  const float y0 = std::max(view.getMinY(), c.getMinY()), y1 = std::min(view.getMaxY(), c.getMaxY());
  return engine::Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

std::string factsPath() { return engine::FileUtils::getInstance()->getWritablePath() + "scenario-facts.txt"; }

// The player of the story: level 7, the cannon up to the scene's minimum, pearls to spend,
// and a mission in the scene with some of its catches made.
void makeThePlayer(User* u) {
  u->setLevel(7);
  u->addPearl(kPearls - u->getPearl());
  for (const auto& kv : Lock_Reader::getInstance()->cannonInfos)
    if (kv.second.beishu <= kSceneMinimum) u->cannonMap[kv.first] = 1;
  u->setMaxCannonLevel(kSceneMinimum);
  MissionEntity m;
  m.missionType = 2;
  m.stageId = kScene;
  m.isLocked = 1;
  m.fishType = 1;
  m.fishPreIndex = 1;
  m.fishCount = 50;
  m.rewardGold = 500;
  m.missionProgress = kMissionProgress;
  u->missionMap[2] = m;
  u->saveFileToDisk();
}

int firstStart(Game& g) {
  if (!g.until([] { return Game::screen() == kTitleFade || Game::screen() == kTitle; })) return 2;
  User* u = User::sharedUser();
  makeThePlayer(u);
  SceneManager::getInstance()->setCurrentSceneType(kSceneSelect);
  if (!g.until([] { return SceneManager::getInstance()->getSceneSelectLayer() != nullptr; }, 60)) return 3;
  g.frames(5);

  // The mission board opens from the scene selection; the row of the mission in scene 3,
  // still locked, opens the scene panel on that scene (the second card, not scrolled).
  g.tap(Vec2(668, 436));
  engine::Layer* select = SceneManager::getInstance()->getSceneSelectLayer();
  auto* board = dynamic_cast<MissonLayer*>(select->getChildByTag(MissonLayer::kTag));
  if (!board) return 4;
  engine::TableViewCell* row = board->tableView->cellAtIndex(2);
  if (!row || board->missionData().at(2).isLocked != 1) return 5;
  const engine::Rect shown = visiblePart(board->tableView, row);
  g.tap(Vec2(shown.getMidX(), shown.getMidY()));
  SceneUnlockLayer* panel = nullptr;
  for (engine::Node* c : board->getChildren())
    if (auto* p = dynamic_cast<SceneUnlockLayer*>(c)) panel = p;
  if (!panel || panel->getCurrentSelectSceneId() != kScene) return 5;
  if (panel->lockSceneIds.size() < 2 || panel->lockSceneIds[1] != kScene) return 5;
  g.tap(card(1));
  const long long sceneStamp = u->sceneMap[kScene];
  if (u->getPearl() != kPearls - scenePrice() || sceneStamp <= 0) return 6;
  if (u->missionMap[2].isLocked != 0) return 7;
  g.frames(30);  // the lock opens; the card stays, now open
  g.tap(card(1));
  if (Game_Config::getGameConfig()->sceneId != kScene + 1) return 8;
  if (!g.until([] { return Game::screen() == kPlay && play() && play()->roleLayer; }, 300)) return 9;
  g.frames(10);

  // In play the cannon starts on the scene's minimum; one step up is the locked rung.
  Role_Layer* role = play()->roleLayer;
  if (role->getCurrentMultiplier() != kSceneMinimum) return 10;
  g.tap(worldOf(role->levelUpButton));
  if (role->getCurrentMultiplier() != 6 || !role->unlockButton->isVisible()) return 11;
  g.tap(worldOf(role->unlockButton));
  auto* cannons = dynamic_cast<CannonUnlockLayer*>(play()->buttonLayer->getChildByTag(Role_Layer::kTagUnlockPanel));
  if (!cannons) return 12;
  if (cannons->lockRungs.empty() || cannons->lockRungs.front() != kRung) return 13;
  g.tap(card(0));
  if (u->cannonMap[kRung] != 1 || u->getMaxCannonLevel() != 6 || u->getPearl() != kPearls - scenePrice() - rungPrice()) return 14;
  g.frames(40);
  g.tap(worldOf(cannons->closeItem));
  if (play()->buttonLayer->getChildByTag(Role_Layer::kTagUnlockPanel)) return 15;
  if (role->getCurrentMultiplier() != 6 || role->unlockButton->isVisible()) return 16;

  // A shot at the bought rung costs its 6 gold.
  const long long gold = u->getGold();
  const int shots = u->getFireCount();
  g.tap(Vec2(400, 330));
  if (u->getFireCount() != shots + 1) return 17;
  if (u->getGold() > gold - 6) return 18;
  g.frames(60);

  // Back to the scene selection, a few seconds for the periodic save, then the process dies.
  g.tap(Vec2(750, 350));
  if (!g.until([] { return Game::screen() != kPlay; }, 60)) return 19;
  g.frames(100);
  std::ofstream facts(factsPath());
  facts << u->getPearl() << ' ' << u->getGold() << ' ' << u->missionMap[2].missionProgress << ' ' << sceneStamp;
  return facts ? 0 : 20;
}

int secondStart(Game& g) {
  if (!g.until([] { return Game::screen() == kTitleFade || Game::screen() == kTitle; })) return 2;
  long long pearls = 0, gold = 0, progress = 0, stamp = 0;
  std::ifstream facts(factsPath());
  if (!(facts >> pearls >> gold >> progress >> stamp)) return 3;
  User* u = User::sharedUser();
  if (u->sceneMap[kScene] != stamp || u->isSceneLocked(kScene, User::nowSeconds())) return 4;
  if (u->cannonMap[kRung] != 1 || u->getMaxCannonLevel() != 6) return 5;
  if (u->getPearl() != pearls || pearls != kPearls - scenePrice() - rungPrice()) return 6;
  if (u->getGold() != gold) return 7;
  if (u->missionMap.count(2) == 0 || u->missionMap[2].missionProgress != progress ||
      progress < kMissionProgress)
    return 8;
  if (u->missionMap[2].isLocked != 0) return 9;

  // The scene plays again and the bought rung fires.
  Game_Config::getGameConfig()->sceneId = kScene + 1;
  SceneManager::getInstance()->setCurrentSceneType(kPlayLoading);
  if (!g.until([] { return Game::screen() == kPlay && play() && play()->roleLayer; }, 300)) return 10;
  g.frames(10);
  Role_Layer* role = play()->roleLayer;
  g.tap(worldOf(role->levelUpButton));
  if (role->getCurrentMultiplier() != 6 || role->unlockButton->isVisible()) return 11;
  const int shots = u->getFireCount();
  g.tap(Vec2(400, 330));
  if (u->getFireCount() != shots + 1) return 12;
  return 0;
}

TEST(UnlockChild, Run) {
  const char* body = std::getenv("SEABRISK_SCENARIO");
  const char* dir = std::getenv("SEABRISK_SCENARIO_DIR");
  if (!body || !dir) GTEST_SKIP() << "started by the scenario tests only";
  static engine::ManualClock clock;
  testcommon::prepareChildGame(dir, clock);
  GameApp::nativeInit(800, 480);
  Game game{clock};
  const std::string name = body;
  int code = name == "first" ? firstStart(game) : name == "second" ? secondStart(game) : 99;
  std::fflush(nullptr);
  _exit(code);  // no exit handlers: as if the process were killed
}

TEST(UnlockScenario, ABoughtSceneAndRungSurviveARestart) {
  char tmpl[] = "/tmp/seabrisk-unlock-XXXXXX";
  const std::string dir = std::string(mkdtemp(tmpl)) + "/";
  ASSERT_EQ(testcommon::runInFreshProcess("test_scenario", "UnlockChild.Run", dir, "first"), 0)
      << "2: no title; 3: no scene selection; 4-5: the mission board and its row; 6-8: the scene "
         "panel and its purchase; 9: no play; "
         "10-16: the locked cannon, its panel and purchase; 17-18: the shot; 19-20: quitting";
  EXPECT_EQ(testcommon::runInFreshProcess("test_scenario", "UnlockChild.Run", dir, "second"), 0)
      << "2: no title; 3: no facts; 4: scene; 5: rung; 6: pearls; 7: gold; 8-9: mission; "
         "10: no play; 11: the rung locked again; 12: no shot";
  fs::remove_all(dir);
}

}  // namespace
