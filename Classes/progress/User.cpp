#include "progress/User.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "bridge/PlatformSupport.h"
#include "data/Lock_Reader.h"
#include "data/Scene_Reader.h"
#include "engine/base/Clock.h"
#include "engine/base/Plist.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "progress/EncryptBuf.h"
#include "progress/SaveFormat.h"

namespace {

// Task fish types 0..22 and the pool that pays them (-1: none).
const int kTaskTypePool[23] = {2,  0,  1,  0, 0, 2,  -1, -1, -1, -1, 0, -1,
                               -1, -1, 0,  0, 0, 0,  0,  -1, 0,  0,  0};
const float kShotPoolShare[3] = {0.02f, 0.02f, 0.01f};

constexpr long long kStartGold = 200;
constexpr long long kStartPearl = 50;
constexpr float kStartPool = 100.0f;
constexpr float kStartGoldWarehouse = -1000.0f;
constexpr float kStartPearlWarehouse = 1.0f;
constexpr float kPearlWarehouseCap = 1000.0f;

uint64_t freshMaskKey() {
  std::random_device rd;
  uint64_t k = (uint64_t(rd()) << 32) ^ rd();
  k ^= static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return k | 1;
}

inline uint64_t rotl64(uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }
inline uint64_t rotr64(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

int parseKey(const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 10)); }

std::string sealedString(const engine::ValueMap& m, const char* key, bool& present) {
  const engine::Value& v = engine::valueAt(m, key);
  present = !v.isNull();
  return present ? v.asString() : std::string();
}

template <class T>
T readNumber(const engine::ValueMap& m, const char* key, T def) {
  bool present = false;
  std::string text = sealedString(m, key, present);
  if (!present) return def;
  T out{};
  return EncryptBuf::Decrypt<T>(text, out);
}

UserHooks makeDefaultHooks() {
  UserHooks h;
  h.deviceId = [] { return PlatformSupport::getUniId(); };
  h.ladderRungs = [] {
    std::vector<int> rungs;
    for (const auto& kv : Lock_Reader::getInstance()->cannonInfos) rungs.push_back(kv.first);
    return rungs;
  };
  h.sceneRelock = [](int sceneId, int& relock) {
    const SceneInfo* info = Scene_Reader::getInstance()->getSceneInfo(sceneId);
    relock = info ? info->lockAgain : 0;
    return info != nullptr;
  };
  h.nowSeconds = [] { return static_cast<long long>(engine::Clock::current().unixSeconds()); };
  h.messageBox = [](const std::string& msg, const std::string& title) {
    engine::MessageBox::show(msg, title);
  };
  h.periodicSave = [](User* user, bool start) {
    if (start) {
      engine::Director::getInstance()->getScheduler()->schedule(
          [user](float) { user->saveFileToDisk(); }, user, "saveFileToDisk", User::kSaveInterval,
          engine::kRepeatForever, 0.0f, false);
    } else if (engine::Director* d = engine::Director::peekInstance()) {
      d->getScheduler()->unscheduleAllForTarget(user);
    }
  };
  return h;
}

}  // namespace

UserHooks& User::hooks() {
  static UserHooks h = makeDefaultHooks();
  return h;
}

User* User::sharedUser() {
  // Static storage: built on first use, destroyed at exit (stopping its periodic save).
  static User* instance = [] {
    static User user;
    user.loadFileFromDisk();
    if (hooks().periodicSave) hooks().periodicSave(&user, true);
    return &user;
  }();
  return instance;
}

User::User() : maskKey_(freshMaskKey()) { resetToStartValues(); }

User::~User() {
  if (hooks().periodicSave) hooks().periodicSave(this, false);
}

void User::resetToStartValues() {
  gold_ = mask(kStartGold);
  exp_ = mask(0);
  pearl_ = mask(kStartPearl);
  for (float& p : taskGoldPools) p = kStartPool;
  missionMap.clear();
  personalGoldWarehouseGlobal_ = kStartGoldWarehouse;
  freeBaozouCount_ = 1;
  personalPearlWarehouseGlobal_ = kStartPearlWarehouse;
  minCannonLevel_ = 0;
  currentCannonLevel_ = 1;
  level_ = 1;
  maxCannonLevel_ = 1;
  fireCount_ = 0;
  dailyRewardChecked = false;
  defaultSceneMap();
  defaultCannonMap();
  missionDate.clear();
}

void User::defaultSceneMap() {
  sceneMap.clear();
  sceneMap[0] = -1;
  for (int i = 1; i < kSceneCount; ++i) sceneMap[i] = 0;
}

void User::defaultCannonMap() {
  cannonMap.clear();
  for (int rung : hooks().ladderRungs()) cannonMap[rung] = rung == 0 ? 1 : 0;
}

long long User::mask(long long v) const {
  return static_cast<long long>(rotl64(static_cast<uint64_t>(v) ^ maskKey_, 23));
}
long long User::unmask(long long m) const {
  return static_cast<long long>(rotr64(static_cast<uint64_t>(m), 23) ^ maskKey_);
}

void User::setFreeBaozouCount(int count) {
  freeBaozouCount_ = count;
  saveFileToDisk();
}

void User::addGold(long long amount, bool uncounted) {
  if (uncounted) {
    gold_ = mask(getGold() + amount);
    return;
  }
  if (amount < 0 || amount > kMaxGoldCredit) return;
  gold_ = mask(getGold() + amount);
  personalGoldWarehouseGlobal_ += static_cast<float>(amount);
}

void User::reduceGold(long long amount) {
  if (amount < 0 || amount > kMaxGoldSpend) return;
  long long rest = getGold() - amount;
  gold_ = mask(rest < 0 ? 0 : rest);
  // The warehouse and pools move by the whole amount even when the balance was floored.
  setPersonalGoldWarehouseGlobal(personalGoldWarehouseGlobal_ - 0.95f * static_cast<float>(amount));
  for (int i = 0; i < 3; ++i) taskGoldPools[i] += kShotPoolShare[i] * static_cast<float>(amount);
}

void User::addPearl(long long amount, bool) { pearl_ = mask(getPearl() + amount); }
void User::reducePearl(long long amount) { pearl_ = mask(getPearl() - amount); }
void User::addExp(long long amount) { exp_ = mask(getExp() + amount); }

void User::addPersonalPearlWarehouseGlobal(float x) {
  personalPearlWarehouseGlobal_ += x;
  if (personalPearlWarehouseGlobal_ > kPearlWarehouseCap)
    personalPearlWarehouseGlobal_ = kPearlWarehouseCap;
}

void User::clearPersonalPearlWarehouseGlobal() { personalPearlWarehouseGlobal_ = kStartPearlWarehouse; }

int User::poolOfTaskType(int type) {
  if (type < 0 || type > 22) return -1;
  return kTaskTypePool[type];
}

float User::getTaskGoldByTaskType(int type) const {
  int p = poolOfTaskType(type);
  return p < 0 ? 0.0f : taskGoldPools[p];
}

void User::addTaskGoldByTaskType(int type, float x) {
  int p = poolOfTaskType(type);
  if (p >= 0) taskGoldPools[p] += x;
}

void User::reduceTaskGoldByTaskType(int type, float x) {
  int p = poolOfTaskType(type);
  if (p >= 0) taskGoldPools[p] -= x;
}

void User::addTaskGoldByIndex(int index, float x) {
  if (index >= 0 && index < 3) taskGoldPools[index] += x;
}

void User::updateMisionPro(int missionType, bool counting) {
  auto it = missionMap.find(missionType);
  if (it == missionMap.end()) return;
  MissionEntity& m = it->second;
  if (counting) {
    ++m.missionProgress;
    if (m.missionProgress >= m.fishCount) m.hasGetGold = 1;
  } else {
    m.hasGetGold = 1;
  }
}

void User::updateMissonSceneLockState(int sceneId, int locked) {
  for (auto& kv : missionMap)
    if (kv.second.stageId == sceneId) kv.second.isLocked = locked;
}

int User::getUnFinishMissionCount() const {
  int done = 0;
  for (const auto& kv : missionMap)
    if (kv.second.hasGetGold != 0) ++done;
  return 3 - done;
}

std::vector<int> User::getMissionSceneIds() const {
  std::vector<int> ids;
  for (const auto& kv : missionMap)
    if (kv.second.hasGetGold == 0) ids.push_back(kv.second.stageId);
  return ids;
}

bool User::isSceneLocked(int sceneId, long long now) const {
  auto it = sceneMap.find(sceneId);
  int s = it == sceneMap.end() ? 0 : it->second;
  if (s < 0) return false;
  if (s == 0) return true;
  int relock = 0;
  if (!hooks().sceneRelock(sceneId, relock)) return true;
  if (relock <= 0) return false;
  return !(now < static_cast<long long>(s) + relock);
}

std::vector<int> User::getLockSceneIds() const {
  long long now = hooks().nowSeconds();
  std::vector<int> ids;
  for (const auto& kv : sceneMap)
    if (isSceneLocked(kv.first, now)) ids.push_back(kv.first);
  return ids;
}

std::vector<int> User::getUnlockSceneIds() const {
  long long now = hooks().nowSeconds();
  std::vector<int> ids;
  for (const auto& kv : sceneMap)
    if (!isSceneLocked(kv.first, now)) ids.push_back(kv.first);
  return ids;
}

std::string User::saveFilePath() {
  return engine::FileUtils::getInstance()->getWritablePath() + SaveFormat::kFileName;
}

void User::saveFileToDisk() {
  // The engine writer goes through a temporary file renamed over the old one, so a crash in the
  // middle leaves the previous save whole. A failure is retried by the next period.
  engine::writePlistFile(engine::Value(buildSaveDictionary()), saveFilePath());
}

engine::ValueMap User::buildSaveDictionary() const {
  using engine::Value;
  using engine::ValueMap;
  ValueMap dict;
  dict["exe32"] = Value(EncryptBuf::Encrypt(hooks().deviceId() + SaveFormat::kIdentitySuffix));
  dict["gold"] = Value(EncryptBuf::EncryptNumber<long long>(getGold()));
  dict["exp"] = Value(EncryptBuf::EncryptNumber<long long>(getExp()));
  dict["pearl"] = Value(EncryptBuf::EncryptNumber<long long>(getPearl()));
  dict["personalGoldWarehouseGlobal"] = Value(EncryptBuf::EncryptNumber(personalGoldWarehouseGlobal_));
  dict["personalPearlWarehouseGlobal"] =
      Value(EncryptBuf::EncryptNumber(personalPearlWarehouseGlobal_));
  dict["level"] = Value(EncryptBuf::EncryptNumber(level_));
  dict["maxcannonlevel"] = Value(EncryptBuf::EncryptNumber(maxCannonLevel_));
  dict["taskGoldPool0"] = Value(EncryptBuf::EncryptNumber(taskGoldPools[0]));
  dict["taskGoldPool1"] = Value(EncryptBuf::EncryptNumber(taskGoldPools[1]));
  dict["taskGoldPool2"] = Value(EncryptBuf::EncryptNumber(taskGoldPools[2]));
  dict["freebaozoucount"] = Value(EncryptBuf::EncryptNumber(freeBaozouCount_));
  dict["mission"] = Value(EncryptBuf::Encrypt(MissionEntity::mapToJson(missionMap)));
  dict["mission_date"] = Value(EncryptBuf::Encrypt(missionDate));
  ValueMap scenes;
  for (const auto& kv : sceneMap)
    scenes[std::to_string(kv.first)] = Value(EncryptBuf::EncryptNumber(kv.second));
  dict["sceneMapDic"] = Value(std::move(scenes));
  ValueMap cannons;
  for (const auto& kv : cannonMap)
    cannons[std::to_string(kv.first)] = Value(EncryptBuf::EncryptNumber(kv.second));
  dict["cannonMapDic"] = Value(std::move(cannons));
  return dict;
}

bool User::loadFileFromDisk() {
  auto* fu = engine::FileUtils::getInstance();
  // Read the file where it is written; the bare name through the search paths is the fallback
  // (it could find a stale copy elsewhere, or nothing while the writable folder is not yet a
  // search path, and the next periodic save would then overwrite the real one).
  std::string path = saveFilePath();
  if (!fu->isFileExist(path)) path = fu->fullPathForFilename(SaveFormat::kFileName);
  if (!fu->isFileExist(path)) return false;
  engine::Value root = engine::readPlistValueFromString(fu->getStringFromFile(path));
  if (root.getType() != engine::Value::Type::MAP) return false;
  const engine::ValueMap& m = root.asValueMap();

  bool present = false;
  std::string identity = EncryptBuf::Decrypt(sealedString(m, "exe32", present));
  if (identity != hooks().deviceId() + SaveFormat::kIdentitySuffix) {
    hooks().messageBox("存档不合法!", "");
    return false;
  }

  gold_ = mask(readNumber<long long>(m, "gold", kStartGold));
  exp_ = mask(readNumber<long long>(m, "exp", 0));
  pearl_ = mask(readNumber<long long>(m, "pearl", kStartPearl));
  personalGoldWarehouseGlobal_ =
      readNumber<float>(m, "personalGoldWarehouseGlobal", kStartGoldWarehouse);
  personalPearlWarehouseGlobal_ =
      readNumber<float>(m, "personalPearlWarehouseGlobal", kStartPearlWarehouse);
  level_ = readNumber<int>(m, "level", 1);
  maxCannonLevel_ = readNumber<int>(m, "maxcannonlevel", 1);
  taskGoldPools[0] = readNumber<float>(m, "taskGoldPool0", kStartPool);
  taskGoldPools[1] = readNumber<float>(m, "taskGoldPool1", kStartPool);
  taskGoldPools[2] = readNumber<float>(m, "taskGoldPool2", kStartPool);
  freeBaozouCount_ = readNumber<int>(m, "freebaozoucount", 1);

  std::string text = sealedString(m, "mission_date", present);
  if (present) {
    std::string date = EncryptBuf::Decrypt(text);
    missionDate = date == SaveFormat::kCheckFailureMarker ? std::string() : date;  // another day
  }
  text = sealedString(m, "mission", present);
  if (present) missionMap = MissionEntity::mapFromJson(EncryptBuf::Decrypt(text));

  const engine::Value& scenes = engine::valueAt(m, "sceneMapDic");
  if (!scenes.isNull()) {
    sceneMap.clear();
    for (const auto& kv : scenes.asValueMap()) {
      int stamp = 0;
      EncryptBuf::Decrypt<int>(kv.second.asString(), stamp);
      sceneMap[parseKey(kv.first)] = stamp;
    }
  } else {
    defaultSceneMap();
  }
  const engine::Value& cannons = engine::valueAt(m, "cannonMapDic");
  if (!cannons.isNull()) {
    cannonMap.clear();
    for (const auto& kv : cannons.asValueMap()) {
      int v = 0;
      EncryptBuf::Decrypt<int>(kv.second.asString(), v);
      cannonMap[parseKey(kv.first)] = v;
    }
  } else {
    defaultCannonMap();
  }
  return true;
}
