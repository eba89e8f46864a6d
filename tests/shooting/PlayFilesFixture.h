// What a play scene reads before it is built (the game's files, the lock and rampage tables,
// the shooting sheets), on a manual clock; the scene itself is the test's own.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "ShootingFixture.h"
#include "data/BaoZouReader.h"
#include "data/Lock_Reader.h"
#include "engine/base/Ref.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/SpriteFrame.h"
#include "core/Game_Config.h"

class PlayFilesTest : public ShootingTest {
 protected:
  // Scene 1, cannon levels 1 to 100; `moreSheets` beside the bullets', nets', cannon's and buttons'.
  void openPlayFiles(std::initializer_list<const char*> moreSheets = {}) {
    auto* fu = engine::FileUtils::getInstance();
    oldPaths_ = fu->getSearchPaths();
    fu->setSearchPaths({std::string(SEABRISK_RESOURCES_DIR) + "/"});
    engine::Clock::setCurrent(&clock);
    ASSERT_TRUE(Lock_Reader::getInstance()->read());
    ASSERT_TRUE(BaoZouReader::getInstance()->read());
    std::vector<const char*> sheets = {"Bullet.plist", "net.plist", "Paotai_In_Game.plist", "ButtonInGame.plist"};
    sheets.insert(sheets.end(), moreSheets);
    for (const char* s : sheets) engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(s);
    Game_Config::getGameConfig()->sceneId = 1;
    user()->setMinCannonLevel(1);
    user()->setMaxCannonLevel(100);  // below the top rung: the unlock button still lives
  }
  // After the scene is let go.
  void closePlayFiles() {
    engine::AutoreleasePool::current().drain();  // no frame ran to do it
    engine::Clock::setCurrent(nullptr);
    engine::FileUtils::getInstance()->setSearchPaths(oldPaths_);
  }
  engine::ManualClock clock;
  std::vector<std::string> oldPaths_;
};
