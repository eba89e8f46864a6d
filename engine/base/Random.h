// The engine-wide random source, seedable so that a whole play can be replayed.
#pragma once
#include <cstdint>

namespace engine {

class Random {
 public:
  static void seed(uint32_t s);
  static uint32_t next();                 // uniform 32-bit value
  static int randInt(int lo, int hi);     // inclusive; lo when hi <= lo
  static float rand01();                  // [0, 1)
  static float randMinus1To1();           // [-1, 1)
};

}  // namespace engine
