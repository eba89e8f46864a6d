// The engine's clock for tests whose time of day is set by hand and stays put while frames run:
// the steady time is another clock's (the frames'), the time of day a number the test holds.
#pragma once
#include "engine/base/Clock.h"

class DayClock : public engine::Clock {
 public:
  DayClock(const engine::Clock& steady, const long long& day) : steady_(steady), day_(day) {}
  uint64_t microseconds() const override { return steady_.microseconds(); }
  int64_t unixSeconds() const override { return day_; }

 private:
  const engine::Clock& steady_;
  const long long& day_;
};
