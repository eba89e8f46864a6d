/*
 * Produces random numbers a block at a time into the shared g_random, from which the inline draws
 * read. Seeding fills only the state and marks the block as used up, so the next draw calls
 * refillRandom.
 */
#include "engine/base/Random.h"

#include <random>

namespace engine {

namespace detail {

RandomState g_random{{}, {}, RandomState::kUnseeded};

void refillRandom() {
  RandomState& st = g_random;
  if (st.index == RandomState::kUnseeded) Random::seed(std::random_device{}());
  constexpr int n = RandomState::kSize, m = 397;
  constexpr uint32_t kUpper = 0x80000000u, kLower = 0x7fffffffu, kMatrix = 0x9908b0dfu;
  uint32_t* x = st.mt;
  // Branch-free, and in runs of a multiple of four words, so the compiler does the loops
  // four words at a time.
  auto mix = [&](int k, int next, int far) {
    // The subtraction gives all ones for an odd y and 0 for an even one, which switches kMatrix on
    // or off.
    uint32_t y = (x[k] & kUpper) | (x[next] & kLower);
    x[k] = x[far] ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrix);
  };
  constexpr int kFours = (n - m) / 4 * 4;
  for (int k = 0; k < kFours; ++k) mix(k, k + 1, k + m);
  for (int k = kFours; k < n - m; ++k) mix(k, k + 1, k + m);
  // From k = 227 on, x[far] is a word already renewed in this pass (227 reads x[0]), so the loops
  // must keep their order.
  for (int k = n - m; k < n - 1; ++k) mix(k, k + 1, k + m - n);
  mix(n - 1, 0, m - 1);
  for (int k = 0; k < n; ++k) {
    uint32_t y = x[k];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    st.out[k] = y;
  }
  st.index = 0;
}

}  // namespace detail

void Random::seed(uint32_t s) {
  detail::RandomState& st = detail::g_random;
  st.mt[0] = s;
  for (int i = 1; i < detail::RandomState::kSize; ++i)
    st.mt[i] = 1812433253u * (st.mt[i - 1] ^ (st.mt[i - 1] >> 30)) + static_cast<uint32_t>(i);
  st.index = detail::RandomState::kSize;
}

int Random::randInt(int lo, int hi) {
  if (hi <= lo) return lo;
  // In 64 bits even the full int range, a span of 2^32, fits. For 1 to 6 the span is 6, and a draw
  // of 13 gives 1 + 1 = 2.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  return static_cast<int>(lo + static_cast<int64_t>(next() % span));
}

}  // namespace engine
