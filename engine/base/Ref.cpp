#include "engine/base/Ref.h"

#include <cassert>
#include <new>
#include <thread>

#include "engine/base/NotificationCenter.h"
#include "engine/base/Recycling.h"

namespace engine {

namespace {

// The sanitizers must see every object freed, so they get the plain heap.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif
#else
constexpr bool kRecycle = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = kRecycledMax / kGrain;  // objects up to 768 bytes
constexpr std::uint32_t kKeep = 16384;   // blocks kept per size, so a burst does not stay forever

struct FreeBlock {
  FreeBlock* next;
};
// Plain data: it needs no destructor, so objects freed while the program exits still find it.
struct FreeLists {
  FreeBlock* head[kClasses];
  std::uint32_t count[kClasses];
  int owner;  // 0 not asked yet, 1 this thread recycles, -1 it does not
};
thread_local FreeLists t_lists;

// Only one thread recycles (the one that makes the first object: the game's), so the blocks
// other threads free go back to the heap and nothing is left behind when those threads end.
bool recycles() {
  if (!kRecycle) return false;
  FreeLists& l = t_lists;
  if (l.owner == 0) {
    static const std::thread::id first = std::this_thread::get_id();
    l.owner = first == std::this_thread::get_id() ? 1 : -1;
  }
  return l.owner > 0;
}

// Every small object gets a whole block of its size class, on every thread, so any block
// freed on the recycling thread fits every object of its class.
inline std::size_t classOf(std::size_t size) { return size ? (size - 1) / kGrain : 0; }

}  // namespace

void* recycledAllocate(std::size_t size) {
  std::size_t c = classOf(size);
  if (c >= kClasses) return ::operator new(size);
  if (recycles()) {
    FreeLists& l = t_lists;
    if (FreeBlock* b = l.head[c]) {
      l.head[c] = b->next;
      --l.count[c];
      return b;
    }
  }
  return ::operator new((c + 1) * kGrain);
}

void recycledFree(void* p, std::size_t size) noexcept {
  if (!p) return;
  std::size_t c = classOf(size);
  if (c < kClasses && recycles()) {
    FreeLists& l = t_lists;
    if (l.count[c] < kKeep) {
      auto* b = static_cast<FreeBlock*>(p);
      b->next = l.head[c];
      l.head[c] = b;
      ++l.count[c];
      return;
    }
  }
  ::operator delete(p);
}

void* Ref::operator new(std::size_t size) { return recycledAllocate(size); }
void Ref::operator delete(void* p, std::size_t size) noexcept { recycledFree(p, size); }

size_t Ref::recycledBlocks() {
  size_t n = 0;
  for (std::uint32_t k : t_lists.count) n += k;
  return n;
}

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
  std::vector<Ref*> batch = std::move(spare_);
  batch.clear();
  batch.swap(objects_);
  for (Ref* r : batch) r->release();
  batch.clear();
  if (batch.capacity() > spare_.capacity()) spare_ = std::move(batch);
}

}  // namespace engine
