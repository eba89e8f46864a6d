// A slider: a track, a fill that grows from the left up to the thumb, and a thumb the
// finger drags. The value runs over [minimumValue, maximumValue] along the track, and is
// held to the narrower allowed range when one is set (so the thumb can sit flush with the
// track's ends while the value still reads 0 and 1). Changes call the value-changed callback.
#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/node/Layer.h"

namespace engine {

class Sprite;
class ProgressTimer;
class Touch;

class Slider : public Layer {
 public:
  using Callback = std::function<void(Ref* sender)>;

  // Names are frames of the sprite-frame cache, else image files.
  static Slider* create(const std::string& track, const std::string& fill, const std::string& thumb);
  static Slider* create(Sprite* track, Sprite* fill, Sprite* thumb);
  bool initWithSprites(Sprite* track, Sprite* fill, Sprite* thumb);

  void setMinimumValue(float v);
  float getMinimumValue() const { return min_; }
  void setMaximumValue(float v);
  float getMaximumValue() const { return max_; }
  void setMinimumAllowedValue(float v);
  float getMinimumAllowedValue() const { return minAllowed_; }
  void setMaximumAllowedValue(float v);
  float getMaximumAllowedValue() const { return maxAllowed_; }
  void setValue(float v);  // held to the allowed range; calls back when it changes
  float getValue() const { return value_; }
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  void setValueChangedCallback(const Callback& cb) { callback_ = cb; }

  // The value a point on the track (in world coordinates) stands for.
  float valueForLocation(const Vec2& worldPoint) const;

  Sprite* getThumbSprite() const { return thumb_; }
  ProgressTimer* getProgressTimer() const { return fill_; }
  Sprite* getBackgroundSprite() const { return track_; }

  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;

 protected:
  Slider() = default;
  void layout();
  bool isTouchInside(const Vec2& worldPoint) const;

  Sprite* track_ = nullptr;
  ProgressTimer* fill_ = nullptr;
  Sprite* thumb_ = nullptr;
  float min_ = 0, max_ = 1, minAllowed_ = 0, maxAllowed_ = 1;
  bool allowedSet_ = false;
  float value_ = 0;
  bool enabled_ = true;
  bool tracking_ = false;
  Callback callback_;
};

}  // namespace engine
