// Launch, background and foreground, and the host's surface entry.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "bridge/HostCallbacks.h"
#include "widgets/ActivityIndicator.h"
#include "engine/node/Scene.h"
#include "core/Singleton.h"
#include "online/Settings.h"
#include "core/Analytics.h"
#include "shell/GameApp.h"
#include "shell/SceneManager.h"

namespace {

using engine::Director;

// Drives GameApp through its host entry points and reads the results from the engine's singletons.
// Those outlive a test, so SetUp resets the director, installs a hand-moved clock, a recording
// audio backend and a known analytics key, then discards any earlier application; TearDown takes
// them back. Each launch test begins with nativeInit: the first call creates the application, a
// later one reuses it. Frames must then be run before the director shows the screen.
class Launch : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::getInstance()->reset();
    Director::getInstance()->setClock(&clock);
    auto backend = std::make_unique<engine::NullAudioBackend>();
    // The raw pointer is taken before the move, since the engine owns the backend afterwards; the
    // tests use it only to read call counts.
    audio = backend.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(backend));
    savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
    Settings::getInstance()->setOverride("Analytics", "APP_KEY", "0123456789abcdef01234567");
    // nativeInit must find no application here, or a test would take the second-surface path
    // instead of a launch.
    GameApp::destroyForTests();
  }
  void TearDown() override {
    GameApp::destroyForTests();
    Settings::getInstance()->clearOverrides();
    engine::FileUtils::getInstance()->setSearchPaths(savedPaths);
    Director::getInstance()->reset();
    // The clock is a member of this fixture, so the director must not keep its address once the
    // fixture is gone.
    Director::getInstance()->setClock(nullptr);
  }
  std::string analyticsLog() {
    std::ifstream in(engine::FileUtils::getInstance()->getWritablePath() + "analytics.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  engine::ManualClock clock;
  engine::NullAudioBackend* audio = nullptr;
  std::vector<std::string> savedPaths;
};

TEST_F(Launch, FirstSurfaceLaunchesOnTheFirstLoadingScreen) {
  GameApp::nativeInit(1280, 720);
  ASSERT_NE(GameApp::sharedApplication(), nullptr);
  Director* d = Director::getInstance();
  EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 0.04);
  EXPECT_FALSE(d->isDisplayStats());
  // The window size stays at the design's 800 by 480, while the frame size takes the surface's
  // 1280 by 720.
  EXPECT_FLOAT_EQ(d->getWinSize().width, 800.f);
  EXPECT_FLOAT_EQ(d->getWinSize().height, 480.f);
  EXPECT_FLOAT_EQ(d->getFrameSize().width, 1280.f);
  EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), std::vector<std::string>{"Resources"});
  EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneType(), kFirstLoading);
  EXPECT_TRUE(SceneManager::getInstance()->getIsFirstLoading());
  d->runFrames(clock, 1);
  EXPECT_NE(d->getRunningScene(), nullptr);
}

TEST_F(Launch, TheHostsHudCallReachesTheBusyIndicatorOnceLaunched) {
  // Any handler set earlier is removed, so whatever shows the indicator below has to come from the
  // launch.
  HostCallbacks::setHudHandler(nullptr);
  GameApp::nativeInit(800, 480);
  Director::getInstance()->runFrames(clock, 1);
  ActivityIndicator* hud = Singleton<ActivityIndicator>::instance();
  HostCallbacks::isShowHud(true);
  Director::getInstance()->runFrames(clock, 1);
  EXPECT_TRUE(hud->isShowing());
  EXPECT_EQ(hud->getParent(), static_cast<engine::Node*>(Director::getInstance()->getRunningScene()));
  HostCallbacks::isShowHud(false);
  Director::getInstance()->runFrames(clock, 1);
  EXPECT_FALSE(hud->isShowing());
}

TEST_F(Launch, SecondSurfaceOnlyTellsTheEngineToRebuild) {
  GameApp::nativeInit(800, 480);
  GameApp* app = GameApp::sharedApplication();
  Director::getInstance()->runFrames(clock, 1);
  engine::Node* screen = SceneManager::getInstance()->getCurrentScene();
  engine::Scene* running = Director::getInstance()->getRunningScene();

  struct Observer : engine::Ref {
    int seen = 0;
  } observer;
  engine::NotificationCenter::getInstance()->addObserver(
      &observer, [&observer](engine::Ref*) { ++observer.seen; }, "event_come_to_foreground");
  // The application already exists, so this call leads to the foreground event instead of a
  // launch. Screen and running scene are compared by address below to show that neither was built
  // again.
  GameApp::nativeInit(800, 480);
  Director::getInstance()->runFrames(clock, 1);
  // The observer is a local and its callback holds it by reference, so it must be removed before
  // the function ends.
  engine::NotificationCenter::getInstance()->removeAllObservers(&observer);

  EXPECT_EQ(observer.seen, 1);
  EXPECT_EQ(GameApp::sharedApplication(), app);
  EXPECT_EQ(SceneManager::getInstance()->getCurrentScene(), screen);
  EXPECT_EQ(Director::getInstance()->getRunningScene(), running);
}

TEST_F(Launch, BackgroundStopsFramesAndSoundForegroundResumes) {
  GameApp::nativeInit(800, 480);
  GameApp* app = GameApp::sharedApplication();
  // Frames must be running first, or the stop checked below would hold without the application
  // doing anything.
  Director::getInstance()->startAnimation();
  engine::AudioEngine::getInstance()->playBackgroundMusic("any.mp3", true);

  app->applicationDidEnterBackground();
  EXPECT_FALSE(Director::getInstance()->isAnimationRunning());
  // An exact count of 1 also rules out a pause that is sent twice.
  EXPECT_EQ(audio->countOf("pauseAllEffects"), 1);
  EXPECT_EQ(audio->countOf("pauseMusic"), 1);

  app->applicationWillEnterForeground();
  EXPECT_TRUE(Director::getInstance()->isAnimationRunning());
  EXPECT_EQ(audio->countOf("resumeAllEffects"), 1);
  EXPECT_EQ(audio->countOf("resumeMusic"), 1);
}

TEST_F(Launch, AnalyticsLogNeverHoldsTheWholeKey) {
  // The tests share one writable folder, so lines from an earlier launch could satisfy the
  // searches below; the old log goes first.
  std::remove((engine::FileUtils::getInstance()->getWritablePath() + "analytics.log").c_str());
  GameApp::nativeInit(800, 480);
  GameApp::sharedApplication()->applicationDidEnterBackground();
  GameApp::sharedApplication()->applicationWillEnterForeground();
  std::string log = analyticsLog();
  // The 24-character key keeps its first 4 characters and the rest is masked.
  EXPECT_NE(log.find(" start key=0123********************"), std::string::npos) << log;
  EXPECT_NE(log.find(" background "), std::string::npos) << log;
  EXPECT_NE(log.find(" foreground "), std::string::npos) << log;
  EXPECT_EQ(log.find("0123456789abcdef01234567"), std::string::npos) << log;
  // Catches a partial leak too: these four digits follow the shown prefix and also end the key.
  EXPECT_EQ(log.find("4567"), std::string::npos) << log;
}

TEST(AnalyticsMask, ShowsOnlyTheFirstFourCharacters) {
  EXPECT_EQ(Analytics::maskKey("abcdefgh"), "abcd****");
  // A key shorter than 4 characters is masked whole, since a visible prefix would be all of it.
  // The mask keeps the key's length.
  EXPECT_EQ(Analytics::maskKey("abc"), "***");
  EXPECT_EQ(Analytics::maskKey(""), "");
}

}  // namespace
