// Desktop entry: the desktop host bridge answers the game's device questions, then the game
// launches the way a phone's surface entry launches it.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Desktop.h"
#include "SeabriskKeys.h"
#include "bridge/DesktopHostBridge.h"
#include "data/Scene_Reader.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "online/Settings.h"
#include "progress/User.h"
#include "shell/GameApp.h"
#include "core/Game_Config.h"
#include "shell/LoadingLayer.h"
#include "shell/SceneManager.h"

namespace {

// The game's rows of the flag table: the host hands them over in Options::rest.
const std::vector<desktop::Flag> kGameFlags = {
    {"--scene", "N",
     "go straight to the play loading of sea scene N (a scene of the\n"
     "scene table; one whose lowest multiplier is not unlocked yet\n"
     "starts on a locked cannon, which fires once it is unlocked)",
     nullptr},
    {"--server-url", "URL", "the game server's folder that holds api.php (a setting; none\nset: the game plays offline)",
     nullptr},
    {"--resource-url", "URL", "where missing fish resources are downloaded from (a setting)", nullptr},
};

// The game's flags, read once: the check refuses what the start would otherwise guess at.
struct GameFlags {
  int scene = 0;
  std::vector<std::string> settings;  // for Settings::applyCommandLine
};

bool wholeNumber(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stoi(s);
  return true;
}

// Scenes are the rows of the scene table, counted from 1.
bool sceneInTable(int scene, std::string* error) {
  std::string table = engine::FileUtils::getInstance()->getResourceRoot() + "/Resources/toll.conf";
  Scene_Reader* reader = Scene_Reader::getInstance();
  if (!reader->readFile(table) || reader->sceneInfos.empty()) {
    *error = "--scene: cannot read the scene table " + table;
    return false;
  }
  if (reader->getSceneInfo(scene - 1)) return true;
  *error = "--scene " + std::to_string(scene) + " is not a scene of the table (scenes 1 to " +
           std::to_string(reader->sceneInfos.rbegin()->first + 1) + ")";
  return false;
}

bool parseGameFlags(const std::vector<std::string>& rest, GameFlags& out, std::string* error) {
  for (size_t i = 0; i < rest.size(); ++i) {
    const std::string& a = rest[i];
    std::string v;
    const bool hasValue = a.find('=') != std::string::npos;
    const std::string flag = hasValue ? a.substr(0, a.find('=')) : a;
    if (flag == "--scene" || flag == "--server-url" || flag == "--resource-url") {
      if (hasValue) {
        v = a.substr(a.find('=') + 1);
      } else if (i + 1 < rest.size()) {
        v = rest[++i];
      } else {
        *error = flag + " needs a value";
        return false;
      }
    }
    if (flag == "--scene") {
      if (!wholeNumber(v, out.scene) || out.scene < 1) {
        *error = "--scene needs a scene number, not '" + v + "'";
        return false;
      }
      if (!sceneInTable(out.scene, error)) return false;
    } else if (flag == "--server-url" || flag == "--resource-url") {
      if (v.empty()) {
        *error = flag + " needs a URL";
        return false;
      }
      out.settings.push_back(flag + "=" + v);
    } else {
      out.settings.push_back(a);
    }
  }
  return true;
}

bool checkGameFlags(const desktop::Options& options, std::string* error) {
  GameFlags flags;
  return parseGameFlags(options.rest, flags, error);
}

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

  GameFlags flags;
  std::string error;
  if (!parseGameFlags(options.rest, flags, &error)) return false;  // checked before; kept honest
  Settings::getInstance()->applyCommandLine(flags.settings);
  // A headless run steps play far faster than time and always ends through the record's
  // destructor, which waits for the writer: its frames need not wait for the disk.
  if (options.headless != desktop::Headless::Off) User::setSaveLanding(SaveLanding::RealTime);

  engine::Size frame = engine::Director::getInstance()->getFrameSize();
  GameApp::nativeInit(static_cast<int>(frame.width), static_cast<int>(frame.height));
  GameApp* app = GameApp::sharedApplication();
  if (!app) return false;
  hooks.didEnterBackground = [app] { app->applicationDidEnterBackground(); };
  hooks.willEnterForeground = [app] { app->applicationWillEnterForeground(); };
  hooks.willQuit = [app] { app->applicationWillTerminate(); };
  hooks.keys = desktop::seabriskKeys();
  hooks.screenIs = screenIs;
  hooks.screenName = [] { return std::string(SceneManager::typeName(SceneManager::getInstance()->getCurrentSceneType())); };
  // The first loading still reads the tables and the player record; it then goes to the play
  // loading of this scene instead of the title screen.
  if (flags.scene > 0) LoadingLayer::setDeveloperScene(flags.scene);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  return desktop::runDesktop(argc, argv, startGame, kGameFlags, checkGameFlags);
}
