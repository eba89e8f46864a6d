// The engine-wide random source, seedable so that a whole play can be replayed.
// A 32-bit Mersenne Twister (the standard mt19937 sequence, seeding included), kept in
// plain namespace-scope state. Each block of 624 is regenerated and tempered in one pass,
// so a number costs an index check and a load, inline: particles draw thousands a second.
// Main thread only, like the rest of the game.
#pragma once
#include <cstdint>

namespace engine {

namespace detail {
struct RandomState {
  static constexpr int kSize = 624;
  static constexpr int kUnseeded = kSize + 1;  // first use seeds from the device
  uint32_t mt[kSize];   // the generator's state
  uint32_t out[kSize];  // the numbers of the current block, tempered
  int index;            // the next one in out
};
// Constant-initialised, so a number drawn during static start-up finds it ready.
extern RandomState g_random;
// Regenerates the block (seeding from the device first when nobody seeded).
void refillRandom();
}  // namespace detail

class Random {
 public:
  static void seed(uint32_t s);
  // uniform 32-bit value
  static uint32_t next() {
    detail::RandomState& st = detail::g_random;
    if (st.index >= detail::RandomState::kSize) detail::refillRandom();
    return st.out[st.index++];
  }
  // The next n numbers in one go (n at most 624), when the current block still holds them:
  // what n calls of next() would give. Null otherwise, and then nothing is taken.
  static const uint32_t* take(int n) {
    detail::RandomState& st = detail::g_random;
    if (st.index > detail::RandomState::kSize - n) return nullptr;
    const uint32_t* numbers = st.out + st.index;
    st.index += n;
    return numbers;
  }
  static int randInt(int lo, int hi);  // inclusive; lo when hi <= lo
  // [0, 1); 24 bits keep the result strictly below 1 in float
  static float rand01() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  static float randMinus1To1() { return minus1To1(next()); }  // [-1, 1)
  // What randMinus1To1 makes of a number: rand01() * 2 - 1, the doubling folded into the
  // (exact) power-of-two scale.
  static float minus1To1(uint32_t number) {
    return static_cast<float>(number >> 8) * (1.0f / 8388608.0f) - 1.0f;
  }
};

}  // namespace engine
