/*
 * Moves a fish along straight segments between track points and turns it by the heading stored for
 * each point. The points live in the spline base and the headings here, index for index, so both
 * lists must keep the same length. Heading lists circulate: the destructor gives its list to a
 * shared store and initWithTrack() takes one back, which spares the heap while fish come and go.
 */
#include "fish/FishMoveAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/SpareVectors.h"
#include "fish/FishAddition.h"

namespace {
engine::SpareVectors<float, 64>& spareHeadings() {
  static auto* spares = new engine::SpareVectors<float, 64>();  // outlives the actions freed at exit
  return *spares;
}
}  // namespace

void FishMoveAnimation::reserveLists(size_t longest, size_t spares) {
  engine::CardinalSplineTo::reserveLists(longest, spares);
  for (size_t i = 0; i < spares && longest > 0; ++i) {
    std::vector<float> v;
    v.reserve(longest);
    spareHeadings().give(v);
  }
}

FishMoveAnimation::~FishMoveAnimation() { spareHeadings().give(headings_); }

FishMoveAnimation* FishMoveAnimation::createAnimation(float duration, const std::vector<Move_Point>& points,
                                                      const engine::Vec2& offset) {
  auto* a = new FishMoveAnimation();
  if (!a->initWithTrack(duration, points, offset)) {
    delete a;
    return nullptr;
  }
  a->autorelease();
  return a;
}

bool FishMoveAnimation::initWithTrack(float duration, const std::vector<Move_Point>& points,
                                      const engine::Vec2& offset) {
  // The shifted points only pass through to the spline, which keeps its own copy.
  static std::vector<engine::Vec2> positions;
  // The scratch list is static, so it serves one call at a time and keeps its capacity for the
  // next.
  positions.clear();
  const size_t room = std::max(points.size(), engine::CardinalSplineTo::listRoom());
  positions.reserve(room);
  headings_.clear();
  if (headings_.capacity() < points.size()) {
    // A list that is too small goes back to the store before a larger one is taken; only when the
    // store has none that fits is new memory reserved.
    spareHeadings().give(headings_);
    spareHeadings().take(headings_, points.size());
    if (headings_.capacity() < points.size()) headings_.reserve(room);
  }
  for (const Move_Point& mp : points) {
    positions.push_back(mp.point + offset);
    headings_.push_back(mp.angle);
  }
  return CardinalSplineTo::init(duration, positions, 0);
}

FishMoveAnimation* FishMoveAnimation::clone() const {
  // The points are stored shifted already.
  std::vector<Move_Point> track(points_.size());
  for (size_t i = 0; i < track.size(); ++i) {
    track[i].point = points_[i];
    track[i].angle = headings_[i];
  }
  return createAnimation(duration_, track, engine::Vec2());
}

void FishMoveAnimation::startWithTarget(engine::Node* target) {
  CardinalSplineTo::startWithTarget(target);
  followed_ = dynamic_cast<TrackFollowed*>(target);
}

// From 350 to 10 the turn is (360 - 350) + 10 = 20, from 10 to 350 it is -20. From 10 to 20 it is
// 0: the heading then holds for the segment and changes at the next point.
float FishMoveAnimation::seamTurn(float a, float b) {
  if ((a > 0 && a < 90 && b > 270 && b < 360) || (a > 90 && a < 180 && b > a + 180 && b < 360))
    return -((360 - b) + a);
  if ((a > 180 && a < 270 && b > 0 && b < a - 180) || (a > 270 && a < 360 && b > 0 && b < 90))
    return (360 - a) + b;
  return 0;
}

void FishMoveAnimation::update(float t) {
  if (!target_ || points_.empty()) return;
  const int n = static_cast<int>(points_.size());
  int p;
  float u;
  if (t == 1.0f) {
    p = n - 1;
    u = 1;
  } else {
    p = static_cast<int>(std::floor(t / deltaT_));
    u = (t - static_cast<float>(p) * deltaT_) / deltaT_;
  }
  // Rounding in the division can push the index past the last point, so it is clamped before use.
  p = std::max(0, std::min(p, n - 1));
  const int q = std::min(p + 1, n - 1);

  const engine::Vec2& a = points_[static_cast<size_t>(p)];
  const engine::Vec2& b = points_[static_cast<size_t>(q)];
  engine::Vec2 pos(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u);
  pos = correctForOutsideMoves(pos);
  updatePosition(pos);

  float rotation = 0;
  if (t >= 0 && t <= 1) {
    float ha = headings_[static_cast<size_t>(p)];
    float hb = headings_[static_cast<size_t>(q)];
    rotation = ha + seamTurn(ha, hb) * u + 180.0f;
    target_->setRotation(rotation);
  }

  if (followed_) {
    if (FishAddition* add = followed_->trackFollower()) {
      add->setPosition(pos);
      // Only the bomb mark turns with its fish; the rings of types 1 and 3 are turned by their own
      // action.
      if (add->getFishAdditionType() == 4) add->setRotation(rotation);
    }
  }
}
