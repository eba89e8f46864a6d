/*
 * Loads one scene's fish table into a map by id and sorts the kinds into small, big and huge pools
 * for random draws. InitFile empties the old state, passes the sections through ReadFunc to
 * ProcSection, and only then builds the pools, since they are filled from the finished map. The
 * pools hold copies, so a later change to fishMap does not reach them until the next load. The
 * running fish ids are handed out here too.
 */
#include "data/FishReader.h"

#include <algorithm>
#include <cstdio>

#include "data/FishTaskReader.h"
#include "engine/platform/FileUtils.h"
#include "core/MathUtils.h"

namespace {

int drawId(const std::vector<FishInfo>& pool) {
  if (pool.empty()) return -1;
  return pool[MathUtils::randomInt(0, static_cast<int>(pool.size()) - 1)].id;
}

}  // namespace

FishReader* GetFishReader() {
  static FishReader instance;
  return &instance;
}

void ReadFunc(FishReader* reader, const std::string& name, const CfgPairs& pairs) {
  reader->ProcSection(name, pairs);
}

std::string FishReader::FileNameForScene(int sceneNumber) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "toll%d_fish.conf", sceneNumber);
  return buf;
}

void FishReader::clear() {
  fishMap.clear();
  smallPool.clear();
  bigPool.clear();
  hugePool.clear();
}

bool FishReader::Init(int sceneNumber) {
  return InitFile(engine::FileUtils::getInstance()->fullPathForFilename(FileNameForScene(sceneNumber)),
                  sceneNumber);
}

bool FishReader::InitFile(const std::string& fullPath, int sceneNumber) {
  clear();
  CfgReader cfg;
  if (!cfg.Read(fullPath)) return false;
  for (const auto& section : cfg.sections) ReadFunc(this, section.first, section.second);
  buildPools(sceneNumber);
  return true;
}

// A name without leading digits gives id 0. Of two names with the same number, such as "01" and
// "1", the later in byte order, "1", replaces the other.
void FishReader::ProcSection(const std::string& name, const CfgPairs& pairs) {
  FishInfo info;
  info.id = CfgToInt(name);
  for (const auto& kv : pairs) {
    const std::string& k = kv.first;
    const std::string& v = kv.second;
    if (k == "IF_BIG_FISH") {
      info.isBigFish = CfgToInt(v) != 0;
    } else if (k == "LIFE_GOLD_VALUE") {
      // "50" sets all three fields to 50; "100,300" sets the fixed value to 0 and the limits to
      // 100 and 300. Without a number all three stay 0, and buildPools skips the kind.
      std::vector<int> nums = CfgToIntList(v);
      if (nums.size() == 1) {
        info.lifeGoldValue = info.minLifeGold = info.maxLifeGold = nums[0];
      } else if (nums.size() >= 2) {
        info.lifeGoldValue = 0;
        info.minLifeGold = nums[0];
        info.maxLifeGold = nums[1];
      }
    } else if (k == "PLIST_NAME") {
      info.plistName = v;
    } else if (k == "ANIM_NAME") {
      info.animName = v;
    } else if (k == "FRAME_PREFIX") {
      info.framePrefix = v;
    } else if (k == "ROTATION") {
      info.rotation = CfgToInt(v) != 0;
    } else if (k == "MIN_FREE") {
      info.minFree = CfgToInt(v);
    } else if (k == "MAX_FREE") {
      info.maxFree = CfgToInt(v);
    }
  }
  fishMap[info.id] = info;
}

void FishReader::buildPools(int sceneNumber) {
  for (const auto& entry : fishMap) {
    const FishInfo& f = entry.second;
    if (f.maxLifeGold == 0) continue;  // made only by number (task fish, specials)
    (f.isBigFish ? bigPool : smallPool).push_back(f);
  }
  bosses.Init();
  // Bosses leave before the split below, so neither the big nor the huge pool gets one.
  bigPool.erase(std::remove_if(bigPool.begin(), bigPool.end(),
                               [&](const FishInfo& f) { return bosses.IsBoss(sceneNumber, f.id); }),
                bigPool.end());
  // Fixed values up to 100 stay big; a fixed 150, or a range (stored as 0), moves to the tail for
  // the huge pool.
  auto huge = std::stable_partition(bigPool.begin(), bigPool.end(), [](const FishInfo& f) {
    return f.lifeGoldValue != 0 && f.lifeGoldValue <= 100;
  });
  // The tail is copied first, because the erase destroys those elements and invalidates `huge`.
  hugePool.assign(huge, bigPool.end());
  bigPool.erase(huge, bigPool.end());
}

FishInfo FishReader::GetFish(int id) const {
  auto it = fishMap.find(id);
  if (it != fishMap.end()) return it->second;
  FishInfo none;
  none.id = -1;
  return none;
}

const FishInfo* FishReader::FindFish(int id) const {
  auto it = fishMap.find(id);
  return it == fishMap.end() ? nullptr : &it->second;
}

bool FishReader::IsFishExist(int id) const { return fishMap.count(id) != 0; }

int FishReader::GetRandomSmallFish() const { return drawId(smallPool); }
int FishReader::GetRandomBigFish() const { return drawId(bigPool); }
int FishReader::GetRandomHugeFish() const { return drawId(hugePool); }

int FishReader::GetRandomEveryDayTaskFish(int low, int high) const {
  std::vector<FishInfo> fit;
  for (const FishInfo& f : smallPool)
    if (f.lifeGoldValue > low && f.lifeGoldValue < high) fit.push_back(f);
  return drawId(fit);
}

FishIDManager* FishIDManager::getInstance() {
  static FishIDManager instance;
  return &instance;
}

unsigned int FishIDManager::nextFishID() {
  // Once 2048 is handed out next_ is 2049, so the following call starts again at 0.
  if (next_ > kMaxFishID) next_ = 0;
  return next_++;
}
