/*
 * Moves a node along a smooth curve through a list of points. Each update turns the progress into
 * a span of the list and a place within it, blends the four points around that span, and adds any
 * shift others have given the node since the start. Point lists are recycled through a shared
 * pool, which can be stocked ahead of time.
 */
#include "engine/actions/CardinalSpline.h"

#include <algorithm>

#include "engine/base/SpareVectors.h"
#include "engine/node/Node.h"

namespace engine {

namespace {
// Every fish swims a spline of hundreds of points: the lists of those gone serve the next.
SpareVectors<Vec2, 64>& sparePoints() {
  static auto* spares = new SpareVectors<Vec2, 64>();  // outlives the actions freed at exit
  return *spares;
}
// Least capacity asked for when init has to grow a list itself; at 0 the number of points decides.
size_t g_listRoom = 0;
}  // namespace

void CardinalSplineTo::reserveLists(size_t longest, size_t spares) {
  g_listRoom = longest;
  for (size_t i = 0; i < spares && longest > 0; ++i) {
    std::vector<Vec2> v;
    v.reserve(longest);
    sparePoints().give(v);
  }
}

size_t CardinalSplineTo::listRoom() { return g_listRoom; }

CardinalSplineTo::~CardinalSplineTo() { sparePoints().give(points_); }

CardinalSplineTo* CardinalSplineTo::create(float d, const std::vector<Vec2>& points, float tension) {
  return createAndInit<CardinalSplineTo>(d, points, tension);
}

bool CardinalSplineTo::init(float d, const std::vector<Vec2>& points, float tension) {
  if (points.empty()) return false;
  initWithDuration(d);
  if (points_.capacity() < points.size() && &points != &points_) {
    sparePoints().give(points_);
    sparePoints().take(points_, points.size());
    if (points_.capacity() < points.size()) points_.reserve(std::max(points.size(), g_listRoom));
  }
  points_.assign(points.begin(), points.end());
  tension_ = tension;
  // Five points make four spans of 0.25 each; a lone point takes 1, which avoids a division by
  // zero.
  deltaT_ = points_.size() > 1 ? 1.0f / static_cast<float>(points_.size() - 1) : 1.0f;
  return true;
}

void CardinalSplineTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  previousPosition_ = target->getPosition();
  accumulatedDiff_ = Vec2();
}

// Repeats the end points past either end, so the outer spans have four points too. The list must
// not be empty, which init ensures.
const Vec2& CardinalSplineTo::pointAt(int i) const {
  int n = static_cast<int>(points_.size());
  return points_[static_cast<size_t>(std::min(n - 1, std::max(0, i)))];
}

// Gives p1 at t = 0 and p2 at t = 1. A tension of 1 makes s zero, so p0 and p3 drop out.
Vec2 CardinalSplineTo::cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3,
                                        float tension, float t) {
  float t2 = t * t, t3 = t2 * t;
  float s = (1 - tension) / 2;
  float b1 = s * ((-t3 + (2 * t2)) - t);
  float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
  float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
  float b4 = s * (t3 - t2);
  return Vec2(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

// If the last update wrote x = 10 and the node is now at 13, the 3 is added to this and later
// positions.
Vec2 CardinalSplineTo::correctForOutsideMoves(const Vec2& newPos) {
  if (!target_) return newPos;
  Vec2 diff = target_->getPosition() - previousPosition_;
  if (diff.x != 0 || diff.y != 0) accumulatedDiff_ += diff;
  return newPos + accumulatedDiff_;
}

void CardinalSplineTo::update(float t) {
  if (!target_) return;
  int p;
  float lt;
  if (t >= 1.0f) {
    // With lt = 1 and the index clamped, this lands exactly on the last point.
    p = static_cast<int>(points_.size()) - 1;
    lt = 1;
  } else {
    // With five points, t = 0.6 gives p = 2 and lt = 0.4.
    p = static_cast<int>(t / deltaT_);
    lt = (t - deltaT_ * static_cast<float>(p)) / deltaT_;
  }
  Vec2 pos = cardinalSplineAt(pointAt(p - 1), pointAt(p), pointAt(p + 1), pointAt(p + 2), tension_, lt);
  updatePosition(correctForOutsideMoves(pos));
}

void CardinalSplineTo::updatePosition(const Vec2& newPos) {
  target_->setPosition(newPos);
  // Includes the shift, so the next update doesn't count it again.
  previousPosition_ = newPos;
}

CatmullRomTo* CatmullRomTo::create(float d, const std::vector<Vec2>& points) {
  return createAndInit<CatmullRomTo>(d, points);
}

}  // namespace engine

namespace engine {
CardinalSplineTo* CardinalSplineTo::clone() const { return CardinalSplineTo::create(duration_, points_, tension_); }
CatmullRomTo* CatmullRomTo::clone() const { return CatmullRomTo::create(duration_, points_); }
}  // namespace engine
