#include "engine/base/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Float frame times summed over many frames fall a hair short of round interval values.
constexpr double kTimeEpsilon = 1e-5;
constexpr size_t kSpareLimit = 4096;  // retired records kept at most, of each kind

// A retired record of the kind if one is kept, else a new one.
template <class Record>
std::shared_ptr<Record> takeSpare(std::vector<std::shared_ptr<Record>>& spares) {
  if (spares.empty()) return std::allocate_shared<Record>(RecyclingAllocator<Record>());  // in recycled blocks
  std::shared_ptr<Record> r = std::move(spares.back());
  spares.pop_back();
  return r;
}
}  // namespace

void Scheduler::setCallback(std::shared_ptr<std::function<void(float)>>& holder, std::function<void(float)>&& fn) {
  if (holder && holder.use_count() == 1)
    *holder = std::move(fn);
  else
    holder = std::allocate_shared<std::function<void(float)>>(RecyclingAllocator<std::function<void(float)>>(),
                                                              std::move(fn));
}

// The captured state goes now; a callback that is running right now keeps its own copy.
void Scheduler::dropCallback(std::shared_ptr<std::function<void(float)>>& holder) {
  if (!holder) return;
  if (holder.use_count() == 1)
    *holder = nullptr;
  else
    holder.reset();
}

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() {
  targets_.forEach([](const void*, TargetEntry* e) { delete e; });
  for (TargetEntry* e : spareEntries_) delete e;
}

Scheduler::TargetEntry& Scheduler::entryFor(const void* target, bool paused) {
  if (TargetEntry* e = findEntry(target)) return *e;
  TargetEntry* e;
  if (!spareEntries_.empty()) {
    e = spareEntries_.back();
    spareEntries_.pop_back();
  } else {
    e = new TargetEntry();
  }
  e->paused = paused;
  targets_.set(target, e);
  return *e;
}

// Updates and timers still listed keep a pointer to the entry, but they are dead by now and
// never read it again.
void Scheduler::dropEntry(const void* target, TargetEntry* e) {
  targets_.erase(target);
  e->update.reset();
  e->timers.clear();
  e->paused = false;
  spareEntries_.push_back(e);
}

void Scheduler::scheduleUpdate(const void* target, int priority, bool paused, std::function<void(float)> fn,
                               bool system) {
  TargetEntry& e = entryFor(target, paused);
  if (e.update) {
    e.update->dead = true;
    dirty_ = true;
  }
  std::shared_ptr<Update> u = takeSpare(spareUpdates_);
  u->target = target;
  u->entry = &e;
  u->priority = priority;
  u->system = system;
  u->dead = false;
  setCallback(u->fn, std::move(fn));
  u->addedTick = ticking_ ? tick_ : 0;
  e.update = u;
  if (ticking_) {
    addedUpdates_.push_back(std::move(u));
    dirty_ = true;
    return;
  }
  insertUpdate(std::move(u));
  compact();
}

void Scheduler::insertUpdate(std::shared_ptr<Update> u) {
  auto pos = std::upper_bound(updates_.begin(), updates_.end(), u->priority,
                              [](int p, const std::shared_ptr<Update>& x) { return p < x->priority; });
  updates_.insert(pos, std::move(u));
}

void Scheduler::unscheduleUpdate(const void* target) {
  TargetEntry* e = findEntry(target);
  if (!e || !e->update) return;
  e->update->dead = true;
  e->update.reset();
  dirty_ = true;
  if (!ticking_) compact();
}

void Scheduler::schedule(std::function<void(float)> fn, const void* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
  TargetEntry& e = entryFor(target, paused);
  for (auto& t : e.timers) {
    if (t->key == key && !t->dead) {
      removeTimer(e, t.get());
      break;
    }
  }
  std::shared_ptr<Timer> t = takeSpare(spareTimers_);
  t->target = target;
  t->entry = &e;
  t->key = key;
  setCallback(t->fn, std::move(fn));
  t->interval = std::max(0.0f, interval);
  t->delay = std::max(0.0f, delay);
  t->elapsed = 0;
  t->useDelay = delay > 0;
  t->repeat = repeat;
  t->executed = 0;
  t->dead = false;
  t->addedTick = ticking_ ? tick_ : 0;
  e.timers.push_back(t);
  timers_.push_back(t);
}

void Scheduler::removeTimer(TargetEntry& e, Timer* t) {
  t->dead = true;
  dropCallback(t->fn);  // drop captured state now; the callback may be the one running
  auto it = std::find_if(e.timers.begin(), e.timers.end(), [t](const std::shared_ptr<Timer>& x) { return x.get() == t; });
  if (it != e.timers.end()) e.timers.erase(it);
  dirty_ = true;
}

void Scheduler::unschedule(const std::string& key, const void* target) {
  TargetEntry* e = findEntry(target);
  if (!e) return;
  for (auto& t : e->timers) {
    if (t->key == key) {
      std::shared_ptr<Timer> keep = t;
      removeTimer(*e, keep.get());
      break;
    }
  }
  if (!ticking_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  TargetEntry* e = findEntry(target);
  if (!e) return false;
  for (auto& t : e->timers)
    if (t->key == key && !t->dead) return true;
  return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
  TargetEntry* found = findEntry(target);
  if (!found) return;
  TargetEntry& e = *found;
  if (e.update) e.update->dead = true;
  for (auto& t : e.timers) {
    t->dead = true;
    dropCallback(t->fn);
  }
  dropEntry(target, found);
  dirty_ = true;
  if (!ticking_) compact();
}

void Scheduler::unscheduleAll() {
  std::vector<const void*> victims;
  targets_.forEach([&](const void* target, TargetEntry* e) {
    if (e->update && e->update->system) {
      for (auto& t : e->timers) {
        t->dead = true;
        dropCallback(t->fn);
      }
      e->timers.clear();
    } else {
      victims.push_back(target);
    }
  });
  for (const void* v : victims) unscheduleAllForTarget(v);
  dirty_ = true;
  if (!ticking_) compact();
}

// A target with nothing scheduled keeps no entry (nodes leave the stage by the hundred a
// second); its next schedule call says whether it starts paused.
void Scheduler::pauseTarget(const void* target) {
  if (TargetEntry* e = findEntry(target)) e->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
  if (TargetEntry* e = findEntry(target)) e->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
  TargetEntry* e = findEntry(target);
  return e && e->paused;
}

void Scheduler::compact() {
  if (!dirty_) return;
  dirty_ = false;
  for (auto& u : addedUpdates_) insertUpdate(std::move(u));  // in the order they were scheduled
  addedUpdates_.clear();
  compactRecords(updates_, spareUpdates_);
  compactRecords(timers_, spareTimers_);
}

// Only the lists hold a dead record by now; it is emptied and kept for the next one.
template <class Record>
void Scheduler::compactRecords(std::vector<std::shared_ptr<Record>>& list,
                               std::vector<std::shared_ptr<Record>>& spares) {
  size_t w = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    std::shared_ptr<Record>& r = list[i];
    if (!r->dead) {
      if (w != i) list[w] = std::move(r);
      ++w;
    } else if (r.use_count() == 1 && spares.size() < kSpareLimit) {
      dropCallback(r->fn);
      r->entry = nullptr;
      spares.push_back(std::move(r));
    }
  }
  list.resize(w);
}

void Scheduler::runTimer(Timer* t, float dt) {
  t->elapsed += dt;
  bool fire = false;
  double passed = 0;
  if (t->useDelay) {
    if (t->elapsed + kTimeEpsilon >= t->delay) {
      fire = true;
      passed = t->elapsed;
      t->elapsed = std::max(0.0, t->elapsed - t->delay);
      t->useDelay = false;
    }
  } else if (t->elapsed + kTimeEpsilon >= t->interval) {
    fire = true;
    passed = t->elapsed;
    // keep the remainder so that a repeating timer does not drift, but never owe more than one call
    t->elapsed = t->interval > 0 ? std::max(0.0, t->elapsed - t->interval) : 0.0;
    if (t->elapsed >= t->interval) t->elapsed = 0;
  }
  if (!fire) return;
  t->executed++;
  bool last = t->repeat != kRepeatForever && t->executed > t->repeat;
  auto fn = t->fn;  // the callback may unschedule (and so clear) itself
  if (last) removeTimer(*t->entry, t);
  if (fn && *fn) (*fn)(static_cast<float>(passed));
  // A timer that ended gets its (emptied) holder back for its next use.
  if (t->dead && !t->fn && fn.use_count() == 1) {
    *fn = nullptr;
    t->fn = std::move(fn);
  }
}

void Scheduler::update(float dt) {
  dt *= timeScale_;
  ++tick_;
  bool outer = !ticking_;
  ticking_ = true;

  auto runUpdates = [&](bool late) {
    size_t n = updates_.size();
    // The list is sorted by priority, so the late clients are its tail: each pass walks its
    // own part only (hundreds of particle systems otherwise read twice a tick).
    size_t i = 0;
    if (late)
      for (i = n; i > 0 && updates_[i - 1]->priority == kPriorityLate;) --i;
    for (; i < n; ++i) {
      // No copies of the shared pointers: nothing listed is freed before the tick ends
      // (compact waits for it), and an update's callback is never replaced, only retired.
      Update* u = updates_[i].get();
      if (!late && u->priority == kPriorityLate) break;
      if (u->dead || u->addedTick == tick_) continue;
      if (u->entry->paused) continue;
      const std::function<void(float)>* fn = u->fn.get();
      if (fn && *fn) (*fn)(dt);
    }
  };

  runUpdates(false);
  size_t n = timers_.size();
  for (size_t i = 0; i < n; ++i) {
    Timer* t = timers_[i].get();  // nothing listed is freed before the tick ends
    if (t->dead || t->addedTick == tick_) continue;
    if (t->entry->paused) continue;
    runTimer(t, dt);
  }
  runUpdates(true);

  if (outer) {
    ticking_ = false;
    compact();
  }
}

}  // namespace engine
