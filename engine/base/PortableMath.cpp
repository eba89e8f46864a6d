#include "engine/base/PortableMath.h"

#include <cmath>

namespace engine::portable {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt3 = 1.73205080756887729353;
constexpr double kTanPiOver12 = 0.26794919243112270647;  // 2 - sqrt(3)

// atan of 0 <= x <= tan(pi/12) by its series: the 15th term is below 1e-19 of the first.
double atanSmall(double x) {
  const double x2 = x * x;
  double term = x, sum = x;
  for (int k = 3; k <= 31; k += 2) {
    term *= -x2;
    sum += term / k;
  }
  return sum;
}

// sin and cos of |x| <= pi/4 by their series (terms to x^17 and x^18: below 1e-17).
double sinSmall(double x) {
  const double x2 = x * x;
  double term = x, sum = x;
  for (int k = 2; k <= 16; k += 2) {
    term *= -x2 / (k * (k + 1));
    sum += term;
  }
  return sum;
}
double cosSmall(double x) {
  const double x2 = x * x;
  double term = 1, sum = 1;
  for (int k = 1; k <= 17; k += 2) {
    term *= -x2 / (k * (k + 1));
    sum += term;
  }
  return sum;
}

}  // namespace

double atan(double x) {
  if (std::isnan(x)) return x;
  const bool negative = x < 0;
  if (negative) x = -x;
  const bool inverted = x > 1;
  if (inverted) x = 1 / x;  // atan x = pi/2 - atan(1/x); infinity gives 0 here
  double r;
  if (x > kTanPiOver12)  // atan x = pi/6 + atan((sqrt3 x - 1) / (sqrt3 + x))
    r = kPi / 6 + atanSmall((x * kSqrt3 - 1) / (kSqrt3 + x));
  else
    r = atanSmall(x);
  if (inverted) r = kPi / 2 - r;
  return negative ? -r : r;
}

float acos(float xf) {
  const double x = xf;
  if (!(x >= -1 && x <= 1)) return std::nanf("");
  if (x == -1) return static_cast<float>(kPi);
  // acos x = 2 atan(sqrt((1 - x) / (1 + x)))
  return static_cast<float>(2 * atan(std::sqrt((1 - x) / (1 + x))));
}

float tan(float xf) {
  const double x = xf;
  if (!std::isfinite(x)) return std::nanf("");
  // x = k pi/2 + r with |r| <= pi/4; pi/2 in two parts, so r keeps its bits for moderate k.
  constexpr double kHalfPiHi = 1.57079632673412561417;  // 33 bits: k * hi is exact for |k| < 2^20
  constexpr double kHalfPiLo = 6.07710050650619224932e-11;
  const double k = std::nearbyint(x / (kPi / 2));
  const double r = (x - k * kHalfPiHi) - k * kHalfPiLo;
  const double s = sinSmall(r), c = cosSmall(r);
  const bool odd = static_cast<long long>(k) % 2 != 0;
  return static_cast<float>(odd ? -c / s : s / c);
}

}  // namespace engine::portable
