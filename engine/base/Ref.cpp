#include "engine/base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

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

namespace {

// The game thread's blocks are carved from slabs, so a list running dry (a crowd larger than
// any before) costs one heap allocation for many blocks, not one per object. Slab blocks never
// go back to the heap: those freed on other threads come back here through `returned`.
constexpr std::size_t kSlabBytes = 16384;
constexpr std::size_t kMaxSlabBytes = std::size_t{64} << 20;  // beyond that, blocks one by one

struct Slabs {
  std::mutex lock;
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges;  // [begin, end), sorted
  std::size_t bytes = 0;
  FreeBlock* returned[kClasses] = {};
  std::atomic<std::uint32_t> returnedCount{0};

  bool holds(const void* p) const {  // under the lock
    auto a = reinterpret_cast<std::uintptr_t>(p);
    auto it = std::upper_bound(ranges.begin(), ranges.end(), std::make_pair(a, UINTPTR_MAX));
    return it != ranges.begin() && a < std::prev(it)->second;
  }
};
Slabs& slabs() {
  static Slabs* s = new Slabs();  // never destroyed: blocks are freed until the very end
  return *s;
}

void* carveSlab(FreeLists& l, std::size_t c);

// A block for class c when the game thread's list is empty: one returned from another thread,
// else the first of a new slab whose others go on the list.
void* refill(FreeLists& l, std::size_t c) {
  Slabs& s = slabs();
  if (s.returnedCount.load(std::memory_order_relaxed) != 0) {
    std::lock_guard<std::mutex> g(s.lock);
    while (FreeBlock* b = s.returned[c]) {
      s.returned[c] = b->next;
      s.returnedCount.fetch_sub(1, std::memory_order_relaxed);
      b->next = l.head[c];
      l.head[c] = b;
      ++l.count[c];
    }
  }
  if (FreeBlock* b = l.head[c]) {
    l.head[c] = b->next;
    --l.count[c];
    return b;
  }
  return carveSlab(l, c);
}

// The first block of a new slab of class c, its others put on the list.
void* carveSlab(FreeLists& l, std::size_t c) {
  const std::size_t block = (c + 1) * kGrain;
  Slabs& s = slabs();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.bytes + kSlabBytes > kMaxSlabBytes) return ::operator new(block);
  const std::size_t n = kSlabBytes / block;
  if (s.ranges.capacity() == 0) s.ranges.reserve(kMaxSlabBytes / kSlabBytes);  // never grown while carving
  auto* slab = static_cast<char*>(::operator new(n * block));
  auto begin = reinterpret_cast<std::uintptr_t>(slab);
  s.ranges.insert(std::upper_bound(s.ranges.begin(), s.ranges.end(), std::make_pair(begin, UINTPTR_MAX)),
                  std::make_pair(begin, begin + n * block));
  s.bytes += n * block;
  for (std::size_t i = n - 1; i >= 1; --i) {
    auto* b = reinterpret_cast<FreeBlock*>(slab + i * block);
    b->next = l.head[c];
    l.head[c] = b;
    ++l.count[c];
  }
  return slab;
}

}  // namespace

std::size_t reserveRecycled(std::size_t bytesPerClass, std::size_t largestBlock) {
  if (!recycles()) return 0;
  FreeLists& l = t_lists;
  std::size_t carved = 0;
  for (std::size_t c = 0; c < kClasses && (c + 1) * kGrain <= largestBlock; ++c) {
    const std::size_t block = (c + 1) * kGrain;
    while (static_cast<std::size_t>(l.count[c]) * block < bytesPerClass) {
      Slabs& s = slabs();
      if (s.bytes + kSlabBytes > kMaxSlabBytes) return carved;
      void* first = carveSlab(l, c);  // one block of a new slab; the rest listed
      auto* b = static_cast<FreeBlock*>(first);
      b->next = l.head[c];
      l.head[c] = b;
      ++l.count[c];
      carved += kSlabBytes;
    }
  }
  return carved;
}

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
    return refill(l, c);
  }
  return ::operator new((c + 1) * kGrain);
}

void recycledFree(void* p, std::size_t size) noexcept {
  if (!p) return;
  std::size_t c = classOf(size);
  if (c >= kClasses) {
    ::operator delete(p);
    return;
  }
  if (!kRecycle) {
    ::operator delete(p);
    return;
  }
  if (recycles()) {
    FreeLists& l = t_lists;
    bool keep = l.count[c] < kKeep;
    if (!keep) {
      std::lock_guard<std::mutex> g(slabs().lock);
      keep = slabs().holds(p);  // slab blocks stay, however many
    }
    if (keep) {
      auto* b = static_cast<FreeBlock*>(p);
      b->next = l.head[c];
      l.head[c] = b;
      ++l.count[c];
      return;
    }
    ::operator delete(p);
    return;
  }
  // Another thread: a slab block goes back to the game thread, a heap block to the heap.
  Slabs& s = slabs();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (s.holds(p)) {
      auto* b = static_cast<FreeBlock*>(p);
      b->next = s.returned[c];
      s.returned[c] = b;
      s.returnedCount.fetch_add(1, std::memory_order_relaxed);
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
