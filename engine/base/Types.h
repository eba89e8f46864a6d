// Geometry and colour value types shared by the whole engine and the game.
// Coordinates are points, origin bottom left, y up; rotations are degrees clockwise.
#pragma once
#include <cmath>
#include <cstdint>

namespace engine {

// Comparison is exact per component, so vectors that differ by a rounding error are unequal.
struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
  bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Vec2& o) const { return !(*this == o); }
  float length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when lengths are only compared; the other side must then be squared too:
  // (3, 4) gives 25 here and 5 from length().
  float lengthSq() const { return x * x + y * y; }
  float distance(const Vec2& o) const { return (*this - o).length(); }
  float dot(const Vec2& o) const { return x * o.x + y * o.y; }
  // The zero vector has no direction and comes back as (0, 0) instead of dividing by zero; (3, 4)
  // becomes (0.6, 0.8).
  Vec2 normalized() const { float l = length(); return l > 0 ? Vec2(x / l, y / l) : Vec2(); }
};
using Point = Vec2;

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  bool operator!=(const Size& o) const { return !(*this == o); }
};

// Sizes are expected to be zero or more: nothing normalises a negative one, which would put the
// max edge below the min edge.
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  float getMinX() const { return origin.x; }
  float getMaxX() const { return origin.x + size.width; }
  float getMidX() const { return origin.x + size.width * 0.5f; }
  float getMinY() const { return origin.y; }
  float getMaxY() const { return origin.y + size.height; }
  float getMidY() const { return origin.y + size.height * 0.5f; }
  // All four edges count as inside, so a point on a border shared by two rects is in both.
  bool containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // Looks for a gap on either axis and negates the result. The comparisons are strict, so rects
  // that merely touch, such as x ranges 0..10 and 10..20, do intersect.
  bool intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
  bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// Row-vector affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  static AffineTransform identity() { return {}; }
  Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this, then t (the result maps a point first through *this, then through t).
  AffineTransform concat(const AffineTransform& t) const {
    // Order matters: doubling and then moving by 10 takes x = 1 to 12, while moving first gives
    // 22. This translation passes through t's linear part before t's own is added.
    return {a * t.a + b * t.c, a * t.b + b * t.d, c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
  }
  AffineTransform invert() const {
    float det = a * d - b * c;
    // A zero determinant, as from a zero scale, has no inverse; the caller gets the identity and
    // no other signal.
    if (det == 0) return {};
    float id = 1.0f / det;
    return {id * d, -id * b, -id * c, id * a, id * (c * ty - d * tx), id * (b * tx - a * ty)};
  }
  Rect applyRect(const Rect& r) const;
};

// A rotated rect is no longer upright, so all four corners are mapped and their bounding box
// returned. A 10 by 10 square turned by 45 degrees gives a box about 14.14 wide.
inline Rect AffineTransform::applyRect(const Rect& r) const {
  Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
               apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
  // Starts from a real corner, not from 0, which would stretch the box to the origin.
  float minx = p[0].x, maxx = p[0].x, miny = p[0].y, maxy = p[0].y;
  for (auto& q : p) {
    minx = std::fmin(minx, q.x); maxx = std::fmax(maxx, q.x);
    miny = std::fmin(miny, q.y); maxy = std::fmax(maxy, q.y);
  }
  // Taking max minus min keeps the size non-negative even when the transform mirrors.
  return {minx, miny, maxx - minx, maxy - miny};
}

struct Color3B {
  uint8_t r = 255, g = 255, b = 255;
  constexpr Color3B() = default;
  constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Color3B& o) const { return !(*this == o); }
  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
  static constexpr Color3B red() { return {255, 0, 0}; }
  static constexpr Color3B green() { return {0, 255, 0}; }
};

struct Color4B {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color4B(Color3B c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
  bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Here 1 is a full channel, against 255 in Color4B, and nothing clamps the values.
struct Color4F {
  float r = 1, g = 1, b = 1, a = 1;
};

// How a node's pixels combine with what is under them.
enum class BlendMode : uint8_t { Normal, Additive };

}  // namespace engine
