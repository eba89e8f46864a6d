// A minute of play, headless, with injected taps: every tap is a paid shot that earns its
// experience, catches credit gold, rampage volleys cost five times and fire five bullets.
// Catches are counted from what the player sees (each payout number the coin layer shows,
// each pearl flight), apart from the gold balance they are checked against.
// Pictures of a shot, a net, rampage and the freeze are kept under build/screenshots.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "common/FreshProcess.h"
#include "bridge/DesktopHostBridge.h"
#include "data/BaoZouReader.h"
#include "bridge/HostBridge.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "shooting/ShotRules.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureLoader.h"
#include "fish/Fish_Layer.h"
#include "progress/User.h"
#include "shell/GameApp.h"
#include "core/GameStatus.h"
#include "shell/Game_Scene.h"
#include "shell/LoadingLayer.h"
#include "shell/SceneManager.h"
#include "core/Singleton.h"
#include "engine/render/Sprite.h"
#include "engine/base/Random.h"
#include "engine/text/LabelAtlas.h"
#include "fish/Fish.h"
#include "core/Game_Config.h"
#include "shooting/ButtonLayer.h"
#include "shooting/Coin_Layer.h"
#include "shooting/Bullet_Layer.h"
#include "shooting/Net_Layer.h"
#include "shooting/Role_Layer.h"
#include "shooting/SkillButton.h"

namespace fs = std::filesystem;

namespace {

fs::path buildDir() { return fs::path(SEABRISK_RESOURCES_DIR).parent_path(); }

int inFreshProcess(const std::string& dataDir, const std::string& body) {
  return testcommon::runInFreshProcess("test_scenario", "ShootingChild.Run", dataDir, body);
}

struct Play {
  engine::ManualClock& clock;
  engine::Renderer* renderer;
  void frames(int n) { engine::Director::getInstance()->runFrames(clock, n); }
  void tap(engine::Vec2 p) {
    auto* t = new engine::Touch();
    t->setTouchInfo(1, p);
    auto* d = engine::Director::getInstance()->getTouchDispatcher();
    d->handleTouchesBegan({t});
    d->handleTouchesEnded({t});
    t->release();
  }
  void keep(const std::string& name) {
    fs::create_directories(buildDir() / "screenshots");
    engine::saveScreenshot(renderer, (buildDir() / "screenshots" / name).string());
  }
};

Game_Scene* scene() { return SceneManager::getInstance()->getGameScene(); }

// Watches the coin layer frame by frame: a payout number is a new digit label at depth 3 (on
// its own, or in the box with the plus sign); a pearl flight a new node at depth 4, whose
// shell paid its value at the shot's multiplier without a number.
struct CatchCounter {
  std::map<engine::Node*, engine::RefPtr<engine::Node>> seen;  // kept, so no address comes back
  int catches = 0;
  long long paid = 0;

  static engine::LabelAtlas* digitsOf(engine::Node* n) {
    if (auto* l = dynamic_cast<engine::LabelAtlas*>(n)) return l;
    for (engine::Node* c : n->getChildren())
      if (auto* l = dynamic_cast<engine::LabelAtlas*>(c)) return l;
    return nullptr;
  }
  bool isNew(engine::Node* n) { return seen.emplace(n, engine::RefPtr<engine::Node>(n)).second; }
  // One frame of play, watched.
  void frame(Play& p, Game_Scene* s, int multiplier) {
    std::map<unsigned, std::pair<int, int>> shells;  // id -> value, gold multiplier
    for (const auto& [id, f] : s->fishLayer->liveFish)
      if (f->fishTaskType == 7) shells[id] = {f->value, GameStatus::getInstance()->getGoldBeishu()};
    p.frames(1);
    int flights = 0;
    for (engine::Node* n : s->coinLayer->getChildren()) {
      if (n->getZOrder() == 3 && isNew(n)) {
        if (engine::LabelAtlas* digits = digitsOf(n)) {
          ++catches;
          paid += std::stoll(digits->getString());
        }
      } else if (n->getZOrder() == 4 && isNew(n)) {
        ++flights;
      }
    }
    for (const auto& [id, shell] : shells) {
      if (flights == 0) break;
      if (s->fishLayer->liveFish.count(id)) continue;
      --flights;
      ++catches;
      paid += static_cast<long long>(shell.first) * multiplier * shell.second;
    }
  }
};

int minuteOfPlay(Play& p) {
  LoadingLayer::setDeveloperScene(1);
  p.frames(90);
  if (SceneManager::getInstance()->getCurrentSceneType() != kPlay || !scene()) return 2;
  Game_Scene* s = scene();
  if (!s->bulletLayer || !s->roleLayer || !s->netLayer || !s->buttonLayer) return 3;
  User* u = User::sharedUser();
  const int m = s->roleLayer->getCurrentMultiplier();
  if (m < 1) return 4;
  // No mission this minute: every credit is then a catch or a level's reward.
  Game_Config::getGameConfig()->currentMission.missionType = -1;
  CatchCounter counter;

  // One tap a second for a minute, aimed up into the sea.
  long long gold0 = u->getGold(), exp0 = u->getExp();
  int fire0 = u->getFireCount();
  long long levelsPaid = 0;
  const int taps = 60;
  bool keptShot = false, keptNet = false;
  long long expWanted = 0;
  for (int i = 0; i < taps; ++i) {
    long long before = u->getGold();
    const int levelBefore = u->getLevel();
    expWanted += ShotRules::expGain(levelBefore, u->getCurrentCannonLevel());
    p.tap(engine::Vec2(250.0f + 5 * i, 300));
    long long afterTap = u->getGold();
    // The shot's experience may leave levels, each paying its reward at once.
    long long levelPaid = 0;
    for (int l = levelBefore; l < u->getLevel(); ++l)
      if (const UpGrade* row = BaoZouReader::getInstance()->getUpGrade(l)) levelPaid += row->gold;
    if (before - afterTap + levelPaid != m) return 10;  // a tap is one paid shot at the multiplier
    levelsPaid += levelPaid;
    for (int f = 0; f < 25; ++f) {
      counter.frame(p, s, m);
      if (!keptShot && f == 5) {
        p.keep("shooting_shot.png");
        keptShot = true;
      }
      // A net a few frames open, with its coins on their way.
      if (!keptNet && s->netLayer->netBatch && s->netLayer->netBatch->getChildrenCount() > 0 &&
          s->coinLayer->getChildrenCount() > 3) {
        for (int k = 0; k < 4; ++k) counter.frame(p, s, m);
        f += 4;
        p.keep("shooting_net.png");
        keptNet = true;
      }
    }
  }
  if (u->getFireCount() - fire0 != taps) return 11;
  if (u->getExp() - exp0 != expWanted) return 12;  // 100 a bullet at levels 1 and 2, less above
  if (counter.catches == 0 || counter.paid <= 0) return 14;  // a minute of shots into a full sea catches something
  if (u->getGold() != gold0 - static_cast<long long>(taps) * m + levelsPaid + counter.paid) return 13;
  if (!keptNet) p.keep("shooting_net.png");

  // Rampage on the free use: the volley is paid once at five times and flies five bullets.
  if (u->getFreeBaozouCount() < 1) u->setFreeBaozouCount(1);
  u->addGold(1000);
  s->buttonLayer->baozouButton->skillClickCallBack();
  if (!GameStatus::getInstance()->getIsBaozou()) return 20;
  int fire1 = u->getFireCount();
  long long exp1 = u->getExp();
  p.frames(1);
  int volleys = 0;
  for (int i = 0; i < 40 && volleys < 3; ++i) {
    p.frames(1);
    if (u->getFireCount() != fire1) {
      int shots = u->getFireCount() - fire1;
      if (shots % 5 != 0) return 21;
      volleys = shots / 5;
    }
  }
  if (volleys < 1) return 22;
  // The player climbed levels in the minute before: a bullet earns what its level gives.
  const long long perBullet = ShotRules::expGain(u->getLevel(), u->getCurrentCannonLevel());
  if (u->getExp() - exp1 != perBullet * 5 * volleys) return 23;
  p.frames(10);
  p.keep("shooting_rampage.png");
  s->buttonLayer->baozouButton->finish();
  if (GameStatus::getInstance()->getIsBaozou()) return 24;

  // Freeze: the overlay shows and the flag holds for the skill's time.
  u->addPearl(100);
  s->buttonLayer->lockScreenButton->skillClickCallBack();
  if (!GameStatus::getInstance()->getIsLockScreen() || !s->buttonLayer->lockScreenOverlay) return 30;
  p.frames(10);
  p.keep("shooting_freeze.png");
  return 0;
}

TEST(ShootingChild, Run) {
  const char* body = std::getenv("SEABRISK_SCENARIO");
  const char* dir = std::getenv("SEABRISK_SCENARIO_DIR");
  if (!body || !dir) GTEST_SKIP() << "started by the scenario tests only";
  static engine::ManualClock clock;
  engine::Random::seed(20261225);  // the same sea on every run
  testcommon::prepareChildGame(dir, clock);
  Play play{clock, testcommon::launchDrawnChildGame()};
  int code = std::string(body) == "minute" ? minuteOfPlay(play) : 99;
  std::fflush(nullptr);
  _exit(code);
}

TEST(ShootingScenario, AMinuteOfTapsMovesGoldExperienceAndShots) {
  char tmpl[] = "/tmp/seabrisk-shoot-XXXXXX";
  std::string dir = std::string(mkdtemp(tmpl)) + "/";
  EXPECT_EQ(inFreshProcess(dir, "minute"), 0)
      << "2-4: no play; 10: a tap did not cost the multiplier; 11: shot count; 12: experience; "
         "13: gold does not add up; 14: nothing caught; 20-24: rampage; 30: freeze";
  fs::remove_all(dir);
}

}  // namespace
