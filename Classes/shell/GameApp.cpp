#include "shell/GameApp.h"

#include <memory>

#include "bridge/PlatformSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/Texture2D.h"
#include "engine/base/NotificationCenter.h"
#include "widgets/ActivityIndicator.h"
#include "online/Settings.h"
#include "progress/MissionGenerater.h"
#include "progress/User.h"
#include "core/Analytics.h"
#include "shell/SceneManager.h"

namespace {

std::unique_ptr<GameApp>& app() {
  static std::unique_ptr<GameApp> a;
  return a;
}

}  // namespace

GameApp* GameApp::sharedApplication() { return app().get(); }
void GameApp::destroyForTests() { app().reset(); }

void GameApp::nativeInit(int width, int height) {
  engine::Director* d = engine::Director::getInstance();
  if (app()) {
    // The surface was made again: the pictures go back in from their files, and objects
    // with drawing state of their own rebuild it on the notice. The game stays as it is.
    engine::TextureCache::getInstance()->reloadAllTextures();
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
    return;
  }
  d->setFrameSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
  app().reset(new GameApp());
  app()->applicationDidFinishLaunching();
}

bool GameApp::applicationDidFinishLaunching() {
  MissionGenerater::install();  // before anything makes the first Game_Config
  engine::Director* d = engine::Director::getInstance();
  ActivityIndicator::installHostHandler();
  d->setDisplayStats(false);
  d->setAnimationInterval(kAnimationInterval);
  d->setDesignResolutionSize(kDesignWidth, kDesignHeight);  // exact fit: stretched
  engine::FileUtils::getInstance()->setSearchPaths({"Resources"});
  Settings::getInstance()->load();  // command-line overrides set by the host stay on top
  SceneManager::getInstance()->setCurrentSceneType(kFirstLoading);
  Analytics::getInstance()->start(Settings::getInstance()->analyticsKey(),
                                  PlatformSupport::getSkyChannel(),
                                  engine::FileUtils::getInstance()->getWritablePath() + "analytics.log");
  return true;
}

void GameApp::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
  engine::AudioEngine::getInstance()->pauseAllEffects();
  engine::AudioEngine::getInstance()->pauseBackgroundMusic();
  Analytics::getInstance()->onBackground();
}

void GameApp::applicationWillTerminate() {
  if (User* user = User::existingUser()) user->saveFileToDisk();  // waits for a save in flight first
}

void GameApp::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
  engine::AudioEngine::getInstance()->resumeAllEffects();
  engine::AudioEngine::getInstance()->resumeBackgroundMusic();
  Analytics::getInstance()->onForeground();
}
