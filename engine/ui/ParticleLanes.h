// Four floats at a time for the particle loops, in the compiler's own vector types (SSE on
// x86-64, NEON on ARM64, plain floats where there are none). Each lane gets exactly the IEEE
// operation its scalar form would, so results are the same bits on every processor; only the
// count of instructions changes. The emitter keeps its field arrays a whole number of lanes
// long, so a loop runs over whole groups of four and the lanes past the last particle are
// computed and ignored.
#pragma once
#include <cstdint>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace engine::lanes {

constexpr size_t kWidth = 4;

typedef float F4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));
typedef uint32_t U4 __attribute__((vector_size(16)));

inline F4 load(const float* p) {
  F4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }
inline F4 splat(float x) { return F4{x, x, x, x}; }
inline size_t roundUp(size_t n) { return (n + kWidth - 1) / kWidth * kWidth; }

// a < b ? a : b and a > b ? a : b lane by lane (b where either is not a number). SSE's
// min and max are exactly these; elsewhere (NEON's spread not-a-number) a select.
#if defined(__SSE__)
inline F4 lower(F4 a, F4 b) { return (F4)_mm_min_ps((__m128)a, (__m128)b); }
inline F4 higher(F4 a, F4 b) { return (F4)_mm_max_ps((__m128)a, (__m128)b); }
#else
inline F4 lower(F4 a, F4 b) { return a < b ? a : b; }
inline F4 higher(F4 a, F4 b) { return a > b ? a : b; }
#endif

}  // namespace engine::lanes
