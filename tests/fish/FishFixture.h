// A fresh engine at 25 frames a second without a renderer, the real generated art, and small
// tables and tracks written to a temporary folder that comes first on the search paths.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/FishReader.h"
#include "data/PathMgr.h"
#include "data/Scene_Reader.h"
#include "engine/base/Clock.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/node/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"
#include "fish/FishTaskManager.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"

namespace fishtest {

// Authoring units of a track point for a design point (tracks are written for 1100 x 660).
inline std::string point(float x, float y, float heading) {
  std::ostringstream s;
  s << "(" << x * 1100.0f / 800.0f << "," << y * 660.0f / 480.0f << "," << heading << ",0)";
  return s.str();
}

// A straight track of n points from a to b, every point with the same heading.
inline std::string straightTrack(const std::string& kinds, int n, engine::Vec2 a, engine::Vec2 b, float heading) {
  std::string t = kinds + "\n";
  for (int i = 0; i < n; ++i) {
    float u = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0;
    t += point(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, heading) + "\n";
  }
  return t;
}

class FishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "seabrisk-fish-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    director = engine::Director::getInstance();
    director->reset();
    director->setClock(&clock);
    director->setAnimationInterval(0.04);
    auto* fu = engine::FileUtils::getInstance();
    savedPaths_ = fu->getSearchPaths();
    fu->setSearchPaths({dir + "/", std::string(SEABRISK_RESOURCES_DIR) + "/"});
    fu->setWritablePath(dir + "/data");
    engine::UserDefault::purgeForTests();
    userHooks_ = User::defaultHooks();
    User::setHooks(&userHooks_);
    userHooks_.deviceId = [] { return std::string("fish-test"); };
    userHooks_.periodicSave = nullptr;
    User::sharedUser()->resetToStartValues();
    GameStatus::getInstance()->clean();
    engine::Random::seed(11);

    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"fish_1.plist", "fish_2.plist", "fish_3.plist", "fish_25.plist", "Paotai_In_Game.plist",
                              "FishTaskAddition.plist", "task_anim_4.plist", "task_anim_0_11.plist",
                              "task_anim_7.plist", "task_2_icon.plist", "amingame.plist"})
      frames->addSpriteFramesWithFile(sheet);

    // Kinds 1 to 3 are small fish of pictures 1 to 3; kind 4 a boss of picture 25 with a range;
    // rows 50 and 57 are the bomb and the pearl shell.
    write("toll1_fish.conf",
          "[1]\nIF_BIG_FISH = 0\nLIFE_GOLD_VALUE = 10\nFRAME_PREFIX = 1\n"
          "[2]\nIF_BIG_FISH = 0\nLIFE_GOLD_VALUE = 3\nFRAME_PREFIX = 2\n"
          "[3]\nIF_BIG_FISH = 0\nLIFE_GOLD_VALUE = 4,6\nFRAME_PREFIX = 3\n"
          "[4]\nIF_BIG_FISH = 1\nLIFE_GOLD_VALUE = 200,400\nFRAME_PREFIX = 25\n"
          "[50]\nIF_BIG_FISH = 1\nANIM_NAME = anim_task_bomb\nFRAME_PREFIX = task_bomb\n"
          "[52]\nIF_BIG_FISH = 1\nANIM_NAME = anim_task_energy\nFRAME_PREFIX = task_energy\n"
          "[57]\nIF_BIG_FISH = 1\nANIM_NAME = anim_task_pearl\nFRAME_PREFIX = task_pearl\n");
    write("task.conf", "[1]\n");
    write("toll.conf", "[1]\nTOLL_GATE_BACKGROUND = 4,7,9\n");
    // Track 1: 40 points, left to right across the middle. Track 2: 400 points, the same way.
    // Track 101: the big-fish list, for bosses and specials (kind 22 and kind 4).
    write("path/tracksmall.dat", "small/1.txt\nsmall/2.txt\n");
    write("path/small/1.txt", straightTrack("1,2,3", 40, {0, 240}, {780, 240}, 0));
    write("path/small/2.txt", straightTrack("1,2,3", 400, {0, 100}, {798, 100}, 0));
    write("path/trackbig.dat", "big/101.txt\n");
    write("path/big/101.txt", straightTrack("4,22", 200, {800, 300}, {0, 300}, 180));
    write("path/tracktask.dat", "");
    write("path/script.dat", "");
    write("path/LineUp.dat", "");
    write("path/randSwatch.dat", "");
    reloadTables();

    Game_Config::getGameConfig()->sceneId = 1;
    Game_Config::getGameConfig()->cleanup();
    scene = engine::Scene::create();
    director->runWithScene(scene);
    director->mainLoop();
  }

  void TearDown() override {
    director->reset();
    engine::NotificationCenter::getInstance()->removeEverything();
    FishTaskManager::getInstance()->setBirdFactory(nullptr);
    FishTaskManager::getInstance()->tasks.clear();
    FishTaskManager::getInstance()->cleanup();
    GameStatus::getInstance()->clean();
    Game_Config::getGameConfig()->cleanup();
    User::setHooks(nullptr);
    engine::UserDefault::purgeForTests();
    auto* fu = engine::FileUtils::getInstance();
    fu->setSearchPaths(savedPaths_);
    fu->setWritablePath("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void write(const std::string& name, const std::string& text) const {
    std::filesystem::path p = std::filesystem::path(dir) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  void reloadTables() {
    GetFishReader()->Init(1);
    GetPathMgr()->Init();
    Scene_Reader::getInstance()->read();
  }
  void frames(int n) { director->runFrames(clock, n); }

  std::string dir;
  engine::ManualClock clock;
  engine::Director* director = nullptr;
  engine::Scene* scene = nullptr;

 private:
  std::vector<std::string> savedPaths_;
  UserHooks userHooks_;
};

}  // namespace fishtest
