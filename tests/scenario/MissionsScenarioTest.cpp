// The daily missions through the real start-up, each run a fresh process over one data folder:
// the first start makes three, a restart the same day keeps them with their progress, a start
// the next day replaces them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"
#include "common/FreshProcess.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "progress/MissionEntity.h"
#include "progress/MissionGenerater.h"
#include "progress/User.h"
#include "shell/GameApp.h"
#include "shell/SceneManager.h"

namespace fs = std::filesystem;

namespace {

fs::path buildDir() { return fs::path(SEABRISK_RESOURCES_DIR).parent_path(); }
constexpr int64_t kFirstDay = 1767268800;  // 2026-01-01 12:00 UTC

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Starts the game and runs it past the first loading; returns 0 or the step that failed.
int start(engine::ManualClock& clock, const std::string& dir, const char* body) {
  const std::string json = (fs::path(dir) / "missions.json").string();
  GameApp::nativeInit(800, 480);
  engine::Director::getInstance()->runFrames(clock, 120);
  if (SceneManager::getInstance()->getCurrentSceneType() == kFirstLoading) return 2;
  User* u = User::sharedUser();
  if (u->missionMap.size() != 3) return 3;
  if (u->missionDate != MissionGenerater::dayMark(clock.unixSeconds())) return 4;
  const std::string body_ = body;
  if (body_ == "first") {
    u->missionMap[0].missionProgress = 5;
    u->saveFileToDisk();
    std::ofstream(json) << MissionEntity::mapToJson(u->missionMap);
    return 0;
  }
  const auto before = MissionEntity::mapFromJson(readFile(json));
  if (before.size() != 3) return 5;
  if (body_ == "same day") return u->missionMap == before ? 0 : 6;
  if (body_ == "next day") {
    if (u->missionMap.at(0).missionProgress != 0) return 7;
    return 0;
  }
  return 99;
}

}  // namespace

TEST(MissionsChild, Run) {
  const char* body = std::getenv("SEABRISK_SCENARIO");
  const char* dir = std::getenv("SEABRISK_SCENARIO_DIR");
  if (!body || !dir) GTEST_SKIP() << "started by the scenario tests only";
  auto* fu = engine::FileUtils::getInstance();
  fu->setResourceRoot(buildDir().string());
  fu->setWritablePath(dir);
  static DesktopHostBridge bridge(fu->getWritablePath());
  HostBridge::setCurrent(&bridge);
  static engine::ManualClock clock(1000000, kFirstDay);
  const std::string b = body;
  if (b == "same day") clock.setUnixSeconds(kFirstDay + 3 * 3600);
  if (b == "next day") clock.setUnixSeconds(kFirstDay + 24 * 3600);
  engine::Director::getInstance()->setClock(&clock);
  engine::Clock::setCurrent(&clock);
  int code = start(clock, dir, body);
  std::fflush(nullptr);
  _exit(code);
}

TEST(MissionsScenario, FirstStartSameDayAndNextDay) {
  std::string tmpl = (fs::temp_directory_path() / "seabrisk-missions-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::string dir = tmpl + "/";
  auto run = [&](const char* body) {
    return testcommon::runInFreshProcess("test_scenario", "MissionsChild.Run", dir, body);
  };
  EXPECT_EQ(run("first"), 0);
  EXPECT_EQ(run("same day"), 0);
  EXPECT_EQ(run("next day"), 0);
  std::error_code ec;
  fs::remove_all(tmpl, ec);
}
