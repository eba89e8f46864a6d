// One clock for the whole engine: the director's frame time, the wall clock in
// microseconds (the game makes its 32-bit wrapping values from it) and the time of day.
// Tests and headless runs install a ManualClock and step it by exactly the frame interval.
#pragma once
#include <cstdint>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t microseconds() const = 0;  // steady, only ever grows
  virtual int64_t unixSeconds() const = 0;     // time of day, whole seconds since 1970
  static Clock& current();
  static void setCurrent(Clock* clock);  // null restores the system clock; not owned
  // The game's 32-bit wrapping microsecond time.
  static uint32_t micros32() { return static_cast<uint32_t>(current().microseconds()); }
};

class SystemClock : public Clock {
 public:
  uint64_t microseconds() const override;
  int64_t unixSeconds() const override;
};

class ManualClock : public Clock {
 public:
  explicit ManualClock(uint64_t startMicros = 1000000, int64_t startUnix = 1767225600)
      : micros_(startMicros), unixBase_(startUnix), microsBase_(startMicros) {}
  uint64_t microseconds() const override { return micros_; }
  int64_t unixSeconds() const override {
    return unixBase_ + static_cast<int64_t>((micros_ - microsBase_) / 1000000);
  }
  void advance(double seconds) { micros_ += static_cast<uint64_t>(seconds * 1e6 + 0.5); }
  void advanceMicros(uint64_t us) { micros_ += us; }
  void setUnixSeconds(int64_t s) { unixBase_ = s; microsBase_ = micros_; }

 private:
  uint64_t micros_;
  int64_t unixBase_;
  uint64_t microsBase_;
};

}  // namespace engine
