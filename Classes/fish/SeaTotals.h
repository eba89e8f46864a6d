// The live sea's values summed as fish come and go: a task fish's catch weighs its pool against
// the value of the whole sea, of its kind or of its task, and walking a sea of thousands on
// every hit made a crowded sea cost more per fish the bigger it got.
#pragma once
#include <array>
#include <cstddef>

#include "fish/Fish.h"

class SeaTotals {
 public:
  static constexpr int kTaskTypes = 64;  // task types 0..63 are summed; others are walked

  void add(const Fish& f) { change(f, +1); }
  void remove(const Fish& f) { change(f, -1); }
  void clear() { *this = SeaTotals(); }

  size_t fishCount() const { return count_; }
  long long all() const { return all_; }
  long long ofKind(uint8_t kind) const { return kind_[kind]; }
  static bool tracksTask(FishTaskType t) { return t >= 0 && t < kTaskTypes; }
  long long ofTask(FishTaskType t) const { return tracksTask(t) ? task_[static_cast<size_t>(t)] : 0; }

 private:
  void change(const Fish& f, int sign) {
    const long long v = static_cast<long long>(f.value) * sign;
    count_ += static_cast<size_t>(static_cast<long long>(sign));
    all_ += v;
    kind_[f.kind] += v;
    const FishTaskType t = f.getFishTaskType();
    if (tracksTask(t)) task_[static_cast<size_t>(t)] += v;
  }
  size_t count_ = 0;
  long long all_ = 0;
  std::array<long long, 256> kind_{};
  std::array<long long, kTaskTypes> task_{};
};
