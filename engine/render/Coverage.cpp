#include "engine/render/Coverage.h"

#include <algorithm>
#include <climits>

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

}  // namespace engine
