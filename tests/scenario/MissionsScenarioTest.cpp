// The daily missions through the real start-up, each run a fresh process over one data folder:
// the first start makes three, a restart the same day keeps them with their progress, a start
// the next day replaces them. And a player with pearls opens a locked mission's scene from the
// mission board, buys it there, plays it from the board, quits and starts again.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"
#include "common/FreshProcess.h"
#include "data/Lock_Reader.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/input/TouchDispatcher.h"
#include "online/Settings.h"
#include "core/MissionEntity.h"
#include "progress/MissionGenerater.h"
#include "panels/MissonLayer.h"
#include "panels/SceneUnlockLayer.h"
#include "progress/User.h"
#include "shell/GameApp.h"
#include "core/Game_Config.h"
#include "shell/Game_Scene.h"
#include "shell/SceneManager.h"
#include "core/Singleton.h"

namespace fs = std::filesystem;

namespace {

// A loopback port nothing listens on.
int refusedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}
constexpr int64_t kFirstDay = 1767268800;  // 2026-01-01 12:00 UTC

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Starts the game and runs it past the first loading; returns 0 or the step that failed.
int start(engine::ManualClock& clock, const std::string& dir, const char* body) {
  const std::string json = (fs::path(dir) / "missions.json").string();
  GameApp::nativeInit(800, 480);
  engine::Director::getInstance()->runFrames(clock, 120);
  if (SceneManager::getInstance()->getCurrentSceneType() == kFirstLoading) return 2;
  User* u = User::sharedUser();
  if (u->missionMap.size() != 3) return 3;
  if (u->missionDate != MissionGenerater::dayMark(clock.unixSeconds())) return 4;
  const std::string body_ = body;
  if (body_ == "first") {
    u->missionMap[0].missionProgress = 5;
    u->saveFileToDisk();
    std::ofstream(json) << MissionEntity::mapToJson(u->missionMap);
    return 0;
  }
  const auto before = MissionEntity::mapFromJson(readFile(json));
  if (before.size() != 3) return 5;
  if (body_ == "same day") return u->missionMap == before ? 0 : 6;
  if (body_ == "next day") {
    if (u->missionMap.at(0).missionProgress != 0) return 7;
    return 0;
  }
  return 99;
}

constexpr int kScene = 2;  // the third sea scene, multiplier 5 ([SCENE] 3)
constexpr long long kPearls = 500;
// What the table asks for the scene, so the story follows the table's tuning.
long long scenePrice() {
  const LockSceneInfo* row = Lock_Reader::getInstance()->getSceneInfo(kScene);
  return row ? row->pearl : -1;
}
constexpr int kProgress = 3;

struct Game {
  engine::ManualClock& clock;
  void frames(int n) { engine::Director::getInstance()->runFrames(clock, n); }
  void tap(const engine::Vec2& p) {
    auto* d = engine::Director::getInstance()->getTouchDispatcher();
    d->touchBegan(1, p);
    d->touchEnded(1, p);
    frames(1);
  }
  bool until(const std::function<bool()>& done, int limit = 300) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  static SceneType screen() { return SceneManager::getInstance()->getCurrentSceneType(); }
};

// The middle of the part of a board row that the table shows.
engine::Vec2 rowPoint(MissonLayer* board, unsigned i) {
  engine::TableViewCell* cell = board->tableView->cellAtIndex(i);
  if (!cell) return engine::Vec2(-1, -1);
  engine::Rect view = board->tableView->getViewRect();
  engine::Vec2 corner = cell->convertToWorldSpace(engine::Vec2(0, 0));
  float lo = std::max(corner.y, view.getMinY()), hi = std::min(corner.y + MissonLayer::kRowHeight, view.getMaxY());
  return engine::Vec2(corner.x + MissonLayer::kRowWidth / 2, (lo + hi) / 2);
}

MissonLayer* openBoard(Game& g) {
  engine::Layer* select = SceneManager::getInstance()->getSceneSelectLayer();
  if (!select) return nullptr;
  MissonLayer* board = MissonLayer::createFromLayout();
  if (!board) return nullptr;
  board->setMissionData(User::sharedUser()->missionMap);
  select->addChild(board, MissonLayer::kDepth, MissonLayer::kTag);
  g.frames(2);
  return board;
}

int boardStart(Game& g, const std::string& dir) {
  const std::string facts = (fs::path(dir) / "board-facts.txt").string();
  if (!g.until([] { return Game::screen() == kTitleFade || Game::screen() == kTitle; })) return 2;
  User* u = User::sharedUser();
  u->setLevel(7);
  u->addPearl(kPearls - u->getPearl());
  u->setMaxCannonLevel(5);
  // The frame plays the first unpaid mission of the scene: keep the day's mission 1 elsewhere.
  if (u->missionMap.count(1) && u->missionMap[1].stageId == kScene) u->missionMap[1].stageId = kScene + 2;
  MissionEntity& m = u->missionMap[2];
  m.missionType = 2;
  m.stageId = kScene;
  m.isLocked = 1;
  m.fishCount = 50;
  m.missionProgress = kProgress;
  m.hasGetGold = 0;
  SceneManager::getInstance()->setCurrentSceneType(kSceneSelect);
  if (!g.until([] { return SceneManager::getInstance()->getSceneSelectLayer() != nullptr; }, 60)) return 3;
  g.frames(5);

  MissonLayer* board = openBoard(g);
  if (!board || !board->tableView) return 4;
  if (board->missionData().at(2).isLocked != 1) return 5;
  g.tap(rowPoint(board, 2));  // locked: the scene's unlock panel opens on the board
  SceneUnlockLayer* unlock = nullptr;
  for (engine::Node* c : board->getChildren())
    if (auto* p = dynamic_cast<SceneUnlockLayer*>(c)) unlock = p;
  if (!unlock || unlock->getCurrentSelectSceneId() != kScene) return 6;
  unlock->sceneTouched(kScene);  // buy it
  if (u->getPearl() != kPearls - scenePrice() || u->isSceneLocked(kScene, User::nowSeconds())) return 7;
  g.frames(30);
  if (board->missionData().at(2).isLocked != 0) return 8;  // the board heard of the unlock
  unlock->remove();
  g.frames(1);

  g.tap(rowPoint(board, 2));  // open now: play it
  if (Game_Config::getGameConfig()->sceneId != kScene + 1) return 9;
  if (!g.until([] { return Game::screen() == kPlay && SceneManager::getInstance()->getGameScene(); })) return 10;
  g.frames(10);
  const Game_Config* config = Game_Config::getGameConfig();
  if (config->currentMission.missionType != 2 || u->missionMap.at(2).missionProgress != kProgress) return 11;

  g.tap(engine::Vec2(750, 350));  // back to the scene selection
  if (!g.until([] { return Game::screen() != kPlay; }, 60)) return 12;
  g.frames(100);
  u->saveFileToDisk();  // as the game does when it goes away; the process ends at once after
  std::ofstream(facts) << u->getPearl() << ' ' << u->missionMap.at(2).missionProgress;
  return 0;
}

int boardAgain(Game& g, const std::string& dir) {
  if (!g.until([] { return Game::screen() == kTitleFade || Game::screen() == kTitle; })) return 2;
  long long pearls = 0, progress = 0;
  std::ifstream facts((fs::path(dir) / "board-facts.txt").string());
  if (!(facts >> pearls >> progress)) return 3;
  User* u = User::sharedUser();
  if (u->getPearl() != pearls || pearls != kPearls - scenePrice()) return 4;
  if (u->isSceneLocked(kScene, User::nowSeconds())) return 5;
  if (u->missionMap.count(2) == 0 || u->missionMap.at(2).missionProgress != progress || progress < kProgress)
    return 6;
  if (u->missionMap.at(2).stageId != kScene) return 7;  // the same day: the same missions
  SceneManager::getInstance()->setCurrentSceneType(kSceneSelect);
  if (!g.until([] { return SceneManager::getInstance()->getSceneSelectLayer() != nullptr; }, 60)) return 8;
  g.frames(5);
  MissonLayer* board = openBoard(g);
  if (!board || board->missionData().at(2).isLocked != 0) return 9;
  return 0;
}

}  // namespace

TEST(MissionsChild, Run) {
  const char* body = std::getenv("SEABRISK_SCENARIO");
  const char* dir = std::getenv("SEABRISK_SCENARIO_DIR");
  if (!body || !dir) GTEST_SKIP() << "started by the scenario tests only";
  static engine::ManualClock clock(1000000, kFirstDay);
  testcommon::prepareChildGame(dir, clock);
  // No server: whatever listens on the settings' port must not change the road.
  Settings::getInstance()->setOverride("Server", "SERVER_URL",
                                       "http://127.0.0.1:" + std::to_string(refusedPort()) + "/");
  const std::string b = body;
  if (b == "same day") clock.setUnixSeconds(kFirstDay + 3 * 3600);
  if (b == "next day") clock.setUnixSeconds(kFirstDay + 24 * 3600);
  Game g{clock};
  int code = 99;
  if (b == "board") {
    GameApp::nativeInit(800, 480);
    code = boardStart(g, dir);
  } else if (b == "board again") {
    clock.setUnixSeconds(kFirstDay + 600);
    GameApp::nativeInit(800, 480);
    code = boardAgain(g, dir);
  } else {
    code = start(clock, dir, body);
  }
  std::fflush(nullptr);
  _exit(code);
}

TEST(MissionsScenario, FirstStartSameDayAndNextDay) {
  std::string tmpl = (fs::temp_directory_path() / "seabrisk-missions-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::string dir = tmpl + "/";
  auto run = [&](const char* body) {
    return testcommon::runInFreshProcess("test_scenario", "MissionsChild.Run", dir, body);
  };
  EXPECT_EQ(run("first"), 0);
  EXPECT_EQ(run("same day"), 0);
  EXPECT_EQ(run("next day"), 0);
  std::error_code ec;
  fs::remove_all(tmpl, ec);
}

TEST(MissionsScenario, ALockedMissionOpensBuysAndPlaysItsSceneFromTheBoard) {
  std::string tmpl = (fs::temp_directory_path() / "seabrisk-board-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::string dir = tmpl + "/";
  auto run = [&](const char* body) {
    return testcommon::runInFreshProcess("test_scenario", "MissionsChild.Run", dir, body);
  };
  EXPECT_EQ(run("board"), 0);
  EXPECT_EQ(run("board again"), 0);
  std::error_code ec;
  fs::remove_all(tmpl, ec);
}
