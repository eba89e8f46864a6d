/*
 * Makes up to three daily missions from the player's scenes, pearls and fish tables, and renews
 * them when the local day changes. generateMission takes a snapshot of the scene lists and prices,
 * then makes the missions in order, because mission 1 takes its scene out of the lists mission 2
 * chooses from. Scenes are first narrowed to those with a fitting fish, then one fish is picked
 * and its value sets the count. All game data comes through replaceable sources.
 */
#include "progress/MissionGenerater.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "data/FishReader.h"
#include "data/Lock_Reader.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "core/MathUtils.h"
#include "progress/User.h"
#include "core/Game_Config.h"

namespace {

const int kFallbackScenes[] = {2, 3, 4, 5, 6, 7, 8};

// The element at a fresh random number modulo the size; the caller has checked it is not empty.
int randomElement(const std::vector<int>& ids) {
  return ids[engine::Random::next() % static_cast<uint32_t>(ids.size())];
}

void removeId(std::vector<int>& ids, int id) { ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end()); }

bool contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Ascending order lets back() mean the highest scene id, and dropping duplicates keeps the random
// picks even.
std::vector<int> sorted(std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

}  // namespace

MissionGenerater* MissionGenerater::getInstance() {
  static MissionGenerater* instance = new MissionGenerater();  // lives as long as the process
  return instance;
}

MissionSources MissionGenerater::defaultSources() {
  MissionSources s;
  s.pearls = [] { return User::sharedUser()->getPearl(); };
  s.unlockedScenes = [] { return User::sharedUser()->getUnlockSceneIds(); };
  s.lockedScenes = [] { return User::sharedUser()->getLockSceneIds(); };
  s.scenePrices = [] {
    std::map<int, int> out;
    for (const auto& kv : Lock_Reader::getInstance()->sceneInfos) out[kv.first] = kv.second.pearl;
    return out;
  };
  s.sceneFish = [](int sceneId) {
    // A reader of its own: the game's shared one holds the table of the scene being played.
    FishReader reader;
    std::vector<MissionSources::Kind> kinds;
    // Scene ids count from 0 and the reader's tables from 1, so scene 0 reads table 1. A table
    // that cannot be read gives no kinds, which makes the scene unusable for missions.
    if (sceneId < 0 || !reader.Init(sceneId + 1)) return kinds;
    // atoi takes the leading number of the prefix and gives 0 when there is none.
    for (const FishInfo& f : reader.smallPool)
      kinds.push_back({f.id, f.lifeGoldValue, std::atoi(f.framePrefix.c_str())});
    return kinds;
  };
  return s;
}

namespace {
const MissionSources* gSources = nullptr;
}  // namespace

const MissionSources& MissionGenerater::sources() {
  // Built once, but the functions in it ask the game anew at each call, so pearls and scenes are
  // current.
  static const MissionSources gameParts = defaultSources();
  return gSources ? *gSources : gameParts;
}

void MissionGenerater::setSources(const MissionSources* sources) { gSources = sources; }

void MissionGenerater::install() {
  Game_Config::setDailyMissionRefresh([] { refreshDailyMissions(); });
}

void MissionGenerater::refreshDailyMissions() {
  User* user = User::sharedUser();
  MissionGenerater* g = getInstance();
  // With an empty map the day check is skipped; generateMission stores the date itself.
  if (user->missionMap.empty() || g->isANewDay()) user->missionMap = g->generateMission();
}

// tm_mon counts from 0, hence the + 1: 5 March gives "03_05".
std::string MissionGenerater::dayMark(int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  char b[16];
  std::snprintf(b, sizeof b, "%02d_%02d", local.tm_mon + 1, local.tm_mday);
  return b;
}

// Not a plain question: a true answer stores today, so the next call on the same day returns
// false. A caller that gets true has to renew the missions then.
bool MissionGenerater::isANewDay() {
  User* user = User::sharedUser();
  const std::string today = dayMark(engine::Clock::current().unixSeconds());
  if (!user->missionDate.empty() && user->missionDate == today) return false;
  user->missionDate = today;
  return true;
}

std::string MissionGenerater::getMissionJsonStr() { return MissionEntity::mapToJson(User::sharedUser()->missionMap); }

std::map<int, MissionEntity> MissionGenerater::parseMIssionJsonStr(const std::string& text) {
  return MissionEntity::mapFromJson(text);
}

// ---- making the missions ----------------------------------------------------------------

const MissionGenerater::Kinds& MissionGenerater::fishOf(int sceneId) {
  // Each scene's table is fetched once per generation, even when it has no fish. The reference
  // points into the map and holds until generateMission clears the cache.
  auto it = fishCache_.find(sceneId);
  if (it == fishCache_.end()) it = fishCache_.emplace(sceneId, sources().sceneFish(sceneId)).first;
  return it->second;
}

// Both bounds are exclusive: 5 and 50 admit values 6 to 49. The test for a positive value keeps
// the divisions by it valid, and it must match the one in pickFish.
bool MissionGenerater::hasKind(int sceneId, int low, int high) {
  for (const auto& k : fishOf(sceneId))
    if (k.value > low && k.value < high && k.value > 0) return true;
  return false;
}

bool MissionGenerater::hasPrice(int sceneId) const { return prices_.count(sceneId) != 0; }

int MissionGenerater::priceOf(int sceneId) const {
  auto it = prices_.find(sceneId);
  if (it == prices_.end()) return 0;
  return std::max(0, std::min(it->second, kMaxPrice));
}

// Keeps the order of ids, so a sorted list stays sorted.
std::vector<int> MissionGenerater::usable(const std::vector<int>& ids, int low, int high, bool needPrice) {
  std::vector<int> out;
  for (int id : ids)
    if ((!needPrice || hasPrice(id)) && hasKind(id, low, high)) out.push_back(id);
  return out;
}

// Picks evenly among the fitting kinds and resets progress and the paid flag. The fish's value
// goes back through the last parameter for the caller's count; on false, neither m nor value is
// touched.
bool MissionGenerater::pickFish(MissionEntity& m, int sceneId, int low, int high, int& value) {
  std::vector<MissionSources::Kind> fit;
  for (const auto& k : fishOf(sceneId))
    if (k.value > low && k.value < high && k.value > 0) fit.push_back(k);
  if (fit.empty()) return false;
  const MissionSources::Kind& k = fit[MathUtils::randomInt(0, static_cast<int>(fit.size()) - 1)];
  m.stageId = sceneId;
  m.fishType = k.id;
  m.fishPreIndex = k.picture;
  m.missionProgress = 0;
  m.hasGetGold = 0;
  value = k.value;
  return true;
}

std::map<int, MissionEntity> MissionGenerater::generateMission() {
  const MissionSources& src = sources();
  fishCache_.clear();
  prices_ = src.scenePrices();
  unlockList = sorted(src.unlockedScenes());
  // Scene 0 belongs to mission 0, so the other missions do not draw it from this list.
  removeId(unlockList, 0);
  lockList = sorted(src.lockedScenes());
  fallbackList.assign(std::begin(kFallbackScenes), std::end(kFallbackScenes));
  pearlList.clear();
  mission1StageId = -1;

  std::map<int, MissionEntity> out;
  MissionEntity m;
  if (makeMission0(m)) out[0] = m;
  m = MissionEntity();
  if (makeMission1(m)) {
    // makeMission1 may have fallen back to makeMission2, which writes type 2; the slot decides the
    // type.
    m.missionType = 1;
    mission1StageId = m.stageId;
    removeId(unlockList, m.stageId);
    removeId(lockList, m.stageId);
    removeId(fallbackList, m.stageId);
    out[1] = m;
  }
  m = MissionEntity();
  if (makeMission2(m)) out[2] = m;
  // Stores today's mark, so the next refresh does not replace these missions.
  isANewDay();
  return out;
}

bool MissionGenerater::makeMission0(MissionEntity& m) {
  int v = 0;
  if (!pickFish(m, 0, 0, 10, v)) return false;
  m.missionType = 0;
  // Whole division: value 3 asks for 33 fish, value 9 for 11.
  m.fishCount = 100 / v;
  m.rewardGold = MathUtils::randomInt(400, 600);
  m.isLocked = 0;
  return true;
}

bool MissionGenerater::makeMission1(MissionEntity& m) {
  const std::vector<int> fit = usable(unlockList, 0, 20, false);
  const int s = fit.empty() ? 0 : randomElement(fit);
  // No open scene besides 0 has a fish worth 1 to 19, so the scene rule of mission 2 is used.
  if (s <= 0) return makeMission2(m);  // the caller makes it type 1
  int v = 0;
  // The bounds have to equal those given to usable above; otherwise v could stay 0 and the
  // division below would fail.
  pickFish(m, s, 0, 20, v);  // s came from the usable list, so a kind is there
  m.missionType = 1;
  m.fishCount = 150 / v;
  m.rewardGold = MathUtils::randomInt(800, 1500);
  m.isLocked = 0;
  return true;
}

bool MissionGenerater::makeMission2(MissionEntity& m) {
  int s = 0, locked = 0;
  if (!chooseMission2Scene(s, locked)) return false;
  int v = 0;
  if (!pickFish(m, s, 5, 50, v)) return false;
  const int u = priceOf(s);
  m.missionType = 2;
  // A fish worth 10 is asked for 15 to 20 times, one worth 49 for 3 or 4 times.
  m.fishCount = MathUtils::randomInt(150 / v, 200 / v);
  // The reward follows the scene's price: 100 pearls give 300 to 500 gold.
  m.rewardGold = MathUtils::randomInt(3 * u, 5 * u);
  m.isLocked = locked;
  return true;
}

// Pearls select the rule. From kRichPearls up, the highest usable locked scene wins, then the
// highest open one. From kPearlListPearls up, a scene with a price in reach is drawn, locked ones
// first. Below that, or when the lists run dry, the fallback decides.
bool MissionGenerater::chooseMission2Scene(int& s, int& locked) {
  const long long p = sources().pearls();
  const int mission1Scene = mission1StageId >= 0 ? mission1StageId : 0;
  const std::vector<int> locks = usable(lockList, 5, 50, true);
  const std::vector<int> unlocks = usable(unlockList, 5, 50, true);
  if (p >= kRichPearls) {
    if (!locks.empty()) {
      s = locks.back();
      locked = 1;
      return true;
    }
    if (!unlocks.empty()) {
      s = unlocks.back();
      locked = 0;
      return true;
    }
    return chooseFromFallback(s, locked);
  }
  if (p >= kPearlListPearls) {
    pearlList.clear();
    for (const auto& kv : prices_) {
      const long long x = kv.second;
      // Multiplying avoids rounding: with 1000 pearls, prices from 200 to 500 pass.
      if (5 * x >= p && 2 * x <= p) pearlList.push_back(kv.first);  // 0.2 p <= x <= 0.5 p
    }
    // The list was built from all prices, which still include mission 1's scene.
    removeId(pearlList, mission1Scene);
    const std::vector<int> pearls = usable(pearlList, 5, 50, true);
    if (pearls.empty()) {
      if (unlocks.empty()) return chooseFromFallback(s, locked);
      s = randomElement(unlocks);
      locked = 0;
      return true;
    }
    if (lockList.empty()) {
      s = randomElement(pearls);
      locked = 0;
      return true;
    }
    std::vector<int> both;
    for (int id : pearls)
      if (contains(lockList, id) && id != mission1Scene) both.push_back(id);
    if (!both.empty()) {
      s = randomElement(both);
      locked = 1;
    } else {
      s = randomElement(pearls);
      locked = 0;
    }
    return true;
  }
  return chooseFromFallback(s, locked);
}

// The rule for few pearls, and where every richer rule ends when its lists have nothing usable.
bool MissionGenerater::chooseFromFallback(int& s, int& locked) {
  const std::vector<int> fallback = usable(fallbackList, 5, 50, true);
  if (fallback.empty()) return false;
  // With no open scene left in the list, the pick counts as locked without a look at lockList.
  if (unlockList.empty()) {
    s = randomElement(fallback);
    locked = 1;
    return true;
  }
  std::vector<int> both;
  for (int id : fallback)
    if (contains(lockList, id)) both.push_back(id);
  if (!both.empty()) {
    s = randomElement(both);
    locked = 1;
  } else {
    // None of the usable scenes is locked, so the pick is given as open.
    s = randomElement(fallback);
    locked = 0;
  }
  return true;
}
