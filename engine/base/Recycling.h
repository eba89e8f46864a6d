// Small blocks recycled by size on the game's thread: the store that Ref's objects live in,
// open to containers that grow and shrink all the time (a node's children, a target's
// actions, a label's quads). After the first frames such a container costs no heap, whichever
// node it belongs to, since every list of a size class draws on the same blocks.
#pragma once
#include <cstddef>
#include <limits>
#include <new>

namespace engine {

// Blocks up to kRecycledMax bytes come from (and go back to) the free lists; bigger ones and
// those of other threads are plain heap. The lists keep a bounded number of blocks per size.
constexpr std::size_t kRecycledMax = 768;
void* recycledAllocate(std::size_t size);
void recycledFree(void* p, std::size_t size) noexcept;
// Ahead of a busy stretch (a play): the free list of every size class up to largestBlock
// holds at least this many bytes of blocks, carved now, so that the crowd's comings and goings
// find their blocks without a heap call. On the recycling thread; returns the bytes carved.
std::size_t reserveRecycled(std::size_t bytesPerClass, std::size_t largestBlock = kRecycledMax);

template <class T>
struct RecyclingAllocator {
  using value_type = T;
  RecyclingAllocator() noexcept = default;
  template <class U>
  RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}  // NOLINT: rebinding
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(recycledAllocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { recycledFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const RecyclingAllocator<U>&) const noexcept { return true; }
  template <class U>
  bool operator!=(const RecyclingAllocator<U>&) const noexcept { return false; }
};

}  // namespace engine
