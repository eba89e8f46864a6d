#include "engine/render/FillRules.h"

namespace engine {

bool everyTexelOpaque(const uint8_t* rgba, int w, int h) {
  if (!rgba || w <= 0 || h <= 0) return false;
  const size_t n = size_t(w) * h;
  unsigned all = 255;
  for (size_t i = 0; i < n; ++i) all &= rgba[i * 4 + 3];
  return all == 255;
}

bool fullOpacity(const Quad* quads, int count) {
  unsigned all = 255;
  for (int i = 0; i < count; ++i)
    all &= quads[i].bl.color.a & quads[i].br.color.a & quads[i].tl.color.a & quads[i].tr.color.a;
  return all == 255;
}

bool outsideTarget(const QuadVertex* v, int n, float w, float h) {
  if (n <= 0) return false;
  constexpr float kMargin = 1;
  // Each test holds only when it holds for every corner, so a NaN corner keeps the quad.
  bool left = true, right = true, below = true, above = true;
  for (int i = 0; i < n; ++i) {
    left &= v[i].x < -kMargin, right &= v[i].x > w + kMargin;
    below &= v[i].y < -kMargin, above &= v[i].y > h + kMargin;
  }
  return left || right || below || above;
}

}  // namespace engine
