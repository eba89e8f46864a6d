#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/NotificationCenter.h"

namespace engine {

Ref::~Ref() {
  // an observer whose target is gone must never be called
  if (observed_) NotificationCenter::getInstance()->removeAllObservers(this);
}

void Ref::release() {
  assert(refCount_ > 0);
  if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::current().add(this);
  return this;
}

AutoreleasePool& AutoreleasePool::current() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::drain() {
  std::vector<Ref*> batch;
  batch.swap(objects_);
  for (Ref* r : batch) r->release();
}

}  // namespace engine
