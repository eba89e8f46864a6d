// Moves a node along a cardinal spline through control points, every segment taking the
// same time. Moves made on the node from outside while it runs are kept (added to the path).
// Subclasses may compute their own position per step and still use the correction and
// updatePosition().
#pragma once
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

class CardinalSplineTo : public ActionInterval {
 public:
  ~CardinalSplineTo() override;  // leaves its points' memory to the next spline
  CardinalSplineTo* clone() const override;
  static CardinalSplineTo* create(float duration, const std::vector<Vec2>& points, float tension);
  bool init(float duration, const std::vector<Vec2>& points, float tension);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  // Sets the node's position and remembers it, so the next step can tell outside moves.
  virtual void updatePosition(const Vec2& newPos);

  const std::vector<Vec2>& getPoints() const { return points_; }
  // The longest list a spline of this program will hold (a play's longest fish track): a list
  // that must grow grows to that at once, so kept lists serve any later spline, and `spares`
  // such lists are kept ready before play. 0 grows lists to their own size.
  static void reserveLists(size_t longest, size_t spares);
  static size_t listRoom();
  float getTension() const { return tension_; }
  float getDeltaT() const { return deltaT_; }
  const Vec2& getAccumulatedDiff() const { return accumulatedDiff_; }

  static Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension,
                               float t);

 protected:
  // Adds what was moved from outside since the last step, and returns the corrected point.
  Vec2 correctForOutsideMoves(const Vec2& newPos);
  const Vec2& pointAt(int i) const;  // clamped to the ends

  std::vector<Vec2> points_;
  float tension_ = 0;
  float deltaT_ = 0;
  Vec2 previousPosition_;
  Vec2 accumulatedDiff_;
};

class CatmullRomTo : public CardinalSplineTo {
 public:
  CatmullRomTo* clone() const override;
  static CatmullRomTo* create(float duration, const std::vector<Vec2>& points);
  bool init(float duration, const std::vector<Vec2>& points) { return CardinalSplineTo::init(duration, points, 0.5f); }
};

}  // namespace engine
