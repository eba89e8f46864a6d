// Runs one named scenario body in a fresh process: this test program again, told through the
// environment which body to run over which data directory (a fork alone would inherit this
// process's engine and player record). Returns the child's exit code, or 100 + its signal.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlRenderer.h"
#include "shell/GameApp.h"
#include "common/TargetProgram.h"

namespace testcommon {

inline int runInFreshProcess(const char* program, const char* childTest, const std::string& dataDir,
                             const std::string& body) {
  std::string filter = std::string("--gtest_filter=") + childTest;
  pid_t pid = fork();
  if (pid == 0) {
    setenv("SEABRISK_SCENARIO", body.c_str(), 1);
    setenv("SEABRISK_SCENARIO_DIR", dataDir.c_str(), 1);
    static_cast<void>(program);  // the child is this very program, found by its path
    testcommon::execTarget({testcommon::selfPath(), filter});
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// The child's side: the built resources, the data folder the parent named, the desktop host
// bridge over it, and `clock` for the frame loop and the time of day. The caller launches.
inline void prepareChildGame(const char* dataDir, engine::ManualClock& clock) {
  auto* fu = engine::FileUtils::getInstance();
  fu->setResourceRoot(std::filesystem::path(SEABRISK_RESOURCES_DIR).parent_path().string());
  fu->setWritablePath(dataDir);
  static DesktopHostBridge bridge(fu->getWritablePath());
  HostBridge::setCurrent(&bridge);
  engine::Director::getInstance()->setClock(&clock);
  engine::Clock::setCurrent(&clock);
}

// Launches the child's game drawing to an 800 x 480 software renderer, as a window would;
// returns the renderer (null where none could be made: the game then runs undrawn).
inline engine::SdlRenderer* launchDrawnChildGame() {
  static std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createSoftware(800, 480);
  if (renderer) engine::Director::getInstance()->setRenderer(renderer.get());
  GameApp::nativeInit(800, 480);
  return renderer.get();
}

}  // namespace testcommon
