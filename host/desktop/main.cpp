// Desktop entry: the desktop host bridge answers the game's device questions, then the game
// launches the way a phone's surface entry launches it.
#include <cstdlib>
#include <memory>
#include <string>

#include "Desktop.h"
#include "bridge/DesktopHostBridge.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "online/Settings.h"
#include "shell/GameApp.h"
#include "shell/Game_Config.h"
#include "shell/LoadingLayer.h"
#include "shell/SceneManager.h"

namespace {

const std::string kGameFlags = std::string("  --scene N             go straight to the play loading of sea scene N\n") +
                               Settings::kCommandLineHelp;

// A script names a screen by its type ("kSceneSelectBack"), its number ("10") or the class of
// the screen ("SceneSelectLayer", which both 10 and 12 build).
bool screenIs(const std::string& name, std::string* actual) {
  const SceneType type = SceneManager::getInstance()->getCurrentSceneType();
  const std::string typeName = SceneManager::typeName(type), className = SceneManager::screenClassName(type);
  if (actual) *actual = typeName.empty() ? "none (type " + std::to_string(int(type)) + ")" : typeName + " (" + className + ")";
  return !typeName.empty() && (name == typeName || name == className || name == std::to_string(int(type)));
}

bool startGame(const desktop::Options& options, desktop::AppHooks& hooks) {
  static std::unique_ptr<DesktopHostBridge> bridge;
  bridge.reset(new DesktopHostBridge(engine::FileUtils::getInstance()->getWritablePath()));
  HostBridge::setCurrent(bridge.get());

  std::vector<const char*> argv{"seabrisk"};
  int scene = 0;
  for (size_t i = 0; i < options.rest.size(); ++i) {
    const std::string& a = options.rest[i];
    if (a == "--scene" && i + 1 < options.rest.size()) scene = std::atoi(options.rest[++i].c_str());
    else if (a.rfind("--scene=", 0) == 0) scene = std::atoi(a.c_str() + 8);
    else argv.push_back(a.c_str());
  }
  Settings::getInstance()->applyCommandLine(static_cast<int>(argv.size()), argv.data());

  engine::Size frame = engine::Director::getInstance()->getFrameSize();
  GameApp::nativeInit(static_cast<int>(frame.width), static_cast<int>(frame.height));
  GameApp* app = GameApp::sharedApplication();
  if (!app) return false;
  hooks.didEnterBackground = [app] { app->applicationDidEnterBackground(); };
  hooks.willEnterForeground = [app] { app->applicationWillEnterForeground(); };
  hooks.screenIs = screenIs;
  hooks.screenName = [] { return std::string(SceneManager::typeName(SceneManager::getInstance()->getCurrentSceneType())); };
  // The first loading still reads the tables and the player record; it then goes to the play
  // loading of this scene instead of the title screen.
  if (scene > 0) LoadingLayer::setDeveloperScene(scene);
  return true;
}

}  // namespace

int main(int argc, char** argv) { return desktop::runDesktop(argc, argv, startGame, kGameFlags); }
