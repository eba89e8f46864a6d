// Releases each scene's task fish (bombs, groups, the energy fish, the pearl shell,
// same-kind bombs, bosses) on the timers of "task.conf".
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/FishTaskReader.h"
#include "fish/Fish.h"

class Bird_Factory;

class FishTaskManager {
 public:
  static FishTaskManager* getInstance();

  void initFishTask(int scene);
  void cleanup();
  void updateTime(float seconds) { clock += seconds; }
  // The fish released now (a list kept between calls, valid until the next one).
  std::vector<Fish>& getTaskFish();
  void generateFish(std::vector<Fish>& out, const std::vector<int>& fishList, FishTaskType type);

  // The spawner whose cycle time holds task fish back during line-ups (set by the fish layer).
  void setBirdFactory(const Bird_Factory* factory) { birdFactory = factory; }
  const Bird_Factory* getBirdFactory() const { return birdFactory; }
  // The boss announcement: art number, tip kind, fixed, high and low value texts, duration.
  using BossTipFn = std::function<void(int, int, const std::string&, const std::string&,
                                       const std::string&, float)>;
  void setBossTip(BossTipFn fn) { bossTip = std::move(fn); }

  static bool isBossType(FishTaskType t) { return t == 6 || t == 12 || t == 13; }
  static constexpr unsigned kBossSpacingSeconds = 19;

  std::vector<FishTaskInfo> tasks;
  std::vector<int> counters;
  float clock = 0;

 private:
  FishTaskManager() = default;
  const Bird_Factory* birdFactory = nullptr;
  std::vector<Fish> released_;
  BossTipFn bossTip;
};
