/*
 * Delivers named posts by walking one list of observers in the order they were added. Removal only
 * marks an observer dead, and compact() erases the marked ones once no post is under way, so
 * callbacks may add, remove or post again without shifting the indices a running loop depends on.
 */
#include "engine/base/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
  static NotificationCenter* instance = new NotificationCenter();
  return instance;
}

void NotificationCenter::addObserver(Ref* target, std::function<void(Ref*)> fn, const std::string& name,
                                     Ref* object) {
  // The object is not part of the key: the same target and name with a different object is also
  // ignored.
  if (!fn || hasObserver(target, name)) return;
  auto o = std::make_shared<Observer>();
  o->target = target;
  o->name = name;
  o->object = object;
  o->fn = std::move(fn);
  observers_.push_back(o);
  if (target) target->markObserved();
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const {
  for (auto& o : observers_)
    if (!o->dead && o->target == target && o->name == name) return true;
  return false;
}

size_t NotificationCenter::observerCount() const {
  size_t n = 0;
  for (auto& o : observers_) n += o->dead ? 0 : 1;
  return n;
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
  for (auto& o : observers_) {
    if (!o->dead && o->target == target && o->name == name) {
      o->dead = true;
      break;
    }
  }
  compact();
}

int NotificationCenter::removeAllObservers(Ref* target) {
  int n = 0;
  for (auto& o : observers_) {
    if (!o->dead && o->target == target) {
      o->dead = true;
      ++n;
    }
  }
  compact();
  return n;
}

void NotificationCenter::removeEverything() {
  for (auto& o : observers_) o->dead = true;
  compact();
}

void NotificationCenter::compact() {
  // Posts can nest: one made inside a callback raises the count to 2 and leaves it at 1, so only
  // the outermost post erases.
  if (posting_ > 0) return;
  observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                  [](const std::shared_ptr<Observer>& o) { return o->dead; }),
                   observers_.end());
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
  ++posting_;
  // Observers added by callbacks land at index n or beyond, out of this loop's reach.
  size_t n = observers_.size();
  for (size_t i = 0; i < n; ++i) {
    // Holding a shared pointer keeps the observer valid even if a callback's addObserver() makes
    // the vector reallocate.
    std::shared_ptr<Observer> o = observers_[i];
    if (o->dead || o->name != name) continue;
    if (o->object && o->object != object) continue;
    std::function<void(Ref*)> fn = o->fn;  // survives the observer removing itself
    fn(object);
  }
  --posting_;
  compact();
}

}  // namespace engine
