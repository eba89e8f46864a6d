/*
 * Gates the start of a skill: two checks refuse without changing anything, and two paying calls
 * take pearls or a free use from the shared User, at the price BaoZouReader gives.
 */
#include "shooting/SkillRules.h"

#include "data/BaoZouReader.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "shooting/Role_Layer.h"
#include "shooting/ShotRules.h"

SkillRules::Pay SkillRules::payFor(int skillNumber) {
  const Skill* s = BaoZouReader::getInstance()->getSkill(skillNumber);
  if (!s) return Pay::Missing;
  User* user = User::sharedUser();
  if (user->getPearl() < s->price) return Pay::Short;
  user->reducePearl(s->price);
  return Pay::Paid;
}

bool SkillRules::refusedInBaozou(int skillNumber) {
  return GameStatus::getInstance()->getIsBaozou() &&
         (skillNumber == BaoZouReader::kAutoFire || skillNumber == BaoZouReader::kFastFire);
}

bool SkillRules::wanpaoShotUnaffordable() {
  return User::sharedUser()->getGold() < ShotRules::costOf(Role_Layer::kWanpaoMultiplier, false);
}

SkillRules::Pay SkillRules::payForBaozou(bool& usedFree) {
  User* user = User::sharedUser();
  usedFree = false;
  // The free use goes first, so rampage can start even with too few pearls or no price entry.
  if (user->getFreeBaozouCount() >= 1) {
    user->setFreeBaozouCount(user->getFreeBaozouCount() - 1);
    usedFree = true;
    return Pay::Paid;
  }
  return payFor(BaoZouReader::kBaozou);
}
