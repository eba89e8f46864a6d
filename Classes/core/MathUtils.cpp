/*
 * Offers dice rolls, the multiplier's picture number, cannon angles and the local date as
 * stateless helpers.
 */
#include "core/MathUtils.h"

#include <cmath>
#include <ctime>

#include "engine/base/PortableMath.h"
#include "engine/base/Random.h"

int MathUtils::randomInt(int n) {
  if (n < 1) return 1;
  // The remainder is 0 to n-1, hence the added 1.
  return static_cast<int>(engine::Random::next() % static_cast<uint32_t>(n)) + 1;
}

int MathUtils::randomInt(int lo, int hi) { return engine::Random::randInt(lo, hi); }

int MathUtils::getNumberByLevel(int m) {
  if (m == 0) return 5;
  if (m >= 1 && m <= 3) return 1;
  if (m >= 4 && m <= 30) return 2;
  if (m >= 35 && m <= 1000) return 3;
  if (m == 10000) return 4;
  // Values in the gaps, such as 31 to 34 or 1001, end here, as do negative ones.
  return 0;
}

float MathUtils::getRotationAngleByPosition(const engine::Vec2& from, const engine::Vec2& to) {
  float dx = to.x - from.x, dy = to.y - from.y;
  if (dy < 0) return dx >= 0 ? 90.0f : -90.0f;
  float len = std::sqrt(dx * dx + dy * dy);
  // Must precede the division below, which would otherwise be 0 by 0.
  if (len == 0) return 0.0f;  // no direction: straight up
  // acos gives only the size of the angle, and dx its side: (1, 1) gives 45 and (-1, 1) gives -45.
  float a = engine::portable::acos(dy / len) * 180.0f / static_cast<float>(M_PI);
  return dx >= 0 ? a : -a;
}

float MathUtils::angle2radian(float degrees) { return degrees * static_cast<float>(M_PI) / 180.0f; }

void MathUtils::getCurrentDate(int* month, int* day) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  if (month) *month = local.tm_mon + 1;
  if (day) *day = local.tm_mday;
}
