// The game's small numeric helpers over the engine's seedable random source.
#pragma once

class MathUtils {
 public:
  // Whole number drawn evenly from lo to hi, both included; lo when hi <= lo.
  static int randomInt(int lo, int hi);
};
