// Which texels of a picture show anything (alpha above zero), one bit a texel, and for a
// rectangle of it the smaller rectangle outside which every sample, nearest or linear, reads
// only transparent texels. Drawing a quad by that box instead of the whole rectangle leaves the
// same pixels and shades fewer of them. (A box, not a closer outline: a rasteriser pays for
// every extra triangle edge about what it saves in corners.)
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Coverage {
 public:
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // texels [x0, x1) x [y0, y1); empty when nothing shows
    bool worthIt = false;                 // clearly smaller than the rectangle asked about
    bool empty() const { return x0 >= x1 || y0 >= y1; }
  };

  // Null when every texel shows: no box would be smaller than its rectangle.
  static std::unique_ptr<Coverage> build(const uint8_t* rgba, int w, int h);

  int width() const { return w_; }
  int height() const { return h_; }
  bool shows(int x, int y) const { return (bits_[size_t(y) * words_ + (x >> 6)] >> (x & 63)) & 1; }

  // The box for texels [x0, x1) x [y0, y1) (clamped to the picture), kept once worked out.
  const Box& box(int x0, int y0, int x1, int y1);

 private:
  Coverage(int w, int h);
  Box compute(int x0, int y0, int x1, int y1) const;

  int w_, h_, words_;
  std::vector<uint64_t> bits_;
  std::unordered_map<uint64_t, Box> boxes_;
  uint64_t lastKey_ = ~uint64_t(0);
  const Box* last_ = nullptr;
};

// A vertex in output pixels, laid out as SDL_Vertex (the GL backend streams the same layout).
struct QuadVertex {
  float x, y;
  uint8_t r, g, b, a;
  float u, v;
};

// Shrinks a quad (bl, br, tl, tr) of a texW by texH picture to the box of what it shows; false
// when it is left whole (several colours, not a parallelogram, reaching outside the picture,
// or a box no smaller).
bool trimQuadToCoverage(Coverage& cover, int texW, int texH, QuadVertex* v);

}  // namespace engine
