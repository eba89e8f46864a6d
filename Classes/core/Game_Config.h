// The chosen sea scene, the mission of this play and its progress, the shot spacing and
// the low-effects setting. Made once per process.
#pragma once
#include <functional>

#include "engine/base/Ref.h"
#include "progress/MissionEntity.h"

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

  virtual int getMinCannonInterval() const { return minCannonInterval; }
  virtual void setMinCannonInterval(int ms) { minCannonInterval = ms; }
  virtual bool getIsLowDevice() const { return isLowDevice; }
  virtual void setIsLowDevice(bool v) { isLowDevice = v; }

  // True (and the mission marked paid) once the catches reach the target.
  bool isMissionComplete();
  void resetConfigMissProgress();  // catches start from the progress carried in the mission
  void cleanup();                  // no current mission, no catches

  // Renews the day's missions. The mission code installs it before the first
  // getGameConfig(); construction calls it once, so missions renew at most once a launch.
  static void setDailyMissionRefresh(std::function<void()> refresh);

  int sceneId = 0;  // counted from 1
  int missionCatchCount = 0;
  MissionEntity currentMission;
  int fireCountThreshold = 0;
  int minCannonInterval = kDefaultCannonInterval;
  bool isLowDevice = false;

 private:
  Game_Config();
  static std::function<void()>& dailyMissionRefresh();
};
