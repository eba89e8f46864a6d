// A progress timer shows part of a sprite by a percentage: radial (a clockwise sweep from
// twelve o'clock around the midpoint) or bar (a rectangle that grows from the midpoint along
// the change rate: midpoint (0, y) with rate (1, 0) fills from left to right).
// It is the PercentageTarget that ProgressTo/ProgressFromTo drive.
#pragma once
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/render/Renderer.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node, public PercentageTarget {
 public:
  enum class Type { RADIAL, BAR };

  static ProgressTimer* create(Sprite* sprite);
  bool initWithSprite(Sprite* sprite);

  void setType(Type t);
  Type getType() const { return type_; }
  // 0 to 100; values outside are held to the range. Subclasses may follow every update.
  void setPercentage(float p) override;
  float getPercentage() const override { return percentage_; }
  void setMidpoint(const Vec2& m);
  const Vec2& getMidpoint() const { return midpoint_; }
  void setBarChangeRate(const Vec2& r);
  const Vec2& getBarChangeRate() const { return barChangeRate_; }
  void setReverseProgress(bool r);
  bool isReverseProgress() const { return reverse_; }
  void setSprite(Sprite* s);
  Sprite* getSprite() const { return sprite_.get(); }

  void setOpacity(uint8_t o) override;
  void setColor(const Color3B& c) override;
  void draw(Renderer* r, const AffineTransform& nodeToWorld) override;

  // The shape drawn, in normalised sprite coordinates (0..1, y up): a triangle fan for
  // RADIAL (first point the midpoint), the four corners bl, br, tl, tr for BAR.
  std::vector<Vec2> shape() const;

 protected:
  ProgressTimer() = default;
  ~ProgressTimer() override;
  Type type_ = Type::RADIAL;
  float percentage_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 barChangeRate_{1, 1};
  bool reverse_ = false;
  RefPtr<Sprite> sprite_;
};

}  // namespace engine
