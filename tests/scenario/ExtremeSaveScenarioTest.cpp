// Play on a forged save whose every value sits at an extreme (the largest and smallest numbers
// its fields can hold, infinities, not-a-number): the game loads it, plays a scene with taps,
// catches and skills, saves and loads again, and every balance and pool stays within what a
// save may hold. The sanitizer pass of the suite runs it, so an out-of-range cast or an
// overflow anywhere on the way stops it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "common/FreshProcess.h"
#include "engine/base/Plist.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "progress/EncryptBuf.h"
#include "progress/SaveFormat.h"
#include "progress/SaveWriter.h"
#include "progress/User.h"
#include "shell/GameApp.h"
#include "shell/Game_Scene.h"
#include "shell/LoadingLayer.h"
#include "shell/SceneManager.h"
#include "core/Singleton.h"
#include "fish/Fish.h"
#include "fish/Fish_Layer.h"
#include "play/Bullet.h"
#include "shooting/ButtonLayer.h"
#include "shooting/SkillButton.h"

namespace fs = std::filesystem;

namespace {

const char* const kId = "0ce8f74eea9eaa053321c92b7e2b5bdf";
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Forged {
  const char* name;
  long long gold, exp, pearl;
  float warehouse, pearlWarehouse, pool;
  int level, maxCannon, freeBaozou, stamp;
  const char* missionNumber;  // every number of the missions' JSON
};

const Forged kCases[] = {
    {"largest", LLONG_MAX, LLONG_MAX, LLONG_MAX, 3e38f, 3e38f, 3e38f, INT_MAX, INT_MAX, INT_MAX, INT_MAX, "1e300"},
    {"smallest", LLONG_MIN, LLONG_MIN, LLONG_MIN, -3e38f, -3e38f, -3e38f, INT_MIN, INT_MIN, INT_MIN, INT_MIN, "-1e300"},
    {"infinite", 1000000000000000LL, 0, 1000000000000000LL, kInf, kInf, -kInf, 1, 1, 1, -1, "9223372036854775807"},
    {"not a number", -1000000000000000LL, 5, -1, std::nanf(""), std::nanf(""), std::nanf(""), 1, 1, 0, 1, "-1"},
};

void forge(const std::string& dir, const Forged& f) {
  std::ofstream(dir + "device_id") << kId << "\n";
  User::SaveValues v;
  v.identity = std::string(kId) + SaveFormat::kIdentitySuffix;
  v.gold = f.gold, v.exp = f.exp, v.pearl = f.pearl;
  v.goldWarehouse = f.warehouse, v.pearlWarehouse = f.pearlWarehouse;
  for (float& p : v.pools) p = f.pool;
  v.level = f.level, v.maxCannonLevel = f.maxCannon, v.freeBaozouCount = f.freeBaozou;
  v.missionDate = "";
  for (int s = 0; s < 30; ++s) v.scenes.push_back({s, f.stamp});
  for (int r = 0; r < 9; ++r) v.cannons.push_back({r, f.stamp});
  v.cannons.push_back({INT_MAX, 1});
  engine::ValueMap m = User::sealSaveValues(v);
  // The missions as a file may hold them: numbers far outside what the game makes.
  std::string json = "{\"missionMap\":{";
  for (int t = 0; t < 3; ++t) {
    const std::string n = f.missionNumber;
    json += std::string(t ? "," : "") + "\"mission_" + std::to_string(t) + "\":{\"missionType\":" + std::to_string(t) +
            ",\"stageId\":" + n + ",\"fishPreIndex\":" + n + ",\"fishCount\":" + n + ",\"rewardGold\":" + n +
            ",\"missionProgress\":" + n + ",\"isLocked\":0,\"hasGetGold\":0,\"fishType\":" + n + "}";
  }
  json += "}}";
  m["mission"] = engine::Value(EncryptBuf::Encrypt(json));
  ASSERT_TRUE(engine::writePlistFile(engine::Value(m), dir + SaveFormat::kFileName));
}

// What a save may hold, checked on the record in play.
int outOfBounds(const User* u) {
  auto balance = [](long long v) { return v >= 0 && v <= User::kMaxBalance; };
  auto pool = [](float v) { return std::isfinite(v) && std::fabs(v) <= User::kMaxPool; };
  if (!balance(u->getGold()) || !balance(u->getPearl()) || !balance(u->getExp())) return 1;
  if (!pool(u->getPersonalGoldWarehouseGlobal()) || !pool(u->getPersonalPearlWarehouseGlobal())) return 2;
  for (float p : u->taskGoldPools)
    if (!pool(p)) return 3;
  return 0;
}

struct Play {
  engine::ManualClock& clock;
  void frames(int n) { engine::Director::getInstance()->runFrames(clock, n); }
  void tap(engine::Vec2 p) {
    auto* t = new engine::Touch();
    t->setTouchInfo(1, p);
    auto* d = engine::Director::getInstance()->getTouchDispatcher();
    d->handleTouchesBegan({t});
    d->handleTouchesEnded({t});
    t->release();
  }
};

int playForged(Play& p) {
  LoadingLayer::setDeveloperScene(1);
  p.frames(120);
  User* u = User::sharedUser();
  if (int bad = outOfBounds(u)) return 10 + bad;
  Game_Scene* s = SceneManager::getInstance()->getGameScene();
  if (SceneManager::getInstance()->getCurrentSceneType() != kPlay || !s) return 2;
  // Taps into the sea (shots, or the shortage notice when the gold cannot pay), then both skills.
  for (int i = 0; i < 40; ++i) {
    p.tap(engine::Vec2(200.0f + 10 * i, 300));
    p.frames(12);
    if (int bad = outOfBounds(u)) return 20 + bad;
  }
  // The catch rule asked about live fish as each kind of task fish, as nets of every sort
  // would: every pool and warehouse the forged file held is used on the way.
  for (int i = 0; i < 1500 && s->fishLayer && s->fishLayer->liveFish.empty(); ++i) p.frames(1);
  if (!s->fishLayer || s->fishLayer->liveFish.empty()) return 3;
  Bullet bullet;
  bullet.multiplier = 1;
  int asked = 0;
  for (const auto& kv : s->fishLayer->liveFish) {
    Fish* f = kv.second;
    if (!f || asked++ >= 5) continue;
    const auto type = f->getFishTaskType();
    for (int t = -1; t <= 22; ++t) {
      f->setFishTaskType(t);
      s->winLostManager.fishDied(f, 1, &bullet);
    }
    f->setFishTaskType(type);
  }
  if (int bad = outOfBounds(u)) return 50 + bad;
  if (s->buttonLayer && s->buttonLayer->baozouButton) s->buttonLayer->baozouButton->skillClickCallBack();
  p.frames(100);
  if (s->buttonLayer && s->buttonLayer->lockScreenButton) s->buttonLayer->lockScreenButton->skillClickCallBack();
  p.frames(300);
  if (int bad = outOfBounds(u)) return 30 + bad;
  // Saved and read again, the values stay within bounds.
  if (!u->saveFileToDisk()) return 4;
  SaveWriter::flushIfRunning();
  User again;
  if (!again.loadFileFromDisk()) return 5;
  if (int bad = outOfBounds(&again)) return 40 + bad;
  return 0;
}

TEST(ExtremeSaveChild, Run) {
  const char* body = std::getenv("SEABRISK_SCENARIO");
  const char* dir = std::getenv("SEABRISK_SCENARIO_DIR");
  if (!body || !dir) GTEST_SKIP() << "started by the scenario tests only";
  static engine::ManualClock clock;
  engine::Random::seed(20261225);
  testcommon::prepareChildGame(dir, clock);
  GameApp::nativeInit(800, 480);  // undrawn: the rules are what this plays
  Play play{clock};
  int code = std::string(body) == "forged" ? playForged(play) : 99;
  std::fflush(nullptr);
  _exit(code);
}

TEST(ExtremeSaveScenario, AForgedExtremeSavePlaysWithinBounds) {
  for (const Forged& f : kCases) {
    SCOPED_TRACE(f.name);
    char tmpl[] = "/tmp/seabrisk-extreme-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = std::string(tmpl) + "/";
    forge(dir, f);
    EXPECT_EQ(testcommon::runInFreshProcess("test_scenario", "ExtremeSaveChild.Run", dir, "forged"), 0)
        << "2: no play; 3: no fish; 4, 5: no save; 11-13 read, 21-23 in play, 51-53 after the catch rule, "
           "31-33 after the skills, 41-43 read back: "
           "a balance (1), a warehouse (2) or a pool (3) out of bounds; 100 + n: signal n";
    fs::remove_all(dir);
  }
}

}  // namespace
