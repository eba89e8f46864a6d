// The money rules of a shot, apart from any sprite: what it costs, whether the cannon steps down
// to a rung the player can still pay, the experience each bullet earns, and when the
// not-enough-gold notice may show.
#pragma once
#include <cstdint>
#include <map>

#include "data/Lock_Reader.h"

struct ShotPlan {
  long long cost = 0;
  long long rest = 0;   // gold after this shot; below 0 means it cannot be paid
  int stepDownTo = -1;  // the rung multiplier to change to after this shot, -1 for none
  bool paid() const { return rest >= 0; }
};

class ShotRules {
 public:
  static constexpr int kBaozouBullets = 5;
  static constexpr unsigned kNoticeSpacing = 10;  // seconds

  static long long costOf(int multiplier, bool baozou) {
    return baozou ? 5LL * multiplier : static_cast<long long>(multiplier);
  }
  static ShotPlan plan(long long gold, int multiplier, bool baozou, bool wanpao,
                       const std::map<int, LockCannonInfo>& ladder, int sceneMin);
  // Experience of one bullet at player level L and record cannon level K.
  static int expGain(int level, int cannonLevel);
};

// Shows the notice at most once per touch and never within 10 s of the last one.
class NoticeGate {
 public:
  void touchBegan() { armed_ = true; }
  bool shouldShow(long long nowSeconds);
  bool armed() const { return armed_; }
  long long last() const { return last_; }

 private:
  bool armed_ = false;
  long long last_ = 0;
};

// The shot-spacing clock: 32-bit wrapping microseconds, compared in whole milliseconds.
class TimeManager {
 public:
  void reset(uint32_t nowMicros) { last_ = nowMicros; }
  uint32_t elapsedMs(uint32_t nowMicros) const { return (nowMicros - last_) / 1000u; }
  bool elapsed(uint32_t nowMicros, int intervalMs) const {
    return elapsedMs(nowMicros) >= static_cast<uint32_t>(intervalMs < 0 ? 0 : intervalMs);
  }

 private:
  uint32_t last_ = 0;
};
