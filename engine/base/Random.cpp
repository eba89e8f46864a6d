#include "engine/base/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937& engineRng() {
  static std::mt19937 rng(std::random_device{}());
  return rng;
}
}  // namespace

void Random::seed(uint32_t s) { engineRng().seed(s); }
uint32_t Random::next() { return static_cast<uint32_t>(engineRng()()); }

int Random::randInt(int lo, int hi) {
  if (hi <= lo) return lo;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  return static_cast<int>(lo + static_cast<int64_t>(next() % span));
}

float Random::rand01() {
  // 24 bits keep the result strictly below 1 in float
  return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

float Random::randMinus1To1() { return rand01() * 2.0f - 1.0f; }

}  // namespace engine
