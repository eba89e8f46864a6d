// The pointer map behind the action manager and the scheduler: after any mix of sets and
// erases it holds exactly what a std::unordered_map holds (erase shifts runs back, so keys
// past a removed one must still be found).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

#include "engine/base/PointerMap.h"

using engine::PointerMap;

namespace {
const void* key(uintptr_t n) { return reinterpret_cast<const void*>(n); }
}  // namespace

TEST(PointerMap, MatchesAStandardMapThroughSetsAndErases) {
  // Dense keys crowd the table into long runs; wide ones scatter; small ranges repeat keys.
  struct Case { const char* name; uintptr_t range, step; int ops; };
  const Case cases[] = {{"dense", 300, 8, 20000}, {"scattered", 1u << 30, 4096, 20000}, {"few", 12, 16, 5000}, {"half full", 31, 8, 50000}};
  for (const Case& c : cases) {
    std::mt19937 rng(7);
    PointerMap<int> map;
    std::unordered_map<const void*, int> ref;
    for (int i = 0; i < c.ops; ++i) {
      const void* k = key((rng() % c.range + 1) * c.step);
      if (rng() % 3) {
        map.set(k, i);
        ref[k] = i;
      } else {
        EXPECT_EQ(map.erase(k), ref.erase(k) == 1) << c.name;
      }
      ASSERT_EQ(map.size(), ref.size()) << c.name << " op " << i;
    }
    for (const auto& kv : ref) {
      const int* v = map.find(kv.first);
      ASSERT_NE(v, nullptr) << c.name;
      EXPECT_EQ(*v, kv.second) << c.name;
    }
    size_t seen = 0;
    map.forEach([&](const void* k, int v) {
      ++seen;
      EXPECT_EQ(ref.at(k), v) << c.name;
    });
    EXPECT_EQ(seen, ref.size()) << c.name;
  }
}

TEST(PointerMap, NullIsNeverAKey) {
  PointerMap<int> map;
  map.set(nullptr, 3);
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.find(nullptr), nullptr);
  EXPECT_FALSE(map.erase(nullptr));
  map.set(key(8), 1);
  map.clear();
  EXPECT_EQ(map.find(key(8)), nullptr);
}
