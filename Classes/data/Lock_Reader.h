// "lock.conf": the cannon multiplier ladder and each sea scene's unlock price and minimum
// multiplier.
#pragma once
#include <map>
#include <string>

#include "data/CfgReader.h"

struct LockCannonInfo {
  int beishu = 0;     // multiplier of the rung
  int needLevel = 0;  // player level needed to unlock it
  int pearl = 0;      // unlock price in pearls
};

struct LockSceneInfo {
  int pearl = 0;      // unlock price in pearls
  int minBeishu = 0;  // the scene's minimum multiplier
};

class Lock_Reader {
 public:
  static Lock_Reader* getInstance();

  bool read();  // "lock.conf" along the search paths; empties both tables first
  bool readFile(const std::string& fullPath);
  void parseSection(const std::string& name, const CfgPairs& pairs);

  const LockCannonInfo* getCannonInfo(int rung) const;       // null when absent
  const LockSceneInfo* getSceneInfo(int sceneIndex) const;   // scene counted from 0

  std::map<int, LockCannonInfo> cannonInfos;  // rung -> row, walked in ascending rung order
  std::map<int, LockSceneInfo> sceneInfos;    // scene index (from 0) -> row
};

void ReadLockFunc(Lock_Reader* reader, const std::string& name, const CfgPairs& pairs);
