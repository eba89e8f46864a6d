// A fish's motion along its track: straight from point to point, every segment the same time
// (the points are samples 25 ms apart), turning to each point's heading. Moves made on the
// sprite from outside while it swims are kept, as the spline move keeps them.
#pragma once
#include <vector>

#include "data/PathMgr.h"
#include "engine/actions/CardinalSpline.h"

class FishAddition;

// A target that something (a fish's ring or group mark) may follow along its track.
class TrackFollowed {
 public:
  virtual FishAddition* trackFollower() const { return nullptr; }  // nothing, unless the target says

 protected:
  ~TrackFollowed() = default;
};

class FishMoveAnimation : public engine::CardinalSplineTo {
 public:
  static constexpr float kSecondsPerPoint = 0.025f;

  // Null when there are no points.
  static FishMoveAnimation* createAnimation(float duration, const std::vector<Move_Point>& points,
                                            const engine::Vec2& offset);
  bool initWithTrack(float duration, const std::vector<Move_Point>& points, const engine::Vec2& offset);

  ~FishMoveAnimation() override;  // leaves its headings' memory to the next fish
  void startWithTarget(engine::Node* target) override;
  void update(float t) override;
  FishMoveAnimation* clone() const override;

  // The turn from heading a to heading b over one segment: non-zero only across the 0/360 seam.
  static float seamTurn(float a, float b);
  // The play's longest track, and how many of its lists (points and headings) to keep ready.
  static void reserveLists(size_t longest, size_t spares);

  const std::vector<float>& getHeadings() const { return headings_; }

 private:
  std::vector<float> headings_;  // beside the base's points, already shifted by the offset
  TrackFollowed* followed_ = nullptr;  // the target when something follows it, looked up once
};
