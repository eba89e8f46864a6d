/*
 * Holds one number between two bounds and shows it as the place of a thumb over a track with an
 * optional fill. A touch becomes a value in valueForLocation, and touches and range setters alike
 * go through setValue, which clamps, has layout move the sprites and then runs the callback. The
 * touch handlers share tracking_, so moves and ends count only after a touch began on the slider.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"

namespace engine {

Slider* Slider::create(const std::string& track, const std::string& fill, const std::string& thumb) {
  // A name that yields no Sprite casts to null; initWithSprites accepts that for the fill but
  // fails for the track or thumb.
  return create(dynamic_cast<Sprite*>(makeSpriteForName(track)), dynamic_cast<Sprite*>(makeSpriteForName(fill)),
                dynamic_cast<Sprite*>(makeSpriteForName(thumb)));
}

Slider* Slider::create(Sprite* track, Sprite* fill, Sprite* thumb) {
  auto* s = new Slider();
  if (s->initWithSprites(track, fill, thumb)) {
    s->autorelease();
    return s;
  }
  delete s;
  return nullptr;
}

bool Slider::initWithSprites(Sprite* track, Sprite* fill, Sprite* thumb) {
  if (!Layer::init() || !track || !thumb) return false;
  ignoreAnchorPointForPosition(false);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  track_ = track;
  thumb_ = thumb;
  setContentSize(track->getContentSize());
  track_->setAnchorPoint(Vec2(0.5f, 0.5f));
  addChild(track_);
  if (fill) {
    fill_ = ProgressTimer::create(fill);
    fill_->setType(ProgressTimer::Type::BAR);
    fill_->setMidpoint(Vec2(0, 0.5f));
    fill_->setBarChangeRate(Vec2(1, 0));
    fill_->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(fill_);
  }
  thumb_->setAnchorPoint(Vec2(0.5f, 0.5f));
  addChild(thumb_);
  setTouchEnabled(true);
  layout();
  return true;
}

void Slider::setMinimumValue(float v) {
  min_ = v;
  // Keeps the range from inverting: a minimum of 5 with a maximum of 1 pushes the maximum to 6.
  // The allowed bounds follow the range until one is set explicitly.
  if (max_ <= min_) max_ = min_ + 1;
  if (!allowedSet_) minAllowed_ = min_, maxAllowed_ = max_;
  setValue(value_);
  layout();
}

void Slider::setMaximumValue(float v) {
  max_ = v;
  if (min_ >= max_) min_ = max_ - 1;
  if (!allowedSet_) minAllowed_ = min_, maxAllowed_ = max_;
  setValue(value_);
  layout();
}

void Slider::setMinimumAllowedValue(float v) {
  allowedSet_ = true;
  minAllowed_ = v;
  setValue(value_);
}

void Slider::setMaximumAllowedValue(float v) {
  allowedSet_ = true;
  maxAllowed_ = v;
  setValue(value_);
}

void Slider::setValue(float v) {
  float lo = std::max(min_, minAllowed_), hi = std::min(max_, maxAllowed_);
  // clamp needs lo <= hi. With a range of 0 to 1 and 2 to 3 allowed, lo is 2 and hi is 1, so the
  // allowed bounds are dropped and v is held to 0 to 1.
  if (lo > hi) lo = hi = std::clamp(v, min_, max_);
  v = std::clamp(v, lo, hi);
  bool changed = v != value_;
  value_ = v;
  layout();
  if (changed && callback_) {
    // The callback may release the slider or replace callback_, so a reference and a copy keep
    // both alive until it returns.
    RefPtr<Slider> keep(this);
    Callback cb = callback_;
    cb(this);
  }
}

void Slider::layout() {
  if (!track_ || !thumb_) return;
  const Size& cs = getContentSize();
  // For a range of 0 to 10, a value of 2.5 gives 0.25: on a 200-wide track the thumb sits at x 50
  // and the fill shows 25 percent.
  float percent = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
  track_->setPosition(Vec2(cs.width / 2, cs.height / 2));
  if (fill_) {
    fill_->setPosition(Vec2(cs.width / 2, cs.height / 2));
    fill_->setPercentage(percent * 100);
  }
  thumb_->setPosition(Vec2(cs.width * percent, cs.height / 2));
}

float Slider::valueForLocation(const Vec2& worldPoint) const {
  Vec2 p = convertToNodeSpace(worldPoint);
  float w = getContentSize().width;
  float f = w > 0 ? std::clamp(p.x / w, 0.f, 1.f) : 0;
  return min_ + f * (max_ - min_);
}

bool Slider::isTouchInside(const Vec2& worldPoint) const {
  Vec2 p = convertToNodeSpace(worldPoint);
  const Size& cs = getContentSize();
  // The thumb may stand out of the track; its box counts too.
  Rect r(0, 0, cs.width, cs.height);
  Rect tb = thumb_->getBoundingBox();
  return r.containsPoint(p) || tb.containsPoint(p);
}

bool Slider::onTouchBegan(Touch* touch) {
  if (!enabled_ || !isVisible()) return false;
  // A hidden ancestor hides the slider too, so it must not take the touch.
  for (Node* p = getParent(); p; p = p->getParent())
    if (!p->isVisible()) return false;
  if (!isTouchInside(touch->getLocation())) return false;
  tracking_ = true;
  thumb_->setColor(Color3B(180, 180, 180));
  setValue(valueForLocation(touch->getLocation()));
  return true;
}

void Slider::onTouchMoved(Touch* touch) {
  if (tracking_) setValue(valueForLocation(touch->getLocation()));
}

void Slider::onTouchEnded(Touch* touch) {
  if (!tracking_) return;
  setValue(valueForLocation(touch->getLocation()));
  tracking_ = false;
  thumb_->setColor(Color3B::white());
}

void Slider::onTouchCancelled(Touch* /*touch*/) {
  tracking_ = false;
  thumb_->setColor(Color3B::white());
}

}  // namespace engine
