// Counts every heap allocation of a program while `countedheap::counting` is on. Include it in
// exactly one source file of the program: it replaces the global operator new and delete. With
// COUNTED_HEAP_COUNTERS_ONLY defined first it gives the counters alone (the sanitizers' builds
// keep their own heap).
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace countedheap {
inline std::atomic<bool> counting{false};
inline std::atomic<uint64_t> allocations{0};
inline void (*onCounted)() = nullptr;  // called at each counted plain allocation (a trace)
}  // namespace countedheap

#ifndef COUNTED_HEAP_COUNTERS_ONLY
namespace countedheap {
inline void* counted(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (onCounted) onCounted();
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
inline void* countedAligned(std::size_t n, std::align_val_t a) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t al = static_cast<std::size_t>(a);
  if (void* p = std::aligned_alloc(al, (n + al - 1) / al * al)) return p;
  throw std::bad_alloc();
}
}  // namespace countedheap

void* operator new(std::size_t n) { return countedheap::counted(n); }
void* operator new[](std::size_t n) { return countedheap::counted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try { return countedheap::counted(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try { return countedheap::counted(n); } catch (...) { return nullptr; }
}
void* operator new(std::size_t n, std::align_val_t a) { return countedheap::countedAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return countedheap::countedAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#endif
