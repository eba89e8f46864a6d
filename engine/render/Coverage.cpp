#include "engine/render/Coverage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// The bits of word `word` inside columns [c0, c1).
uint64_t rangeMask(int word, int c0, int c1) {
  int lo = std::max(c0 - word * 64, 0), hi = std::min(c1 - word * 64, 64);
  if (lo >= hi) return 0;
  uint64_t m = hi == 64 ? ~uint64_t(0) : ((uint64_t(1) << hi) - 1);
  return m & ~((uint64_t(1) << lo) - 1);
}

}  // namespace

Coverage::Coverage(int w, int h) : w_(w), h_(h), words_((w + 63) / 64), bits_(size_t(words_) * h, 0) {}

std::unique_ptr<Coverage> Coverage::build(const uint8_t* rgba, int w, int h) {
  if (!rgba || w <= 0 || h <= 0 || w > 65535 || h > 65535) return nullptr;
  std::unique_ptr<Coverage> c(new Coverage(w, h));
  bool anyClear = false;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = rgba + size_t(y) * w * 4;
    uint64_t* bits = &c->bits_[size_t(y) * c->words_];
    for (int x = 0; x < w; ++x) {
      if (row[x * 4 + 3]) bits[x >> 6] |= uint64_t(1) << (x & 63);
      else anyClear = true;
    }
  }
  if (!anyClear) return nullptr;
  return c;
}

const Coverage::Box& Coverage::box(int x0, int y0, int x1, int y1) {
  x0 = std::clamp(x0, 0, w_), x1 = std::clamp(x1, 0, w_);
  y0 = std::clamp(y0, 0, h_), y1 = std::clamp(y1, 0, h_);
  uint64_t key = uint64_t(x0) | uint64_t(y0) << 16 | uint64_t(x1) << 32 | uint64_t(y1) << 48;
  if (key == lastKey_) return *last_;
  auto it = boxes_.find(key);
  if (it == boxes_.end()) it = boxes_.emplace(key, compute(x0, y0, x1, y1)).first;
  lastKey_ = key;
  last_ = &it->second;
  return *last_;
}

Coverage::Box Coverage::compute(int x0, int y0, int x1, int y1) const {
  Box b;
  if (x0 >= x1 || y0 >= y1) return b;
  // A linear sample reads texels up to half a texel from its point, and one at the
  // rectangle's edge reads the ring just outside it; so the ring counts, and the box keeps a
  // whole texel clear of every texel that shows.
  const int c0 = std::max(0, x0 - 1), c1 = std::min(w_, x1 + 1);
  const int r0 = std::max(0, y0 - 1), r1 = std::min(h_, y1 + 1);
  int xl = INT_MAX, xh = INT_MIN, yl = INT_MAX, yh = INT_MIN;
  const int w0 = c0 / 64, w1 = (c1 - 1) / 64;
  for (int y = r0; y < r1; ++y) {
    const uint64_t* bits = &bits_[size_t(y) * words_];
    int first = -1, last = -1;
    for (int k = w0; k <= w1 && first < 0; ++k)
      if (uint64_t m = bits[k] & rangeMask(k, c0, c1)) first = k * 64 + __builtin_ctzll(m);
    if (first < 0) continue;
    for (int k = w1; k >= w0 && last < 0; --k)
      if (uint64_t m = bits[k] & rangeMask(k, c0, c1)) last = k * 64 + 63 - __builtin_clzll(m);
    // Texel (x, y) covers [x, x + 1] x [y, y + 1]; grown by one texel on every side.
    xl = std::min(xl, first - 1), xh = std::max(xh, last + 2);
    yl = std::min(yl, y - 1), yh = std::max(yh, y + 2);
  }
  b.x0 = std::max(xl, x0), b.x1 = std::min(xh, x1);
  b.y0 = std::max(yl, y0), b.y1 = std::min(yh, y1);
  if (b.empty()) return Box();
  b.worthIt = double(b.x1 - b.x0) * (b.y1 - b.y0) < 0.9 * double(x1 - x0) * (y1 - y0);
  return b;
}

bool trimQuadToCoverage(Coverage& cover, int texW, int texH, QuadVertex* v) {
  // One colour, and a quad and picture rectangle that are parallelograms (a sprite's always
  // are): then texel -> pixel is one affine map, and the box lands where the quad would.
  for (int k = 1; k < 4; ++k)
    if (std::memcmp(&v[k].r, &v[0].r, 4) != 0) return false;
  const float W = float(texW), H = float(texH);
  float tx[4], ty[4];
  for (int k = 0; k < 4; ++k) tx[k] = v[k].u * W, ty[k] = v[k].v * H;
  auto apart = [](float a, float b, float tol) { return !(std::fabs(a - b) <= tol); };  // NaN is apart
  if (apart(tx[3], tx[1] + tx[2] - tx[0], 1e-3f) || apart(ty[3], ty[1] + ty[2] - ty[0], 1e-3f)) return false;
  if (apart(v[3].x, v[1].x + v[2].x - v[0].x, 1e-2f) || apart(v[3].y, v[1].y + v[2].y - v[0].y, 1e-2f)) return false;
  const float e1x = tx[1] - tx[0], e1y = ty[1] - ty[0], e2x = tx[2] - tx[0], e2y = ty[2] - ty[0];
  const bool upright = std::fabs(e1y) < 1e-3f && std::fabs(e2x) < 1e-3f;
  const bool turned = std::fabs(e1x) < 1e-3f && std::fabs(e2y) < 1e-3f;
  const float det = e1x * e2y - e1y * e2x;
  if (!(upright || turned) || !(std::fabs(det) >= 1e-3f)) return false;
  const float x0 = std::min(tx[0], tx[3]), x1 = std::max(tx[0], tx[3]);
  const float y0 = std::min(ty[0], ty[3]), y1 = std::max(ty[0], ty[3]);
  // Beyond the picture its edge texels are stretched: that is not the box's to drop.
  if (!(x0 >= -1e-3f && y0 >= -1e-3f && x1 <= W + 1e-3f && y1 <= H + 1e-3f)) return false;
  auto whole = [](float a, bool up) {
    float r = std::round(a);
    return int(std::fabs(a - r) < 1e-3f ? r : (up ? std::ceil(a) : std::floor(a)));
  };
  const Coverage::Box& box = cover.box(whole(x0, false), whole(y0, false), whole(x1, true), whole(y1, true));
  if (!box.worthIt) return false;
  // Each corner keeps its side of the rectangle and moves to the box's side (never past the
  // quad's own edge, which may lie inside the whole texels asked about).
  const float bx0 = std::max(float(box.x0), x0), bx1 = std::min(float(box.x1), x1);
  const float by0 = std::max(float(box.y0), y0), by1 = std::min(float(box.y1), y1);
  const QuadVertex o[4] = {v[0], v[1], v[2], v[3]};
  // Where the box keeps the quad's edge the corners keep its exact coordinates: p (1 - f) + q f
  // gives back p and q at 0 and 1, so edge pixels fall the same way.
  auto mix = [](float p, float q, float f) { return p * (1 - f) + q * f; };
  for (int k = 0; k < 4; ++k) {
    const float bx = tx[k] - x0 < x1 - tx[k] ? bx0 : bx1;
    const float by = ty[k] - y0 < y1 - ty[k] ? by0 : by1;
    // Fractions along bl -> br and bl -> tl.
    const float dx = bx - tx[0], dy = by - ty[0];
    const float a = (dx * e2y - dy * e2x) / det, b = (e1x * dy - e1y * dx) / det;
    v[k].x = mix(mix(o[0].x, o[1].x, a), mix(o[2].x, o[3].x, a), b);
    v[k].y = mix(mix(o[0].y, o[1].y, a), mix(o[2].y, o[3].y, a), b);
    v[k].u = bx / W;
    v[k].v = by / H;
  }
  return true;
}

}  // namespace engine
