// One whole 590-second cycle of the sea, headless, through the real start-up and play
// loading: the line-up at the start, the fish count, the tide at the end with the fish
// rushing away, the background sliding to its next picture and the next line-up.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"
#include "engine/actions/Action.h"
#include "engine/base/Clock.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Texture2D.h"
#include "fish/Bird_Factory.h"
#include "fish/FishSprite.h"
#include "fish/Fish_Layer.h"
#include "fish/Scene_Layer.h"
#include "shell/GameApp.h"
#include "shell/Game_Scene.h"
#include "shell/LoadingLayer.h"
#include "shell/SceneManager.h"
#include "core/Singleton.h"

namespace fs = std::filesystem;

namespace {

// Carries no state: its address is the key under which the tide callback is registered and later
// removed.
class TideWatcher : public engine::Ref {};

// Returns the file name of the last child tagged as background, or an empty string if there is
// none, and writes the number of such children to count. The count matters because the name alone
// would not show an old picture left beside the new one.
std::string backgroundPicture(Scene_Layer* layer, int* count) {
  std::string name;
  *count = 0;
  for (engine::Node* c : layer->getChildren()) {
    if (c->getTag() != Scene_Layer::kTagBackground) continue;
    ++*count;
    const std::string& full = static_cast<engine::Sprite*>(c)->getTexture()->getName();
    // With no slash in the name, rfind gives npos, and adding 1 wraps it to 0, so the whole name
    // is kept.
    name = full.substr(full.rfind('/') + 1);
  }
  return name;
}

TEST(FishScenario, OneWholeCycleOfTheSea) {
  char tmpl[] = "/tmp/seabrisk-fishcycle-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = std::string(tmpl) + "/";
  auto* fu = engine::FileUtils::getInstance();
  fu->setResourceRoot(fs::path(SEABRISK_RESOURCES_DIR).parent_path().string());
  fu->setWritablePath(dir);
  // Built after the writable path is set, because it is handed that path.
  DesktopHostBridge bridge(fu->getWritablePath());
  HostBridge::setCurrent(&bridge);
  engine::ManualClock clock;
  engine::Director* director = engine::Director::getInstance();
  director->setClock(&clock);
  GameApp::nativeInit(800, 480);
  LoadingLayer::setDeveloperScene(1);

  // The cap of 500 frames turns a start-up that never reaches play into a failed assertion instead
  // of an endless loop.
  int boot = 0;
  while (SceneManager::getInstance()->getCurrentSceneType() != kPlay && boot < 500) {
    director->runFrames(clock, 1);
    ++boot;
  }
  ASSERT_EQ(SceneManager::getInstance()->getCurrentSceneType(), kPlay);
  director->runFrames(clock, 1);
  Game_Scene* play = SceneManager::getInstance()->getGameScene();
  ASSERT_NE(play, nullptr);
  Fish_Layer* fish = play->fishLayer;
  Scene_Layer* sea = play->sceneLayer;
  ASSERT_NE(fish, nullptr);
  ASSERT_NE(sea, nullptr);
  int bgCount = 0;
  EXPECT_EQ(backgroundPicture(sea, &bgCount), "bg_1_frame.jpg");
  EXPECT_EQ(bgCount, 1);

  TideWatcher watcher;
  int tides = 0;
  int tideFrame = -1;
  // Declared outside the loop because the callback captures it by reference to record the frame of
  // the tide.
  int frame = 0;
  size_t liveAtTide = 0;
  bool allRushed = true;
  engine::NotificationCenter::getInstance()->addObserver(
      &watcher,
      [&](engine::Ref*) {
        ++tides;
        tideFrame = frame;
        liveAtTide = fish->liveFish.size();
      },
      NOTIFICATION_FISH_COMMING);

  size_t peakLineUp = 0, peak = 0;
  double sumCalm = 0;
  int calmFrames = 0;
  // 590 seconds at 25 frames each make 14750; the 150 frames run beyond that give the tide 6 more
  // seconds to finish.
  const int cycleFrames = 14750;
  for (frame = 1; frame <= cycleFrames + 150; ++frame) {
    director->runFrames(clock, 1);
    size_t live = fish->liveFish.size();
    peak = std::max(peak, live);
    float t = fish->birdFactory.getElapsedTime();
    // Only the time before the first tide counts, so the next cycle's line-up cannot raise this
    // peak. Seconds 40 to 60 belong to neither measure.
    if (tides == 0 && t < 40) peakLineUp = std::max(peakLineUp, live);
    if (tides == 0 && t > 60) {
      sumCalm += static_cast<double>(live);
      ++calmFrames;
    }
    // The notice arrives inside runFrames, so the speeds are read after one further full frame.
    // Before any tide, tideFrame + 1 is 0, which the loop, starting at 1, never matches.
    if (frame == tideFrame + 1) {
      for (auto& kv : fish->liveFish) {
        // A missing action, or one of another type, yields null and counts as a fish that did not
        // rush. 6.5 has an exact float value, so comparing with == is sound.
        auto* move = dynamic_cast<engine::Speed*>(kv.second->sprite->getActionByTag(FishSprite::kTagMoveSpeed));
        allRushed = allRushed && move && move->getSpeed() == 6.5f;
      }
    }
  }

  EXPECT_GE(peakLineUp, 40u) << "a line-up fills the sea at the start";
  // The limit holds when a batch is admitted: fish of the one before still waiting their frame,
  // and task fish, come on top of it.
  EXPECT_LE(peak, 99u + 16u);
  EXPECT_GE(peak, 50u);
  // Stops the test before the average below would divide by zero.
  ASSERT_GT(calmFrames, 0);
  EXPECT_GE(sumCalm / calmFrames, 15.0) << "the sea is alive between the tides";
  EXPECT_EQ(tides, 1);
  EXPECT_GE(tideFrame, cycleFrames - 15);
  EXPECT_LE(tideFrame, cycleFrames + 15);
  EXPECT_GT(liveAtTide, 0u);
  EXPECT_TRUE(allRushed) << "every fish on screen rushes away at the tide";
  EXPECT_EQ(backgroundPicture(sea, &bgCount), "bg_2_frame.jpg");
  EXPECT_EQ(bgCount, 1);
  EXPECT_EQ(sea->waveSprite, nullptr);  // the sweep is over
  EXPECT_TRUE(fish->birdFactory.getIsLineUp());
  EXPECT_FALSE(fish->birdFactory.lineUpDue) << "the next cycle opened with its line-up";

  // The callback refers to locals of this test, so it must be gone before they are.
  engine::NotificationCenter::getInstance()->removeAllObservers(&watcher);
  // Leaving play drops the game scene, so play, fish and sea must not be used from here on.
  SceneManager::getInstance()->setCurrentSceneType(kSceneSelect);
  director->runFrames(clock, 2);
  EXPECT_EQ(SceneManager::getInstance()->getGameScene(), nullptr);
  director->reset();
  // The bridge lives on this stack frame; the global pointer to it is cleared before it is
  // destroyed.
  HostBridge::setCurrent(nullptr);
  std::error_code ec;
  // The overload with an error code reports a failed removal there instead of throwing, so
  // leftover files do not fail the test.
  fs::remove_all(dir, ec);
}

}  // namespace
