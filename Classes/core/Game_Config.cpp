/*
 * Builds the one settings object on first use and runs the installed mission refresh during that
 * construction.
 */
#include "core/Game_Config.h"

#include "core/MathUtils.h"

std::function<void()>& Game_Config::dailyMissionRefresh() {
  static std::function<void()> fn;
  return fn;
}

void Game_Config::setDailyMissionRefresh(std::function<void()> refresh) {
  dailyMissionRefresh() = std::move(refresh);
}

Game_Config* Game_Config::getGameConfig() {
  static Game_Config* instance = new Game_Config();  // lives as long as the process
  return instance;
}

Game_Config::Game_Config() {
  cleanup();
  fireCountThreshold = MathUtils::randomInt(1000, 2000);
  // The hook must not call getGameConfig(): the static instance there is still being initialised.
  // One installed later is never run.
  if (dailyMissionRefresh()) dailyMissionRefresh()();
  cleanup();
  isLowDevice = false;
}

void Game_Config::cleanup() {
  currentMission = MissionEntity();
  currentMission.missionType = -1;
  currentMission.isLocked = 1;
}
