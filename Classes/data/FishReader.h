// The fish table of one sea scene ("toll%d_fish.conf") and the random pools the spawner
// draws from.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "data/CfgReader.h"
#include "data/FishTaskReader.h"

struct FishInfo {
  int id = 0;
  bool isBigFish = false;
  int lifeGoldValue = 0;  // 0 when the value is a range
  int minLifeGold = 0;
  int maxLifeGold = 0;
  std::string plistName;
  std::string animName;
  std::string framePrefix;
  bool rotation = false;
  int minFree = 0;
  int maxFree = 0;
};

class FishReader {
 public:
  // Reads the scene's table (scene counted from 1) and builds the pools. False, with
  // everything empty, when the file is missing or empty.
  bool Init(int sceneNumber);
  bool InitFile(const std::string& fullPath, int sceneNumber);
  void ProcSection(const std::string& name, const CfgPairs& pairs);

  FishInfo GetFish(int id) const;  // id -1 and zeroes when unknown
  const FishInfo* FindFish(int id) const;  // null when unknown; valid until the next Init
  bool IsFishExist(int id) const;
  int GetRandomSmallFish() const;  // -1 when the pool is empty
  int GetRandomBigFish() const;
  int GetRandomHugeFish() const;
  // A small-pool kind whose fixed value lies strictly between low and high; -1 when none.
  int GetRandomEveryDayTaskFish(int low, int high) const;

  static std::string FileNameForScene(int sceneNumber);

  std::map<int, FishInfo> fishMap;
  std::vector<FishInfo> smallPool;
  std::vector<FishInfo> bigPool;
  std::vector<FishInfo> hugePool;
  BossReader bosses;  // the bosses of the tables last read, left out of the pools

 private:
  void clear();
  void buildPools(int sceneNumber);
};

FishReader* GetFishReader();
void ReadFunc(FishReader* reader, const std::string& name, const CfgPairs& pairs);

// Running ids of the fish in the sea: 0 to 2048 and round again (2049 values).
class FishIDManager {
 public:
  static const unsigned int kMaxFishID = 2048;
  static FishIDManager* getInstance();

  unsigned int nextFishID();
  // Any fish record with an `id` field.
  template <class F>
  void setFishID(F* fish) {
    fish->id = static_cast<decltype(fish->id)>(nextFishID());
  }
  void reset() { next_ = 0; }

 private:
  unsigned int next_ = 0;
};
