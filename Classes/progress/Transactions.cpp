#include "progress/Transactions.h"

#include <algorithm>

#include "data/BaoZouReader.h"
#include "data/Lock_Reader.h"
#include "progress/User.h"

namespace transactions {

namespace {
Result refused(Refusal why, long long need = 0) {
  Result r;
  r.refusal = why;
  r.need = need;
  return r;
}
Result paid(long long amount) {
  Result r;
  r.amount = amount;
  return r;
}
}  // namespace

unsigned lowestLockedMultiplier(const User& user) {
  unsigned lowest = kNoneLocked;
  for (const auto& kv : user.cannonMap) {
    if (kv.second != 0) continue;
    const LockCannonInfo* row = Lock_Reader::getInstance()->getCannonInfo(kv.first);
    if (row && row->beishu >= 0) lowest = std::min(lowest, static_cast<unsigned>(row->beishu));
  }
  return lowest;
}

Result unlockScene(User& user, int sceneId) {
  const std::vector<int> open = user.getUnlockSceneIds();
  if (std::find(open.begin(), open.end(), sceneId) != open.end()) return refused(Refusal::AlreadyOwned);
  const LockSceneInfo* row = Lock_Reader::getInstance()->getSceneInfo(sceneId);
  if (!row) return refused(Refusal::Unknown);
  if (user.getMaxCannonLevel() < row->minBeishu) return refused(Refusal::CannonTooLow, row->minBeishu);
  auto entry = user.sceneMap.find(sceneId);
  if (entry == user.sceneMap.end()) return refused(Refusal::Unknown);
  const long long price = std::max(row->pearl, 0);
  if (user.getPearl() < price) return refused(Refusal::NotEnoughPearls, price);
  user.reducePearl(price);
  // A stamp of 0 reads as locked: a clock at the epoch still records an unlock.
  entry->second = static_cast<int>(std::max<long long>(User::nowSeconds(), 1));
  user.updateMissonSceneLockState(sceneId, false);
  user.saveAtOnce();
  return paid(price);
}

Result unlockCannonRung(User& user, int rung) {
  auto entry = user.cannonMap.find(rung);
  if (entry == user.cannonMap.end()) return refused(Refusal::Unknown);
  if (entry->second != 0) return refused(Refusal::AlreadyOwned);
  const LockCannonInfo* row = Lock_Reader::getInstance()->getCannonInfo(rung);
  if (!row) return refused(Refusal::Unknown);
  if (user.getLevel() < row->needLevel) return refused(Refusal::LevelTooLow, row->needLevel);
  const unsigned lowest = lowestLockedMultiplier(user);
  if (lowest < static_cast<unsigned>(std::max(row->beishu, 0))) return refused(Refusal::OutOfOrder, lowest);
  const long long price = std::max(row->pearl, 0);
  if (user.getPearl() < price) return refused(Refusal::NotEnoughPearls, price);
  user.reducePearl(price);
  entry->second = 1;
  user.setMaxCannonLevel(row->beishu);
  user.saveAtOnce();
  return paid(price);
}

Result creditLoginReward(User& user, int day) {
  const LoginReward* row = BaoZouReader::getInstance()->getLoginReward(day);
  if (!row) return refused(Refusal::Unknown);
  user.addGold(row->gold);
  user.saveAtOnce();
  return paid(row->gold);
}

ReliefClaim creditRelief(User& user, int reliefLevel, bool moreToday) {
  ReliefClaim c;
  reliefLevel = std::clamp(reliefLevel, 0, kMaxReliefLevel);
  BaoZouReader* table = BaoZouReader::getInstance();
  const BasicLiving* row = table->getBasicLiving(reliefLevel + 1);
  if (!row) {
    c.refusal = Refusal::Unknown;
    c.nextLevel = reliefLevel;
    return c;
  }
  const BasicLiving* next = table->getBasicLiving(reliefLevel + 2);
  user.addGold(row->gold);
  c.gold = row->gold;
  c.nextGold = next ? next->gold : 0;
  if (moreToday) {
    if (reliefLevel == 0 && user.getFreeBaozouCount() < User::kMaxFreeBaozou) {
      user.setFreeBaozouCountUnsaved(user.getFreeBaozouCount() + 1);
      c.freeRampage = true;
    }
    c.nextLevel = std::min(reliefLevel + 1, kMaxReliefLevel);
  }
  user.saveAtOnce();
  return c;
}

Result payMission(User& user, int missionType) {
  auto it = user.missionMap.find(missionType);
  if (it == user.missionMap.end()) return refused(Refusal::Unknown);
  if (it->second.hasGetGold != 0) return refused(Refusal::AlreadyOwned);
  user.addGold(it->second.rewardGold);
  user.updateMisionPro(missionType, false);
  return paid(it->second.rewardGold);
}

bool isMissionComplete(const User& user, int missionType) {
  auto it = user.missionMap.find(missionType);
  return it != user.missionMap.end() && it->second.missionProgress >= it->second.fishCount;
}

MissionCatch countMissionCatch(User& user, int missionType) {
  MissionCatch c;
  auto it = user.missionMap.find(missionType);
  if (it == user.missionMap.end()) {
    c.refusal = Refusal::Unknown;
    return c;
  }
  MissionEntity& m = it->second;
  c.target = m.fishCount;
  if (m.hasGetGold != 0) {
    c.refusal = Refusal::AlreadyOwned;
    c.progress = m.missionProgress;
    return c;
  }
  if (m.missionProgress < m.fishCount) ++m.missionProgress;
  c.progress = m.missionProgress;
  if (m.missionProgress >= m.fishCount) {
    c.completed = true;
    c.paid = payMission(user, missionType).amount;
  }
  return c;
}

}  // namespace transactions
