/*
 * Draws part of a sprite's texture as a percentage meter. shape() turns the percentage, midpoint,
 * change rate and direction into points of a unit square with y up, and draw() maps each point to
 * both a position and a texture coordinate, so the image stays in place while the cut moves. The
 * sprite supplies texture, rectangle and blend mode, but the colour comes from this node. The
 * setters clamp their input, and shape() relies on the midpoint lying inside the square.
 */
#include "engine/ui/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/sprite/Texture2D.h"
#include "engine/ui/QuadUtil.h"

namespace engine {

ProgressTimer::~ProgressTimer() = default;

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Where the ray from m in direction d leaves the unit square.
Vec2 exitPoint(const Vec2& m, const Vec2& d) {
  // Keeps the smallest t at which the ray meets a side it heads towards. Components near zero are
  // skipped to avoid dividing by them, and a direction with neither gives back m. From (0.5, 0.5)
  // along (0, 1), t is 0.5 and the exit (0.5, 1).
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, (1 - m.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - m.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
  if (t > 1e8f) t = 0;
  Vec2 p = m + d * t;
  return {std::clamp(p.x, 0.f, 1.f), std::clamp(p.y, 0.f, 1.f)};
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  auto* p = new ProgressTimer();
  if (p->initWithSprite(sprite)) {
    p->autorelease();
    return p;
  }
  delete p;
  return nullptr;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setSprite(sprite);
  return true;
}

// A null sprite is accepted: the size falls back to Size() and draw() returns early.
void ProgressTimer::setSprite(Sprite* s) {
  sprite_ = s;
  setContentSize(s ? s->getContentSize() : Size());
}

void ProgressTimer::setType(Type t) { type_ = t; }

void ProgressTimer::setPercentage(float p) { percentage_ = std::clamp(p, 0.f, 100.f); }

void ProgressTimer::setMidpoint(const Vec2& m) {
  midpoint_ = Vec2(std::clamp(m.x, 0.f, 1.f), std::clamp(m.y, 0.f, 1.f));
}

void ProgressTimer::setBarChangeRate(const Vec2& r) {
  barChangeRate_ = Vec2(std::clamp(r.x, 0.f, 1.f), std::clamp(r.y, 0.f, 1.f));
}

void ProgressTimer::setReverseProgress(bool r) { reverse_ = r; }

void ProgressTimer::setOpacity(uint8_t o) {
  Node::setOpacity(o);
  if (sprite_) sprite_->setOpacity(o);
}

void ProgressTimer::setColor(const Color3B& c) {
  Node::setColor(c);
  if (sprite_) sprite_->setColor(c);
}

std::vector<Vec2> ProgressTimer::shape() const {
  float alpha = percentage_ / 100.f;
  std::vector<Vec2> pts;
  if (alpha <= 0) return pts;
  if (type_ == Type::BAR) {
    // Along each axis the bar spans alpha of the side around the midpoint (a side whose rate
    // is 0 stays whole), pushed back inside the unit square when it would leave it.
    Vec2 half((1 - barChangeRate_.x + alpha * barChangeRate_.x) * 0.5f,
              (1 - barChangeRate_.y + alpha * barChangeRate_.y) * 0.5f);
    // Midpoint (0, 0.5) with rate (1, 0) at 25% gives half (0.125, 0.5); x spans -0.125 to 0.125
    // and is pushed to 0 to 0.25, the left quarter.
    Vec2 mn = midpoint_ - half, mx = midpoint_ + half;
    if (mn.x < 0) { mx.x -= mn.x; mn.x = 0; }
    if (mx.x > 1) { mn.x -= mx.x - 1; mx.x = 1; }
    if (mn.y < 0) { mx.y -= mn.y; mn.y = 0; }
    if (mx.y > 1) { mn.y -= mx.y - 1; mx.y = 1; }
    return {{mn.x, mn.y}, {mx.x, mn.y}, {mn.x, mx.y}, {mx.x, mx.y}};
  }
  const Vec2 m = midpoint_;
  float sign = reverse_ ? -1.f : 1.f;
  // Angle 0 points straight up. The sign mirrors x here and in the atan2 below; both must agree or
  // a reversed sweep would pick the wrong corners.
  auto dirAt = [&](float theta) { return Vec2(sign * std::sin(theta), std::cos(theta)); };
  float end = kTwoPi * std::min(alpha, 1.f);
  pts.push_back(m);
  pts.push_back(exitPoint(m, dirAt(0)));
  struct C { float angle; Vec2 p; };
  std::vector<C> corners;
  for (Vec2 c : {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)}) {
    Vec2 d = c - m;
    if (d.lengthSq() < 1e-12f) continue;
    float a = std::atan2(sign * d.x, d.y);
    if (a < 0) a += kTwoPi;
    // A corner at angle 0 is already the first exit point, so it is not added twice.
    if (a > 1e-6f && a < end) corners.push_back({a, c});
  }
  // The fan needs its rim in sweep order. At 50% from the centre the points are the midpoint,
  // (0.5, 1), (1, 1), (1, 0) and (0.5, 0).
  std::sort(corners.begin(), corners.end(), [](const C& a, const C& b) { return a.angle < b.angle; });
  for (auto& c : corners) pts.push_back(c.p);
  pts.push_back(exitPoint(m, dirAt(end)));
  return pts;
}

void ProgressTimer::draw(Renderer* r, const AffineTransform& t) {
  if (!r || !sprite_ || !sprite_->getTexture()) return;
  std::vector<Vec2> pts = shape();
  if (pts.empty()) return;
  Texture2D* tex = sprite_->getTexture();
  Rect tr = sprite_->getTextureRect();
  float tw = static_cast<float>(tex->getPixelsWide()), th = static_cast<float>(tex->getPixelsHigh());
  const Size& cs = getContentSize();
  Color4B col = tint(getDisplayedColor(), getDisplayedOpacity());
  auto vert = [&](const Vec2& n) {
    V2F_C4B_T2F v;
    v.pos = t.apply(Vec2(n.x * cs.width, n.y * cs.height));
    v.color = col;
    v.u = (tr.origin.x + n.x * tr.size.width) / tw;
    // Flipped because shape() has y up while v is 0 at the image's top row.
    v.v = (tr.origin.y + (1 - n.y) * tr.size.height) / th;
    return v;
  };
  BlendMode blend = sprite_->getBlendMode();
  if (type_ == Type::BAR) {
    Quad q{vert(pts[0]), vert(pts[1]), vert(pts[2]), vert(pts[3])};
    r->drawQuads(tex, &q, 1, blend);
    return;
  }
  std::vector<V2F_C4B_T2F> verts;
  verts.reserve(pts.size());
  for (const Vec2& p : pts) verts.push_back(vert(p));
  std::vector<int> idx;
  // Each triangle joins the midpoint to two neighbouring rim points, so five points give three
  // triangles.
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    idx.push_back(0);
    idx.push_back(static_cast<int>(i));
    idx.push_back(static_cast<int>(i + 1));
  }
  r->drawTriangles(tex, verts.data(), static_cast<int>(verts.size()), idx.data(),
                   static_cast<int>(idx.size()), blend);
}

}  // namespace engine
