// Intrusive reference counting with a per-frame autorelease pool.
// create() returns an autoreleased object; whatever keeps it (a parent, an action,
// a pending request, a RefPtr) retains it. The director drains the pool once a frame.
// The memory of small objects is recycled: a frame makes and drops hundreds of actions,
// sprites and frames, and after the first frames none of them costs a heap allocation.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Ref {
 public:
  void retain() { ++refCount_; }
  void release();
  Ref* autorelease();
  uint32_t getReferenceCount() const { return refCount_; }
  // Set by the notification centre so that a destroyed object drops its observers.
  void markObserved() { observed_ = true; }

  // Blocks of freed objects are kept by size (on the thread that first made an object) and
  // handed to the next object of that size; everything else goes to the heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  // Blocks kept for reuse right now on this thread (for tests and figures).
  static size_t recycledBlocks();

 protected:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

 public:
  virtual ~Ref();

 private:
  uint32_t refCount_ = 1;
  bool observed_ = false;
};

// Objects autoreleased since the last drain; released once each at the end of a frame.
class AutoreleasePool {
 public:
  static AutoreleasePool& current();
  void add(Ref* obj) { objects_.push_back(obj); }
  void drain();  // releases everything added so far (objects added while draining wait for the next drain)
  size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
  std::vector<Ref*> spare_;  // the last drained list, emptied, so the next frame's list needs no heap
};

// Owning pointer for members: retains on assignment, releases on reset/destruction.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit on purpose
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ~RefPtr() { if (p_) p_->release(); }
  RefPtr& operator=(T* p) { if (p) p->retain(); if (p_) p_->release(); p_ = p; return *this; }
  RefPtr& operator=(const RefPtr& o) { return *this = o.p_; }
  RefPtr& operator=(RefPtr&& o) noexcept { if (this != &o) { if (p_) p_->release(); p_ = o.p_; o.p_ = nullptr; } return *this; }
  void reset() { *this = nullptr; }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const T* p) const { return p_ == p; }
  bool operator!=(const T* p) const { return p_ != p; }

 private:
  T* p_ = nullptr;
};

// Allocates T, runs its init(args...), autoreleases it; null when init fails.
template <class T, class... A>
T* createAndInit(A&&... args) {
  T* t = new T();
  if (t->init(std::forward<A>(args)...)) {
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}

}  // namespace engine
