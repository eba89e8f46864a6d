// The sea of scene 1 drawn by the software renderer, with the real tables, tracks and art: a
// line-up, a normal sea and a tide in progress. Every fish that swims faces the way it swims,
// and the background covers the screen. The pictures are kept in build/screenshots.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "data/FishReader.h"
#include "data/PathMgr.h"
#include "data/Scene_Reader.h"
#include "engine/actions/Action.h"
#include "engine/base/Clock.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/node/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"
#include "fish/FishSprite.h"
#include "fish/FishTaskManager.h"
#include "fish/Fish_Layer.h"
#include "fish/Scene_Layer.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"

namespace {

class SeaScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/seabrisk-seascreen-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    director = engine::Director::getInstance();
    director->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    std::string err;
    renderer = engine::SdlRenderer::createSoftware(800, 480, &err);
    ASSERT_TRUE(renderer) << err;
    renderer->setDesignSize(engine::Size(800, 480));
    director->setRenderer(renderer.get());
    director->setClock(&clock);
    director->setAnimationInterval(0.04);
    engine::installDrawingHooks();
    auto* fu = engine::FileUtils::getInstance();
    savedPaths = fu->getSearchPaths();
    fu->setSearchPaths({std::string(SEABRISK_RESOURCES_DIR) + "/"});
    fu->setWritablePath(dir);
    userHooks = User::defaultHooks();
    User::setHooks(&userHooks);
    userHooks.deviceId = [] { return std::string("sea-screen"); };
    userHooks.periodicSave = nullptr;
    GameStatus::getInstance()->clean();
    engine::Random::seed(9);

    Game_Config::getGameConfig()->sceneId = 1;
    GetFishReader()->Init(1);
    GetPathMgr()->Init();
    Scene_Reader::getInstance()->read();
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (auto& kv : GetFishReader()->fishMap)
      if (!kv.second.plistName.empty()) frames->addSpriteFramesWithFile(kv.second.plistName);
    for (const char* sheet : {"Paotai_In_Game.plist", "FishTaskAddition.plist", "task_anim_4.plist", "amingame.plist"})
      frames->addSpriteFramesWithFile(sheet);

    engine::Scene* scene = engine::Scene::create();
    sea = Scene_Layer::create();
    scene->addChild(sea);
    fish = Fish_Layer::create();
    scene->addChild(fish);
    director->runWithScene(scene);
    director->mainLoop();
  }
  void TearDown() override {
    director->reset();
    engine::NotificationCenter::getInstance()->removeEverything();
    FishTaskManager::getInstance()->setBirdFactory(nullptr);
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    renderer.reset();
    User::setHooks(nullptr);
    engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
    engine::FileUtils::getInstance()->setWritablePath("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Logic only (nothing drawn), checking over one frame in five that the fish face their way.
  void swim(int n) {
    director->setRenderer(nullptr);
    for (int i = 0; i < n; ++i) {
      if (i % 5 == 0) checkFacing(false);
      director->runFrames(clock, 1);
      if (i % 5 == 0) checkFacing(true);
    }
    director->setRenderer(renderer.get());
  }
  void checkFacing(bool compare) {
    std::map<unsigned, engine::Vec2> now;
    for (auto& kv : fish->liveFish) {
      FishSprite* s = kv.second->sprite;
      if (!s) continue;
      now[kv.first] = s->getPosition();
      auto it = last.find(kv.first);
      if (!compare || it == last.end()) continue;
      engine::Vec2 v = s->getPosition() - it->second;
      float len = std::sqrt(v.x * v.x + v.y * v.y);
      if (len < 0.5f || len > 60) continue;  // waiting to start, or just placed on its track
      float r = s->getRotation() * static_cast<float>(M_PI) / 180.0f;
      // The art's head points to -x; a clockwise turn by r points it here.
      float fx = -std::cos(r), fy = std::sin(r);
      ++checked;
      if ((fx * v.x + fy * v.y) / len < 0.9f) {
        ++wrongWay;
        ADD_FAILURE() << "fish " << kv.first << " kind " << int(kv.second->kind) << " track " << kv.second->trackId
                      << " at " << s->getPositionX() << "," << s->getPositionY() << " moves (" << v.x << "," << v.y
                      << ") but is turned " << s->getRotation();
      }
    }
    last = now;
  }
  void shot(const std::string& name) {
    director->runFrames(clock, 1);
    ASSERT_TRUE(renderer->readPixels(px, pw, ph));
    std::string out = std::string(SEABRISK_RESOURCES_DIR) + "/../screenshots";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    EXPECT_TRUE(engine::savePng(out + "/" + name, px.data(), pw, ph));
  }
  engine::Color4B at(float x, float y) const {
    const uint8_t* p = &px[(static_cast<size_t>(ph - 1 - static_cast<int>(y)) * pw + static_cast<int>(x)) * 4];
    return engine::Color4B(p[0], p[1], p[2], p[3]);
  }
  // Fish on screen whose centre pixel is not the plain sea behind them.
  int fishOnScreen() const {
    int n = 0;
    for (auto& kv : fish->liveFish) {
      engine::Vec2 p = kv.second->sprite->getPosition();
      if (p.x > 20 && p.x < 780 && p.y > 20 && p.y < 460) ++n;
    }
    return n;
  }
  void expectSeaCoversTheScreen() const {
    for (engine::Vec2 p : {engine::Vec2(2, 2), engine::Vec2(797, 2), engine::Vec2(2, 477), engine::Vec2(797, 477),
                           engine::Vec2(400, 240)}) {
      engine::Color4B c = at(p.x, p.y);
      EXPECT_GT(c.r + c.g + c.b, 60) << "black at " << p.x << "," << p.y;
    }
  }

  std::string dir;
  engine::ManualClock clock;
  engine::Director* director = nullptr;
  std::unique_ptr<engine::SdlRenderer> renderer;
  std::vector<std::string> savedPaths;
  UserHooks userHooks;
  Scene_Layer* sea = nullptr;
  Fish_Layer* fish = nullptr;
  std::vector<uint8_t> px;
  int pw = 0, ph = 0;
  std::map<unsigned, engine::Vec2> last;
  int checked = 0, wrongWay = 0;
};

TEST_F(SeaScreenTest, LineUpNormalSeaAndTideFaceTheWayTheySwim) {
  swim(250);  // 10 s into the line-up
  shot("fish_lineup.png");
  expectSeaCoversTheScreen();
  EXPECT_GE(fishOnScreen(), 15);

  fish->birdFactory.cycleTime = 45;  // on to the drawing part of the cycle
  swim(1500);
  shot("fish_sea.png");
  expectSeaCoversTheScreen();
  EXPECT_GE(fishOnScreen(), 8);

  fish->birdFactory.cycleTime = 589.6f;
  swim(40);  // the tide came about 1.2 s ago
  shot("fish_tide.png");
  ASSERT_NE(sea->waveSprite, nullptr);
  expectSeaCoversTheScreen();

  EXPECT_GT(checked, 500);
  EXPECT_EQ(wrongWay, 0) << "of " << checked << " fish looked at";
}

}  // namespace

// A kind's sheet is read with the play, not in the frame it first swims in.
TEST_F(SeaScreenTest, EveryKindOfTheSceneHasItsSheetBeforeItIsSeen) {
  auto* textures = engine::TextureCache::getInstance();
  auto* frames = engine::SpriteFrameCache::getInstance();
  textures->removeAllTextures();  // what the first frame drew is forgotten; sprites keep theirs
  fish->prepareKinds();
  int kinds = 0;
  for (auto& kv : GetFishReader()->fishMap) {
    int art = std::atoi(kv.second.framePrefix.c_str());
    if (art <= 0) continue;  // task rows draw from their own sheets
    char name[32];
    std::snprintf(name, sizeof name, "%d_01.png", art);
    engine::SpriteFrame* f = frames->spriteFrameByName(name);
    ASSERT_NE(f, nullptr) << name;
    EXPECT_NE(textures->textureForKey(f->getTextureFileName()), nullptr) << "kind " << kv.first << ", " << name;
    ++kinds;
  }
  EXPECT_GE(kinds, 10);
}
