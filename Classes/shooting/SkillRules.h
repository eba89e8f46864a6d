// Paying for skills in pearls, and the free rampage uses. The skill buttons call these before
// they start their sweep; a refusal leaves the player's pearls untouched.
#pragma once

class SkillRules {
 public:
  enum class Pay { Paid, Short, Missing };
  // Takes the skill's price when the player has it.
  static Pay payFor(int skillNumber);
  // Auto and fast fire are refused during rampage, before any price is looked at.
  static bool refusedInBaozou(int skillNumber);
  // The 10000 cannon is refused, before any price is looked at, while the gold cannot pay
  // one of its shots: the pearls would buy a cannon that cannot fire.
  static bool wanpaoShotUnaffordable();
  // Rampage: a free use when there is one (saved at once), else the price.
  // usedFree tells which; Short/Missing refuse.
  static Pay payForBaozou(bool& usedFree);
};
