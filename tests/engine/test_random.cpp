// The engine's random source must stay the mt19937 sequence: seeded plays, the economy
// simulator and whole-game tests replay on it.
#include <gtest/gtest.h>

#include <random>

#include "engine/base/Random.h"

using engine::Random;

TEST(Random, SeededSequenceIsTheStandardMersenneTwister) {
  for (uint32_t s : {0u, 1u, 7u, 5489u, 0x9e3779b9u, 0xffffffffu}) {
    SCOPED_TRACE(s);
    Random::seed(s);
    std::mt19937 ref(s);
    // Several regenerated blocks of 624, through all three draw kinds.
    for (int i = 0; i < 3000; ++i) {
      uint32_t want = static_cast<uint32_t>(ref());
      switch (i % 3) {
        case 0: ASSERT_EQ(Random::next(), want) << i; break;
        case 1: ASSERT_EQ(Random::rand01(), static_cast<float>(want >> 8) / 16777216.0f) << i; break;
        default: ASSERT_EQ(Random::randMinus1To1(), static_cast<float>(want >> 8) / 16777216.0f * 2 - 1) << i;
      }
    }
  }
  // The published check value: the 10000th number of the default seed.
  Random::seed(5489);
  uint32_t v = 0;
  for (int i = 0; i < 10000; ++i) v = Random::next();
  EXPECT_EQ(v, 4123659995u);
}

TEST(Random, ReseedingMidBlockStartsTheSequenceOver) {
  Random::seed(42);
  uint32_t first[5];
  for (uint32_t& f : first) f = Random::next();
  for (int i = 0; i < 700; ++i) Random::next();  // past a regeneration
  Random::seed(42);
  for (uint32_t f : first) EXPECT_EQ(Random::next(), f);
  for (int i = 0; i < 50; ++i) {
    int v = Random::randInt(-3, 3);
    EXPECT_GE(v, -3);
    EXPECT_LE(v, 3);
  }
  EXPECT_EQ(Random::randInt(5, 5), 5);
  EXPECT_EQ(Random::randInt(5, 2), 5);
}

TEST(Random, TakingSeveralGivesWhatOneAtATimeWould) {
  Random::seed(9);
  std::mt19937 ref(9);
  EXPECT_EQ(Random::take(1), nullptr);  // a fresh seed has no block made yet
  ASSERT_EQ(Random::next(), static_cast<uint32_t>(ref()));
  int taken = 1;
  for (int n : {19, 1, 600, 4}) {  // the last does not fit in what is left of the block
    const uint32_t* numbers = Random::take(n);
    if (taken + n > 624) {
      EXPECT_EQ(numbers, nullptr) << n;
      break;
    }
    ASSERT_NE(numbers, nullptr) << n;
    for (int i = 0; i < n; ++i) ASSERT_EQ(numbers[i], static_cast<uint32_t>(ref())) << n << ", " << i;
    taken += n;
  }
  // Nothing was taken by the refusal: the sequence goes on from where it was, into a new block.
  for (int i = 0; i < 700; ++i) ASSERT_EQ(Random::next(), static_cast<uint32_t>(ref())) << i;
  EXPECT_EQ(Random::minus1To1(0), -1.f);
  EXPECT_EQ(Random::minus1To1(0xffffffffu), 1.f - 1.f / 8388608.f);
}
