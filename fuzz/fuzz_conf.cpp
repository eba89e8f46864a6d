// The ".conf" tables in memory: the sectioned reader, then every table reader's sections, then
// lookups with the numbers the game asks for.
#include "FuzzSupport.h"
#include "data/BaoZouReader.h"
#include "data/CfgReader.h"
#include "data/FishReader.h"
#include "data/FishTaskReader.h"
#include "data/Lock_Reader.h"
#include "data/Scene_Reader.h"
#include "sound/FishDyingSoundReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CfgReader cfg;
  cfg.Parse(fuzz::bytes(data, size));

  BaoZouReader& bz = *BaoZouReader::getInstance();
  bz.upGrades.clear();
  bz.basicLivings.clear();
  bz.loginRewards.clear();
  bz.skills.clear();
  Lock_Reader& lock = *Lock_Reader::getInstance();
  lock.cannonInfos.clear();
  lock.sceneInfos.clear();
  Scene_Reader& scenes = *Scene_Reader::getInstance();
  scenes.sceneInfos.clear();
  FishReader& fish = *GetFishReader();
  fish.fishMap.clear();
  FishDyingSoundReader& sounds = *FishDyingSoundReader::getInstance();
  sounds.clear();
  std::vector<FishTaskInfo> tasks;

  for (const auto& section : cfg.sections) {
    ReadBaoZouFunc(&bz, section.first, section.second);
    ReadLockFunc(&lock, section.first, section.second);
    ReadSceneFunc(&scenes, section.first, section.second);
    ReadFunc(&fish, section.first, section.second);
    FishTaskReadFunc(&tasks, section.first, section.second);
    FishDyingSoundFunc(&sounds, section.first, section.second);
  }
  // What the game does with the rows: thresholds and their differences, row + 1 lookups.
  long long sum = 0;
  for (const auto& kv : bz.upGrades) {
    const UpGrade* below = bz.getUpGrade(kv.first);
    sum += kv.second.exp - (below ? below->exp : 0);
  }
  for (const auto& kv : bz.basicLivings) sum += bz.getBasicLiving(kv.first + 1) ? 1 : 0;
  for (const auto& kv : scenes.sceneInfos)
    for (int b : kv.second.backgrounds) sum += b + 1;
  for (const auto& t : tasks) sum += t.time + t.rate;
  (void)sum;
  return 0;
}
