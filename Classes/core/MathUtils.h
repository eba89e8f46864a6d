// The game's small numeric helpers over the engine's seedable random source.
#pragma once
#include "engine/base/Types.h"

class MathUtils {
 public:
  // Whole number from 1 to n; 1 when n < 1.
  static int randomInt(int n);
  // Whole number drawn evenly from lo to hi, both included; lo when hi <= lo.
  static int randomInt(int lo, int hi);
  // The cannon picture number of a multiplier: 1 (1-3), 2 (4-30), 3 (35-1000), 4 (10000),
  // 5 (0), else 0.
  static int getNumberByLevel(int multiplier);
  // Degrees from the upward vertical to the direction from -> to, clockwise positive;
  // +-90 for any direction below the horizontal.
  static float getRotationAngleByPosition(const engine::Vec2& from, const engine::Vec2& to);
  static float angle2radian(float degrees);
  static void getCurrentDate(int* month, int* day);  // local time, month 1-12
};
