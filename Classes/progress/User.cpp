#include "progress/User.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "bridge/PlatformSupport.h"
#include "data/CfgReader.h"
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
#include "progress/SaveStore.h"
#include "progress/SaveWriter.h"

namespace {

// Task fish types 0..22 and the pool that pays them (-1: none).
const int kTaskTypePool[23] = {2,  0,  1,  0, 0, 2,  -1, -1, -1, -1, 0, -1,
                               -1, -1, 0,  0, 0, 0,  0,  -1, 0,  0,  0};
// Shares of spent gold that feed the three task pools. With the 0.95 taken from the warehouse in
// reduceGold() they add up to the whole amount.
const float kShotPoolShare[3] = {0.02f, 0.02f, 0.01f};

// These serve twice: as the values of a new record and as the defaults for keys a save file lacks.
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
  // The lowest bit is forced on, so the key cannot be 0 and the XOR in mask() changes every value.
  return k | 1;
}

// `n` must stay within 1 to 63, since a shift by 64 is undefined.
inline uint64_t rotl64(uint64_t x, int n) { return (x << n) | (x >> (64 - n)); }
inline uint64_t rotr64(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

std::atomic<SaveLanding> g_landing{SaveLanding::PlayTime};

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Deadlines are measured on a steady clock, so changing the device's time does not move them; a
// hook can supply another clock.
double realNow() { return User::hooks().realSeconds ? User::hooks().realSeconds() : steadySeconds(); }

}  // namespace

// The newest save handed to the writer and when the oldest one not yet on disk was handed
// over: a newer save does not move the deadline of one the writer has not finished.
struct PendingLanding {
  // Ticket 0 means nothing has been handed over yet; landed(0) is true, so the first save starts
  // its own deadline.
  uint64_t ticket = 0;
  double since = 0;
};

namespace {

// `after` seconds of play from now, the save must be on disk. The writer takes milliseconds,
// so at 25 frames a second this never waits; it waits when frames run far faster than time
// (play-time landing) or the writer is slow in real time.
void checkLanding(engine::Scheduler* scheduler, User* user, std::shared_ptr<PendingLanding> landing, double after,
                  const char* key) {
  scheduler->schedule(
      [=](float) {
        SaveWriter& writer = SaveWriter::instance();
        if (writer.landed(landing->ticket)) return;
        double waited = realNow() - landing->since;
        if (g_landing == SaveLanding::PlayTime || waited >= User::kSaveLandsWithin) {
          writer.waitFor(landing->ticket);
          return;
        }
        // Play ran ahead of time: look again when the second of real time may be over.
        checkLanding(scheduler, user, landing, User::kSaveLandsWithin - waited, key);
      },
      user, key, float(after), 0, 0, false);
}

// Hands a save to the writer and makes sure it lands within a second (the same landing rule
// for the 3-second save and the saves of purchases, each with its own deadline).
void handOver(engine::Scheduler* scheduler, User* user, const std::shared_ptr<PendingLanding>& landing,
              const char* key) {
  uint64_t ticket = user->saveInBackground();
  if (!ticket) return;
  double now = realNow();
  if (SaveWriter::instance().landed(landing->ticket)) landing->since = now;
  landing->ticket = ticket;
  double after = User::kSaveLandsWithin;
  if (g_landing == SaveLanding::RealTime) after = std::max(0.0, after - (now - landing->since));
  checkLanding(scheduler, user, landing, after, key);
}

UserHooks makeDefaultHooks() {
  UserHooks h;
  h.deviceId = [] { return PlatformSupport::getUniId(); };
  h.lostDeviceIdFile = [] { return PlatformSupport::getLostDeviceIdFile(); };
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
  h.realSeconds = steadySeconds;
  h.periodicSave = [](User* user, bool start) {
    if (start) {
      engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
      auto landing = std::make_shared<PendingLanding>();
      scheduler->schedule(
          [user, scheduler, landing](float) { handOver(scheduler, user, landing, "saveLanded"); },
          user, "saveFileToDisk", User::kSaveInterval, engine::kRepeatForever, 0.0f, false);
    } else if (engine::Director* d = engine::Director::peekInstance()) {
      d->getScheduler()->unscheduleAllForTarget(user);
    }
  };
  return h;
}

}  // namespace

void User::setSaveLanding(SaveLanding landing) {
  g_landing = landing;
  // Real-time landing lets the writer gather the save points of a quarter second of real time
  // into one write: well inside the second, and a player's saves come 3 s apart anyway.
  SaveWriter::instance().setGap(landing == SaveLanding::RealTime ? kRealTimeWriteGap : 0.0);
}
SaveLanding User::saveLanding() { return g_landing; }

namespace {
const UserHooks* gHooks = nullptr;
}  // namespace

UserHooks User::defaultHooks() { return makeDefaultHooks(); }

const UserHooks& User::hooks() {
  static const UserHooks gameParts = makeDefaultHooks();
  return gHooks ? *gHooks : gameParts;
}

void User::setHooks(const UserHooks* hooks) { gHooks = hooks; }

long long User::nowSeconds() { return static_cast<long long>(engine::Clock::current().unixSeconds()); }

namespace {
User* gMadeUser = nullptr;
}  // namespace

User* User::sharedUser() {
  // Static storage: built on first use, destroyed at exit (stopping its periodic save).
  static User* instance = [] {
    // Nothing called while loading may ask for sharedUser(): entering this initialiser again
    // before it ends is undefined. gMadeUser is set last, so existingUser() gives null until the
    // record is loaded.
    static User user;
    user.loadFileFromDisk();
    if (hooks().periodicSave) hooks().periodicSave(&user, true);
    gMadeUser = &user;
    return &user;
  }();
  return instance;
}

User* User::existingUser() { return gMadeUser; }

// The key has to exist before the reset, which masks the starting balances with it.
User::User() : maskKey_(freshMaskKey()) { resetToStartValues(); }

User::~User() {
  if (gMadeUser == this) gMadeUser = nullptr;
  if (hooks().periodicSave) hooks().periodicSave(this, false);
  if (atOnceLanding_)
    if (engine::Director* d = engine::Director::peekInstance()) d->getScheduler()->unschedule("atOnceLanded", this);
  SaveWriter::flushIfRunning();  // a save at quit is on disk before the process ends
}

// Resets the player's values but not the knowledge about the files on disk, such as diskSaveGood_
// and damagedInPlace_. minCannonLevel_, currentCannonLevel_, fireCount_ and dailyRewardChecked are
// not saved, so a fresh session begins with the values given here.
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
  // A negative entry is open for good, 0 is locked, and a positive one is the time of unlocking in
  // Unix seconds, as isSceneLocked() reads them.
  sceneMap[0] = -1;
  for (int i = 1; i < kSceneCount; ++i) sceneMap[i] = 0;
}

void User::defaultCannonMap() {
  cannonMap.clear();
  for (int rung : hooks().ladderRungs()) cannonMap[rung] = rung == 0 ? 1 : 0;
}

long long User::mask(long long v) const {
  // XOR first, then rotate; unmask() undoes the two in reverse order. With a key of 1, 200 becomes
  // 201 and then 201 * 2^23 = 1686110208; rotating back gives 201 and the XOR 200.
  return static_cast<long long>(rotl64(static_cast<uint64_t>(v) ^ maskKey_, 23));
}
long long User::unmask(long long m) const {
  return static_cast<long long>(rotr64(static_cast<uint64_t>(m), 23) ^ maskKey_);
}

void User::setFreeBaozouCount(int count) {
  freeBaozouCount_ = count;
  // Saved at once on the calling thread, not left to the next periodic save.
  saveFileToDisk();
}

namespace {

// Every change of a balance or a pool stays within what a save may hold, so that no sum can
// overflow and no later cast of a pool to an integer is out of range, whatever a file held.
long long boundedBalance(long long v) { return std::clamp(v, 0LL, User::kMaxBalance); }
long long boundedAdd(long long balance, long long amount) {
  return boundedBalance(boundedBalance(balance) + std::clamp(amount, -User::kMaxBalance, User::kMaxBalance));
}
long long saturatedAdd(long long balance, long long amount) {
  const long long b = std::clamp(balance, -User::kMaxBalance, User::kMaxBalance);
  return std::clamp(b + std::clamp(amount, -User::kMaxBalance, User::kMaxBalance), -User::kMaxBalance, User::kMaxBalance);
}
float boundedPool(float v) { return std::isnan(v) ? 0.f : std::clamp(v, -User::kMaxPool, User::kMaxPool); }

}  // namespace

void User::setPersonalGoldWarehouseGlobal(float v) { personalGoldWarehouseGlobal_ = boundedPool(v); }

void User::addGold(long long amount, bool uncounted) {
  if (uncounted) {
    gold_ = mask(boundedAdd(getGold(), amount));
    return;
  }
  if (amount < 0 || amount > kMaxGoldCredit) return;
  gold_ = mask(boundedAdd(getGold(), amount));
  setPersonalGoldWarehouseGlobal(personalGoldWarehouseGlobal_ + static_cast<float>(amount));
}

void User::reduceGold(long long amount) {
  if (amount < 0 || amount > kMaxGoldSpend) return;
  gold_ = mask(boundedAdd(getGold(), -amount));  // floored at 0
  // The warehouse and pools move by the whole amount even when the balance was floored.
  setPersonalGoldWarehouseGlobal(personalGoldWarehouseGlobal_ - 0.95f * static_cast<float>(amount));
  for (int i = 0; i < 3; ++i) taskGoldPools[i] = boundedPool(taskGoldPools[i] + kShotPoolShare[i] * static_cast<float>(amount));
}

// Pearls have no floor (callers check the balance first); they only saturate.
void User::addPearl(long long amount, bool) { pearl_ = mask(saturatedAdd(getPearl(), amount)); }
void User::reducePearl(long long amount) { pearl_ = mask(saturatedAdd(getPearl(), -std::max(amount, -User::kMaxBalance))); }
void User::addExp(long long amount) { exp_ = mask(boundedAdd(getExp(), amount)); }

void User::addPersonalPearlWarehouseGlobal(float x) {
  personalPearlWarehouseGlobal_ = std::min(boundedPool(personalPearlWarehouseGlobal_ + x), kPearlWarehouseCap);
}

void User::clearPersonalPearlWarehouseGlobal() { personalPearlWarehouseGlobal_ = kStartPearlWarehouse; }

int User::poolOfTaskType(int type) {
  // Guards the table of 23 entries. The -1 for an unknown type is the same answer as for a type
  // without a pool, so the callers below need one test for both.
  if (type < 0 || type > 22) return -1;
  return kTaskTypePool[type];
}

float User::getTaskGoldByTaskType(int type) const {
  int p = poolOfTaskType(type);
  // A type without a pool reads as 0, and adding to it or taking from it does nothing.
  return p < 0 ? 0.0f : taskGoldPools[p];
}

void User::addTaskGoldByTaskType(int type, float x) {
  int p = poolOfTaskType(type);
  if (p >= 0) taskGoldPools[p] = boundedPool(taskGoldPools[p] + x);
}

void User::reduceTaskGoldByTaskType(int type, float x) {
  int p = poolOfTaskType(type);
  if (p >= 0) taskGoldPools[p] = boundedPool(taskGoldPools[p] - x);
}

void User::addTaskGoldByIndex(int index, float x) {
  if (index >= 0 && index < 3) taskGoldPools[index] = boundedPool(taskGoldPools[index] + x);
}

void User::updateMisionPro(int missionType, bool counting) {
  auto it = missionMap.find(missionType);
  if (it == missionMap.end()) return;
  MissionEntity& m = it->second;
  // When counting, a mission with a fishCount of 3 is finished by the third call; otherwise a
  // single call finishes it whatever its progress. A type without a mission is ignored.
  if (counting) {
    ++m.missionProgress;
    if (m.missionProgress >= m.fishCount) m.hasGetGold = 1;
  } else {
    m.hasGetGold = 1;
  }
}

void User::updateMissonSceneLockState(int sceneId, int locked) {
  // Missions are keyed by type, not by scene, and several may share a scene, so the whole map is
  // walked.
  for (auto& kv : missionMap)
    if (kv.second.stageId == sceneId) kv.second.isLocked = locked;
}

int User::getUnFinishMissionCount() const {
  int done = 0;
  for (const auto& kv : missionMap)
    if (kv.second.hasGetGold != 0) ++done;
  // Counts against a fixed set of three: one finished mission gives 2, and an empty map gives 3.
  return 3 - done;
}

std::vector<int> User::getMissionSceneIds() const {
  // The ids follow the order of mission types, and a scene shared by two unfinished missions
  // appears twice.
  std::vector<int> ids;
  for (const auto& kv : missionMap)
    if (kv.second.hasGetGold == 0) ids.push_back(kv.second.stageId);
  return ids;
}

// Works out the lock from the stamp and the time, so a timed scene closes again without anyone
// writing to the map. With a stamp of 1000 and a relock time of 600 it is open through 1599 and
// locked from 1600.
bool User::isSceneLocked(int sceneId, long long now) const {
  auto it = sceneMap.find(sceneId);
  // A scene missing from the map counts as locked.
  int s = it == sceneMap.end() ? 0 : it->second;
  if (s < 0) return false;
  if (s == 0) return true;
  int relock = 0;
  if (!hooks().sceneRelock(sceneId, relock)) return true;
  if (relock <= 0) return false;
  // Added as long long, since a stamp near the top of int plus the relock time would overflow int.
  return !(now < static_cast<long long>(s) + relock);
}

std::vector<int> User::getLockSceneIds() const {
  long long now = nowSeconds();
  std::vector<int> ids;
  for (const auto& kv : sceneMap)
    if (isSceneLocked(kv.first, now)) ids.push_back(kv.first);
  return ids;
}

std::vector<int> User::getUnlockSceneIds() const {
  long long now = nowSeconds();
  std::vector<int> ids;
  for (const auto& kv : sceneMap)
    if (!isSceneLocked(kv.first, now)) ids.push_back(kv.first);
  return ids;
}

std::string User::saveFilePath() {
  return engine::FileUtils::getInstance()->getWritablePath() + SaveFormat::kFileName;
}

const char* const User::kRefusedMessage = "存档不合法!";
const char* const User::kLostDeviceIdMessage =
    "本机的设备标识文件 %s 丢失或损坏,旧存档无法确认是本机的,游戏从头开始。旧存档没有删除,已另存为 %s,在文件夹 %s 中;"
    "退出游戏后把原来的 device_id 文件放回该文件夹,再把这个存档改回 cundang.plist,即可找回进度。";
const char* const User::kRestoredMessage = "存档已损坏,已恢复最近一次的备份。";
const char* const User::kDamagedMessage = "存档已损坏,原文件已另存为 %s。";
const char* const User::kWriteFailedMessage = "无法保存进度到 %s (%s)。游戏继续,稍后会再试。";

namespace {

std::string formatted(const char* pattern, const std::string& a, const std::string& b = "",
                      const std::string& c = "") {
  std::string out;
  const char* p = pattern;
  int arg = 0;
  for (; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      const int at = arg++;
      out += at == 0 ? a : at == 1 ? b : c;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string fileName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Writes the record before returning, on the calling thread, and tells whether it reached the
// disk. The order matters: wait for the writer, keep a damaged original, then write.
bool User::saveFileToDisk() {
  SaveWriter::flushIfRunning();  // an older save still being written must not land after this one
  SaveStore store(engine::FileUtils::getInstance()->getWritablePath());
  std::string why;
  bool ok = true;
  if (!damagedInPlace_.empty()) {
    // The damaged file still sits where the save goes: keep it before writing over it.
    if (store.moveAside(damagedInPlace_).empty()) {
      // Without a kept copy nothing is written, so the damaged original is not lost.
      // damagedInPlace_ stays set and the next save tries again.
      ok = false;
      why = "the damaged save cannot be kept aside";
    } else {
      damagedInPlace_.clear();
    }
  }
  // The writer goes through a temporary file renamed over the old one, so a crash in the
  // middle leaves the previous save whole; the previous save also stays as the backup.
  if (ok) ok = store.write(engine::writePlistToString(engine::Value(buildSaveDictionary())),
                           diskSaveGood_, &why);
  return noteSaveResult(ok, why, store.folder());
}

bool User::noteSaveResult(bool ok, const std::string& why, const std::string& folder) {
  if (ok) {
    diskSaveGood_ = true;
    writeFailureShown_ = false;  // a later failure is news again
    return true;
  }
  std::fprintf(stderr, "[save] cannot write %s: %s\n", SaveStore(folder).primaryPath().c_str(), why.c_str());
  if (!writeFailureShown_) {
    writeFailureShown_ = true;
    engine::MessageBox::show(formatted(kWriteFailedMessage, folder, why), "");
  }
  return false;
}

uint64_t User::saveInBackground() {
  // A damaged file still in the save's place is kept aside first, on this thread.
  if (!damagedInPlace_.empty()) {
    // The direct save both moves the file and writes the record, and reports its own result, so no
    // ticket is needed.
    saveFileToDisk();
    return 0;
  }
  std::string folder = SaveStore(engine::FileUtils::getInstance()->getWritablePath()).folder();
  // The result may arrive after this user is destroyed; the weak pointer lets the callback find
  // out without touching the object.
  std::weak_ptr<char> alive = alive_;
  // Only the copy is made here; sealing and serialising are the writer's.
  auto values = std::make_shared<const SaveValues>(saveValues());
  // The lambda holds the values through a shared pointer and does not capture the user, so the
  // game can go on changing the record while the writer seals the copy.
  return SaveWriter::instance().submit(
      folder, [values] { return engine::writePlistToString(engine::Value(sealSaveValues(*values))); },
      diskSaveGood_, [this, alive, folder](const SaveWriter::Result& r) {
        // Runs on the writer thread. Without a director there is no main thread queue to post to,
        // and the result is dropped.
        engine::Director* d = engine::Director::peekInstance();
        if (!d) return;
        // Whether the user still exists is asked inside the posted function, on the main thread,
        // not here, where the answer could be out of date by the time it is used.
        d->postToMainThread([this, alive, folder, r] {
          if (!alive.expired()) noteSaveResult(r.ok, r.why, folder);
        });
      });
}

void User::saveAtOnce() {
  engine::Director* d = engine::Director::peekInstance();
  if (!d) {
    saveFileToDisk();  // no frames to keep going: the disk is waited for here
    return;
  }
  if (!atOnceLanding_) atOnceLanding_ = std::make_shared<PendingLanding>();
  handOver(d->getScheduler(), this, atOnceLanding_, "atOnceLanded");
}

User::SaveValues User::saveValues() const {
  SaveValues v;
  // The device id is asked for here, on the calling thread, so the writer does not have to call
  // the hook.
  v.identity = hooks().deviceId() + SaveFormat::kIdentitySuffix;
  v.gold = getGold();
  v.exp = getExp();
  v.pearl = getPearl();
  v.goldWarehouse = personalGoldWarehouseGlobal_;
  v.pearlWarehouse = personalPearlWarehouseGlobal_;
  for (int i = 0; i < 3; ++i) v.pools[i] = taskGoldPools[i];
  v.level = level_;
  v.maxCannonLevel = maxCannonLevel_;
  v.freeBaozouCount = freeBaozouCount_;
  v.missions = missionMap;
  v.missionDate = missionDate;
  v.scenes.assign(sceneMap.begin(), sceneMap.end());
  v.cannons.assign(cannonMap.begin(), cannonMap.end());
  return v;
}

// Reads nothing but `v`, which lets it run on the writer thread. Keys and number types must match
// applySaveDictionary(): it checks the size of each unsealed number, so a value sealed as a 4-byte
// int where it expects long long would be counted as failed and read as 0.
engine::ValueMap User::sealSaveValues(const SaveValues& v) {
  using engine::Value;
  using engine::ValueMap;
  ValueMap dict;
  // parseSaveText() compares this with the identity of the running device and refuses the whole
  // file when they differ.
  dict["exe32"] = Value(EncryptBuf::Encrypt(v.identity));
  dict["gold"] = Value(EncryptBuf::EncryptNumber<long long>(v.gold));
  dict["exp"] = Value(EncryptBuf::EncryptNumber<long long>(v.exp));
  dict["pearl"] = Value(EncryptBuf::EncryptNumber<long long>(v.pearl));
  dict["personalGoldWarehouseGlobal"] = Value(EncryptBuf::EncryptNumber(v.goldWarehouse));
  dict["personalPearlWarehouseGlobal"] = Value(EncryptBuf::EncryptNumber(v.pearlWarehouse));
  dict["level"] = Value(EncryptBuf::EncryptNumber(v.level));
  dict["maxcannonlevel"] = Value(EncryptBuf::EncryptNumber(v.maxCannonLevel));
  dict["taskGoldPool0"] = Value(EncryptBuf::EncryptNumber(v.pools[0]));
  dict["taskGoldPool1"] = Value(EncryptBuf::EncryptNumber(v.pools[1]));
  dict["taskGoldPool2"] = Value(EncryptBuf::EncryptNumber(v.pools[2]));
  dict["freebaozoucount"] = Value(EncryptBuf::EncryptNumber(v.freeBaozouCount));
  dict["mission"] = Value(EncryptBuf::Encrypt(MissionEntity::mapToJson(v.missions)));
  dict["mission_date"] = Value(EncryptBuf::Encrypt(v.missionDate));
  ValueMap scenes;
  // The scene id stays readable as a decimal key; just its value is sealed. readMap() turns the
  // key back into a number.
  for (const auto& kv : v.scenes) scenes[std::to_string(kv.first)] = Value(EncryptBuf::EncryptNumber(kv.second));
  dict["sceneMapDic"] = Value(std::move(scenes));
  ValueMap cannons;
  for (const auto& kv : v.cannons) cannons[std::to_string(kv.first)] = Value(EncryptBuf::EncryptNumber(kv.second));
  dict["cannonMapDic"] = Value(std::move(cannons));
  return dict;
}

namespace {

// Readable says no more than that the file parsed and its identity matched. Single values can
// still fail, which applySaveDictionary() counts.
enum class SaveRead { Missing, Unreadable, Refused, Readable };

struct ParsedSave {
  SaveRead status = SaveRead::Missing;
  engine::ValueMap dict;
};

ParsedSave parseSaveText(const std::string& text, const std::string& identity) {
  ParsedSave out;
  engine::Value root = engine::readPlistValueFromString(text);
  if (root.getType() != engine::Value::Type::MAP) {
    out.status = SaveRead::Unreadable;
    return out;
  }
  out.dict = root.asValueMap();
  const engine::Value& sealed = engine::valueAt(out.dict, "exe32");
  // The type is tested first, so a file without the key, or with something other than text there,
  // is refused without trying to unseal it.
  bool same = sealed.getType() == engine::Value::Type::STRING &&
              EncryptBuf::Decrypt(sealed.asString()) == identity;
  out.status = same ? SaveRead::Readable : SaveRead::Refused;
  return out;
}

ParsedSave parseSave(const std::string& path, const std::string& identity) {
  auto* fu = engine::FileUtils::getInstance();
  // An empty path, as a failed search may give, counts as a missing file.
  if (path.empty() || !fu->isFileExist(path)) return ParsedSave();
  return parseSaveText(fu->getStringFromFile(path), identity);
}

}  // namespace

bool User::loadFileFromDisk() {
  SaveWriter::flushIfRunning();  // read what was last handed to the writer, whole
  auto* fu = engine::FileUtils::getInstance();
  SaveStore store(fu->getWritablePath());
  const std::string identity = hooks().deviceId() + SaveFormat::kIdentitySuffix;
  const std::map<int, MissionEntity> missionsBefore = missionMap;
  const std::string dateBefore = missionDate;
  auto take = [&](const engine::ValueMap& m) {
    missionMap = missionsBefore;  // a key the file lacks leaves these as they were
    missionDate = dateBefore;
    return applySaveDictionary(m);
  };

  std::string primary = store.primaryPath();
  const bool ours = fu->isFileExist(primary) || fu->isFileExist(store.backupPath());
  if (!ours) {
    // The bare name through the search paths is only a fallback for a save found nowhere
    // else; a copy there is not ours to move, so it is read as it is.
    std::string elsewhere = fu->fullPathForFilename(SaveFormat::kFileName);
    if (elsewhere == primary) return false;
    ParsedSave p = parseSave(elsewhere, identity);
    if (p.status == SaveRead::Refused) engine::MessageBox::show(kRefusedMessage, "");
    if (p.status != SaveRead::Readable) return false;
    take(p.dict);
    return true;
  }

  ParsedSave first = parseSave(primary, identity);
  int firstFailures = first.status == SaveRead::Readable ? take(first.dict) : 0;
  if (first.status == SaveRead::Readable && firstFailures == 0) {
    diskSaveGood_ = true;
    return true;
  }
  std::string keptAs;
  if (first.status != SaveRead::Missing) {
    keptAs = store.moveAside(primary);
    if (keptAs.empty()) damagedInPlace_ = primary;
    std::fprintf(stderr, "[save] %s cannot be read whole; kept as %s\n", primary.c_str(),
                 keptAs.empty() ? "(could not be moved)" : keptAs.c_str());
  }

  // The last good save, then what could be read of the damaged ones.
  ParsedSave backup = parseSave(store.backupPath(), identity);
  int backupFailures = backup.status == SaveRead::Readable ? take(backup.dict) : 0;
  if (backup.status == SaveRead::Readable && backupFailures == 0) {
    engine::MessageBox::show(kRestoredMessage, "");
    return true;
  }
  std::string backupKeptAs;
  if (backup.status != SaveRead::Missing) backupKeptAs = store.moveAside(store.backupPath());

  bool taken = false;
  if (first.status == SaveRead::Readable) {
    take(first.dict);
    taken = true;
  } else if (backup.status == SaveRead::Readable) {
    take(backup.dict);
    taken = true;
  }  // else nothing was taken: the record keeps its start values
  const std::string lostId = hooks().lostDeviceIdFile ? hooks().lostDeviceIdFile() : std::string();
  const std::string oldSave = first.status == SaveRead::Refused ? keptAs : backupKeptAs;
  const bool refused = first.status == SaveRead::Refused || (first.status == SaveRead::Missing && backup.status == SaveRead::Refused);
  if (refused && !taken && !lostId.empty() && !oldSave.empty())
    engine::MessageBox::show(formatted(kLostDeviceIdMessage, lostId, fileName(oldSave), store.folder()), "");
  else if (first.status == SaveRead::Refused && !taken)
    engine::MessageBox::show(kRefusedMessage, "");
  else if (first.status != SaveRead::Missing)
    engine::MessageBox::show(formatted(kDamagedMessage, keptAs.empty() ? fileName(primary) : fileName(keptAs)), "");
  return taken;
}

// Takes a record from text and leaves the files on disk alone. Unreadable and Refused leave the
// record untouched; Damaged means it was applied with failed values in it.
User::SaveText User::readSaveText(const std::string& text) {
  ParsedSave p = parseSaveText(text, hooks().deviceId() + SaveFormat::kIdentitySuffix);
  if (p.status == SaveRead::Unreadable) return SaveText::Unreadable;
  if (p.status == SaveRead::Refused) return SaveText::Refused;
  return applySaveDictionary(p.dict) == 0 ? SaveText::Whole : SaveText::Damaged;
}

int User::applySaveDictionary(const engine::ValueMap& m) {
  int failures = 0;
  auto number = [&](const char* key, auto def) {
    using T = decltype(def);
    const engine::Value& v = engine::valueAt(m, key);
    if (v.isNull()) return def;
    std::string plain = EncryptBuf::Decrypt(v.asString());
    T out{};
    if (plain.size() != sizeof(T)) {
      ++failures;
      return out;  // a failed value reads 0, not its default
    }
    EncryptBuf::Decrypt<T>(v.asString(), out);
    return out;
  };
  // Strings: the failure marker, or a text that does not unseal at all.
  auto text = [&](const char* key, std::string& out) {
    const engine::Value& v = engine::valueAt(m, key);
    if (v.isNull()) return false;
    std::string sealed = v.asString();
    out = EncryptBuf::Decrypt(sealed);
    if (out == SaveFormat::kCheckFailureMarker || (out.empty() && !sealed.empty())) {
      ++failures;
      out = SaveFormat::kCheckFailureMarker;
    }
    return true;
  };
  // A map's keys are numbers in decimal; any other key is a failed entry.
  auto readMap = [&](const engine::Value& dict, std::map<int, int>& into) {
    into.clear();
    if (dict.getType() != engine::Value::Type::MAP) ++failures;
    for (const auto& kv : dict.asValueMap()) {
      char* end = nullptr;
      errno = 0;
      long key = std::strtol(kv.first.c_str(), &end, 10);
      if (kv.first.empty() || *end != '\0' || errno != 0 || key < INT_MIN || key > INT_MAX) {
        ++failures;
        continue;
      }
      std::string plain = EncryptBuf::Decrypt(kv.second.asString());
      int v = 0;
      if (plain.size() == sizeof(int)) EncryptBuf::Decrypt<int>(kv.second.asString(), v);
      else ++failures;
      into[static_cast<int>(key)] = v;
    }
  };

  // A balance is never below 0 in play (spending stops there), so a file's negative one is
  // taken as 0; the pearl warehouse never holds more than its cap.
  auto balance = [](long long v) { return boundedBalance(v); };
  auto pool = [](float v) { return boundedPool(v); };
  gold_ = mask(balance(number("gold", kStartGold)));
  exp_ = mask(balance(number("exp", 0LL)));
  pearl_ = mask(balance(number("pearl", kStartPearl)));
  personalGoldWarehouseGlobal_ = pool(number("personalGoldWarehouseGlobal", kStartGoldWarehouse));
  personalPearlWarehouseGlobal_ =
      std::min(pool(number("personalPearlWarehouseGlobal", kStartPearlWarehouse)), kPearlWarehouseCap);
  level_ = std::clamp(number("level", 1), 0, kMaxLevel);
  maxCannonLevel_ = std::clamp(number("maxcannonlevel", 1), 0, kCfgMaxNumber);
  taskGoldPools[0] = pool(number("taskGoldPool0", kStartPool));
  taskGoldPools[1] = pool(number("taskGoldPool1", kStartPool));
  taskGoldPools[2] = pool(number("taskGoldPool2", kStartPool));
  freeBaozouCount_ = std::clamp(number("freebaozoucount", 1), 0, kMaxFreeBaozou);

  std::string plain;
  if (text("mission_date", plain))
    missionDate = plain == SaveFormat::kCheckFailureMarker ? std::string() : plain;  // another day
  if (text("mission", plain)) missionMap = MissionEntity::mapFromJson(plain);

  const engine::Value& scenes = engine::valueAt(m, "sceneMapDic");
  if (!scenes.isNull()) readMap(scenes, sceneMap);
  else defaultSceneMap();
  const engine::Value& cannons = engine::valueAt(m, "cannonMapDic");
  if (!cannons.isNull()) readMap(cannons, cannonMap);
  else defaultCannonMap();
  return failures;
}
