// The trigonometry that reaches the play is the same bits on every processor: a sweep of each
// function is pinned by a digest (the ARM64 suite runs it under the emulator against the same
// numbers), and every result is within one float step of the exact value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/PortableMath.h"

namespace {

uint64_t fnv(uint64_t h, float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  for (int i = 0; i < 4; ++i) h = (h ^ ((u >> (8 * i)) & 0xff)) * 0x100000001b3ull;
  return h;
}

// Distance in float steps between a result and the exact value (double stands in for it).
double stepsOff(float got, double exact) {
  const float near = static_cast<float>(exact);
  const double step = std::nextafter(std::fabs(near), INFINITY) - std::fabs(near);
  return std::fabs(double(got) - exact) / step;
}

}  // namespace

TEST(PortableMath, SweepsGiveThePinnedBitsAndStayWithinAStep) {
  struct Case {
    const char* name;
    float (*f)(float);
    double (*exact)(double);
    float lo, hi;
    uint64_t digest;
  };
  const Case cases[] = {
      {"acos", engine::portable::acos, [](double x) { return std::acos(x); }, -1.0f, 1.0f, 0x65f61677f09f2fabull},
      // a bullet's rebound: angles short of a quarter turn either side, and far ones
      {"tan", engine::portable::tan, [](double x) { return std::tan(x); }, -1.5f, 1.5f, 0x5b5defccba5182d1ull},
      {"tan, far", engine::portable::tan, [](double x) { return std::tan(x); }, -2000.0f, 2000.0f, 0x9966f6a8fb99ffbbull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t h = 0xcbf29ce484222325ull;
    double worst = 0;
    const int n = 200001;
    for (int i = 0; i < n; ++i) {
      const float x = c.lo + (c.hi - c.lo) * (static_cast<float>(i) / (n - 1));
      const float y = c.f(x);
      h = fnv(h, y);
      const double e = c.exact(x);
      if (std::fabs(e) < 1e6) worst = std::max(worst, stepsOff(y, e));
    }
    EXPECT_EQ(h, c.digest) << std::hex << "0x" << h;
    EXPECT_LE(worst, 1.0);
  }
}

TEST(PortableMath, EdgesOfTheDomain) {
  EXPECT_EQ(engine::portable::acos(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(engine::portable::acos(0.0f), static_cast<float>(M_PI / 2));
  EXPECT_FLOAT_EQ(engine::portable::acos(-1.0f), static_cast<float>(M_PI));
  EXPECT_TRUE(std::isnan(engine::portable::acos(1.0001f)));
  EXPECT_TRUE(std::isnan(engine::portable::acos(NAN)));
  EXPECT_EQ(engine::portable::tan(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(engine::portable::tan(static_cast<float>(M_PI / 4)), 1.0f);
  EXPECT_TRUE(std::isnan(engine::portable::tan(INFINITY)));
  EXPECT_DOUBLE_EQ(engine::portable::atan(INFINITY), M_PI / 2);
  EXPECT_DOUBLE_EQ(engine::portable::atan(-1.0), -M_PI / 4);
  EXPECT_DOUBLE_EQ(engine::portable::atan(0.5), std::atan(0.5));
}
