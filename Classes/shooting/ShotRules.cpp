#include "shooting/ShotRules.h"

#include <algorithm>

ShotPlan ShotRules::plan(long long gold, int m, bool baozou, bool wanpao,
                         const std::map<int, LockCannonInfo>& ladder, int sceneMin) {
  ShotPlan p;
  p.cost = costOf(m, baozou);
  p.rest = gold - p.cost;
  if (p.rest < m && !baozou && !wanpao && m > 1 && !ladder.empty()) {
    // From the top down, the last rung that still fits wins: the lowest one within reach.
    for (auto it = ladder.rbegin(); it != ladder.rend(); ++it) {
      long long r = it->second.beishu;
      if (p.rest >= 0 && r <= p.rest && r >= sceneMin) p.stepDownTo = static_cast<int>(r);
    }
  }
  return p;
}

int ShotRules::expGain(int level, int cannonLevel) {
  if (level < 1) level = 1;  // a damaged record must not divide by zero
  double g = 2.0 * cannonLevel / level * 100.0;
  return static_cast<int>(std::min(100.0, g));
}

bool NoticeGate::shouldShow(long long now) {
  if (!armed_ || now <= last_ + static_cast<long long>(ShotRules::kNoticeSpacing)) return false;
  last_ = now;
  armed_ = false;
  return true;
}
