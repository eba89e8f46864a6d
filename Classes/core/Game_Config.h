// The chosen sea scene, which mission this play counts, the shot spacing and
// the low-effects setting. Made once per process.
#pragma once
#include <functional>

#include "engine/base/Ref.h"
#include "core/MissionEntity.h"

class Game_Config : public engine::Ref {
 public:
  static const int kDefaultCannonInterval = 333;  // ms
  // Shot spacing while a rampage runs, by the low-effects setting (ms).
  static const int kBaozouCannonInterval = 111;
  static const int kBaozouLowCannonInterval = 300;
  static int baozouCannonInterval(bool lowDevice) {
    return lowDevice ? kBaozouLowCannonInterval : kBaozouCannonInterval;
  }

  static Game_Config* getGameConfig();

  int getMinCannonInterval() const { return minCannonInterval; }
  void setMinCannonInterval(int ms) { minCannonInterval = ms; }
  bool getIsLowDevice() const { return isLowDevice; }
  void setIsLowDevice(bool v) { isLowDevice = v; }

  void cleanup();  // no current mission

  // Renews the day's missions. The mission code installs it before the first
  // getGameConfig(); construction calls it once, so missions renew at most once a launch.
  static void setDailyMissionRefresh(std::function<void()> refresh);

  int sceneId = 0;  // counted from 1
  // The record's mission this play counts (a copy when chosen: its count is the record's).
  MissionEntity currentMission;
  int fireCountThreshold = 0;
  int minCannonInterval = kDefaultCannonInterval;
  bool isLowDevice = false;

 private:
  Game_Config();
  static std::function<void()>& dailyMissionRefresh();
};
