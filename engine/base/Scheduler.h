// Per-frame updates with a priority and keyed timers (interval, repeat count, first delay).
// One tick runs, in order: updates with priority < kPriorityLate (lower first, equal ones in
// the order they were scheduled), then the timers, then the late system clients (the action
// manager). Anything scheduled during a tick first runs on the next tick; anything cancelled
// during a tick is not called again, even later in the same tick.
#pragma once
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/PointerMap.h"
#include "engine/base/Recycling.h"

namespace engine {

constexpr unsigned kRepeatForever = UINT_MAX - 1;

class Scheduler {
 public:
  static constexpr int kPriorityLate = INT_MAX;  // system clients that run after the timers

  Scheduler();
  ~Scheduler();

  void update(float dt);  // one tick

  // A target has at most one update callback; scheduling again replaces it.
  // `paused` is the target's state when it has nothing scheduled yet.
  void scheduleUpdate(const void* target, int priority, bool paused, std::function<void(float)> fn,
                      bool system = false);
  void unscheduleUpdate(const void* target);

  // Calls fn(elapsed) after `delay` (or after `interval` when delay is 0), then every
  // `interval` seconds (every tick when 0), repeat + 1 times in all (forever with
  // kRepeatForever). Scheduling a key that exists replaces that timer.
  void schedule(std::function<void(float)> fn, const void* target, const std::string& key, float interval,
                unsigned repeat, float delay, bool paused);
  void scheduleOnce(std::function<void(float)> fn, const void* target, const std::string& key, float delay,
                    bool paused) {
    schedule(std::move(fn), target, key, 0, 0, delay, paused);
  }
  void unschedule(const std::string& key, const void* target);
  bool isScheduled(const std::string& key, const void* target) const;
  void unscheduleAllForTarget(const void* target);  // update and timers
  void unscheduleAll();  // everything except the system clients

  void pauseTarget(const void* target);  // a target with nothing scheduled is left alone
  void resumeTarget(const void* target);
  bool isTargetPaused(const void* target) const;

  void setTimeScale(float s) { timeScale_ = s; }
  float getTimeScale() const { return timeScale_; }

  // Counts ticks; the action manager uses it to tell actions started during this tick.
  uint64_t getTickCount() const { return tick_; }
  bool isTicking() const { return ticking_; }

 private:
  struct TargetEntry;
  struct Update {
    const void* target;
    TargetEntry* entry;  // valid while not dead
    int priority;
    bool system;
    bool dead = false;
    uint64_t addedTick = 0;
    // Shared so a running call keeps its (possibly mutable) callback alive and unchanged
    // even when it unschedules itself.
    std::shared_ptr<std::function<void(float)>> fn;
  };
  struct Timer {
    const void* target;
    TargetEntry* entry;  // valid while not dead
    std::string key;
    std::shared_ptr<std::function<void(float)>> fn;
    double interval = 0, delay = 0, elapsed = 0;
    unsigned repeat = 0, executed = 0;
    bool useDelay = false;
    bool dead = false;
    uint64_t addedTick = 0;
  };
  struct TargetEntry {
    // In recycled blocks: targets come and go with their nodes.
    static void* operator new(std::size_t n) { return recycledAllocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { recycledFree(p, n); }
    bool paused = false;
    std::shared_ptr<Update> update;
    std::vector<std::shared_ptr<Timer>, RecyclingAllocator<std::shared_ptr<Timer>>> timers;  // blocks shared by all targets
  };

  TargetEntry& entryFor(const void* target, bool paused);
  TargetEntry* findEntry(const void* target) const {
    TargetEntry* const* e = targets_.find(target);
    return e ? *e : nullptr;
  }
  void dropEntry(const void* target, TargetEntry* e);
  void runTimer(Timer* t, float dt);
  void removeTimer(TargetEntry& e, Timer* t);
  void compact();
  void insertUpdate(std::shared_ptr<Update> u);  // at its place by priority, after its equals
  template <class Record>
  static void compactRecords(std::vector<std::shared_ptr<Record>>& list, std::vector<std::shared_ptr<Record>>& spares);
  // The callback's holder, reused when nobody else has it.
  static void setCallback(std::shared_ptr<std::function<void(float)>>& holder, std::function<void(float)>&& fn);
  static void dropCallback(std::shared_ptr<std::function<void(float)>>& holder);

  std::vector<std::shared_ptr<Update>> updates_;  // sorted by priority, stable
  // Updates scheduled during a tick join the list when the tick ends: an insertion before the
  // one running would move it (and it would run twice) and push the last one out of the pass.
  std::vector<std::shared_ptr<Update>> addedUpdates_;
  std::vector<std::shared_ptr<Timer>> timers_;    // in the order they were scheduled
  PointerMap<TargetEntry*> targets_;       // owned
  std::vector<TargetEntry*> spareEntries_;  // dropped entries, kept for the next target
  // Retired updates and timers (only between ticks), so nodes entering and leaving the stage
  // by the hundred a second cost no heap.
  std::vector<std::shared_ptr<Update>> spareUpdates_;
  std::vector<std::shared_ptr<Timer>> spareTimers_;
  float timeScale_ = 1.0f;
  uint64_t tick_ = 0;
  bool ticking_ = false;
  bool dirty_ = false;
};

}  // namespace engine
