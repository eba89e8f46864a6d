/*
 * Moves a container node under a fixed window by changing the container's position, from touches,
 * a decaying glide or a timed animation. Drag, glide and animation steps go through
 * moveContainerTo, which notifies the subclass hook and then the delegate. A released drag hands
 * its last step to stepDeceleration, which ends by calling relocateContainer to animate any
 * out-of-range offset back. The two timed motions run as scheduled callbacks under separate keys,
 * and stopMotion cancels both before a touch or a newly set offset takes over.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
const char* kDecelKey = "scrollview.decelerate";
const char* kAnimKey = "scrollview.animate";
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
  auto* v = new ScrollView();
  if (v->initWithViewSize(viewSize, container)) {
    v->autorelease();
    return v;
  }
  delete v;
  return nullptr;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
  if (!Layer::init()) return false;
  if (!container) {
    container = Layer::create();
    container->ignoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2(0, 0));
  }
  setViewSize(viewSize);
  setContainer(container);
  setTouchPriority(kDefaultTouchPriority);
  // Touches pass on after the view has seen them, so the buttons on its cells (asked after
  // it) still get their taps while the view scrolls.
  setSwallowsTouches(false);
  setTouchEnabled(true);
  return true;
}

// Null or the current container is ignored. The position is reset directly, so neither onScrolled
// nor the delegate hears of it.
void ScrollView::setContainer(Node* container) {
  if (!container || container == container_) return;
  stopMotion();
  if (container_) removeChild(container_, true);
  container_ = container;
  container_->ignoreAnchorPointForPosition(false);
  container_->setAnchorPoint(Vec2(0, 0));
  addChild(container_);
  container_->setPosition(Vec2(0, 0));
}

void ScrollView::setViewSize(const Size& s) {
  viewSize_ = s;
  // The qualified call sizes the view node itself; this class's own setContentSize would resize
  // the container instead.
  Node::setContentSize(s);
}

void ScrollView::setContentSize(const Size& s) {
  if (container_) {
    container_->setContentSize(s);
    // Keep the container in range after it shrinks.
    if (!dragging_) moveContainerTo(clampOffset(getContentOffset()));
  }
}

const Size& ScrollView::getContentSize() const {
  static const Size none;
  return container_ ? container_->getContentSize() : none;
}

// The scaled content decides the bound: a 200-point view over 500 points of content gives -300.
// Content smaller than the view gives a positive bound.
Vec2 ScrollView::minContainerOffset() const {
  if (!container_) return Vec2();
  const Size& cs = container_->getContentSize();
  return Vec2(viewSize_.width - cs.width * container_->getScaleX(),
              viewSize_.height - cs.height * container_->getScaleY());
}

// With a 200-point view and 500-point content on both axes, (20, -350) becomes (0, -300). With
// 120-point content the lower bounds are 80, so x is held at 0 and y at 80.
Vec2 ScrollView::clampOffset(const Vec2& o) const {
  Vec2 mn = minContainerOffset(), mx = maxContainerOffset();
  // A container smaller than the view rests at its start (offset 0, or the top edge
  // for the y axis, where the larger bound wins).
  return Vec2(std::max(std::min(o.x, mx.x), std::min(mn.x, mx.x)),
              std::max(std::min(o.y, std::max(mx.y, mn.y)), mn.y));
}

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2(); }

void ScrollView::moveContainerTo(const Vec2& offset) {
  if (!container_) return;
  // An unchanged offset returns early, so listeners are called only for real movement.
  if (container_->getPosition() == offset) return;
  container_->setPosition(offset);
  onScrolled();
  if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
  if (animated) {
    setContentOffsetInDuration(offset, kBounceDuration);
    return;
  }
  stopMotion();
  moveContainerTo(bounceable_ ? offset : clampOffset(offset));
}

// The offset is read after stopMotion, so the animation starts from wherever an interrupted motion
// left the container. A zero or negative duration jumps to the target within this call; animating_
// must already be set, or stepAnimation would do nothing.
void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
  stopMotion();
  animFrom_ = getContentOffset();
  animTo_ = offset;
  animTime_ = 0;
  animDuration_ = std::max(seconds, 0.f);
  animating_ = true;
  if (animDuration_ <= 0) {
    stepAnimation(0);
    return;
  }
  schedule([this](float dt) { stepAnimation(dt); }, kAnimKey);
}

void ScrollView::stepAnimation(float dt) {
  if (!animating_) return;
  animTime_ += dt;
  // Progress is linear and capped at 1, so a long frame lands on the target instead of
  // overshooting. Going from 30 to 0 in 0.15 s, the offset is 20 after 0.05 s.
  float f = animDuration_ > 0 ? std::min(animTime_ / animDuration_, 1.f) : 1.f;
  moveContainerTo(animFrom_ + (animTo_ - animFrom_) * f);
  if (f >= 1.f) {
    animating_ = false;
    unschedule(kAnimKey);
  }
}

void ScrollView::stopMotion() {
  if (decelerating_) unschedule(kDecelKey);
  if (animating_) unschedule(kAnimKey);
  decelerating_ = animating_ = false;
}

void ScrollView::relocateContainer(bool animated) {
  Vec2 target = clampOffset(getContentOffset());
  if (target == getContentOffset()) return;
  if (animated) setContentOffsetInDuration(target, kBounceDuration);
  else moveContainerTo(target);
}

void ScrollView::stepDeceleration(float dt) {
  if (!decelerating_) return;
  if (dragging_) {
    decelerating_ = false;
    unschedule(kDecelKey);
    return;
  }
  // Scaling by elapsed ticks keeps the glide independent of frame rate: at dt = 1/30 a speed of 10
  // moves the container 20 points and drops to 10 * 0.95^2, about 9.03.
  float ticks = dt * 60.f;
  Vec2 o = getContentOffset() + scrollDistance_ * ticks;
  scrollDistance_ = scrollDistance_ * std::pow(kDecelerationPerTick, ticks);
  Vec2 mn = minContainerOffset(), mx = maxContainerOffset();
  // Uses the same bounds as clampOffset, so content smaller than the view counts as outside when
  // it is off its resting place.
  bool outside = o.x > mx.x || o.x < std::min(mn.x, mx.x) || o.y > std::max(mx.y, mn.y) || o.y < mn.y;
  bool stopped = false;
  if (!bounceable_) {
    Vec2 held = clampOffset(o);
    stopped = held != o;  // ran into an end
    o = held;
  }
  moveContainerTo(o);
  // Past an end the glide is cut short and the spring takes over.
  bool slow = std::fabs(scrollDistance_.x) <= kStopSpeed && std::fabs(scrollDistance_.y) <= kStopSpeed;
  if (slow || outside || stopped) {
    decelerating_ = false;
    unschedule(kDecelKey);
    relocateContainer(true);
  }
}

Rect ScrollView::getViewRect() const {
  AffineTransform t = nodeToWorldTransform();
  return t.applyRect(Rect(0, 0, viewSize_.width, viewSize_.height));
}

bool ScrollView::onTouchBegan(Touch* touch) {
  if (!isVisible() || !container_) return false;
  for (Node* p = getParent(); p; p = p->getParent())
    if (!p->isVisible()) return false;
  if (dragging_) return false;  // one finger at a time
  if (!getViewRect().containsPoint(touch->getLocation())) return false;
  // Touching the view catches a running glide or animation, and the drag continues from the offset
  // reached.
  stopMotion();
  touchPoint_ = touchStart_ = convertToNodeSpace(touch->getLocation());
  dragging_ = true;
  touchMoved_ = false;
  scrollDistance_ = Vec2();
  return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
  if (!dragging_) return;
  Vec2 p = convertToNodeSpace(touch->getLocation());
  Vec2 d = p - touchPoint_;
  // Until the travel along the scroll axis reaches the threshold, the container stays put and the
  // touch still counts as a tap. In a vertical view, moves totalling 5 and then 8 points do
  // nothing at first, then scroll by all 8.
  if (!touchMoved_) {
    Vec2 total = p - touchStart_;
    float along = direction_ == Direction::HORIZONTAL ? std::fabs(total.x)
                  : direction_ == Direction::VERTICAL ? std::fabs(total.y)
                                                      : total.length();
    if (along < kMoveThreshold) return;
    touchMoved_ = true;
    d = total;  // the threshold is travel too
  }
  if (direction_ == Direction::HORIZONTAL) d.y = 0;
  else if (direction_ == Direction::VERTICAL) d.x = 0;
  else if (direction_ == Direction::NONE) d = Vec2();
  touchPoint_ = p;
  Vec2 o = getContentOffset() + d;
  if (!bounceable_) o = clampOffset(o);
  // The finger's step is kept rather than the clamped travel, and the glide reads it as its speed
  // per tick.
  scrollDistance_ = d;
  moveContainerTo(o);
}

void ScrollView::onTouchEnded(Touch* /*touch*/) {
  if (!dragging_) return;
  dragging_ = false;
  // A touch that never passed the threshold starts no glide. After a real drag, even a motionless
  // or out-of-range release goes through the glide, whose first step then ends it and starts the
  // spring if needed.
  if (touchMoved_) {
    decelerating_ = true;
    schedule([this](float dt) { stepDeceleration(dt); }, kDecelKey);
  }
  touchMoved_ = false;
}

// A cancelled drag skips the glide and goes straight to the spring.
void ScrollView::onTouchCancelled(Touch*) {
  if (!dragging_) return;
  dragging_ = false;
  touchMoved_ = false;
  relocateContainer(true);
}

void ScrollView::onExit() {
  stopMotion();
  // If dragging_ stayed set after leaving the scene, onTouchBegan would refuse every later touch.
  dragging_ = touchMoved_ = false;
  Layer::onExit();
}

void ScrollView::visit(Renderer* r, const AffineTransform& parentToWorld) {
  if (!isVisible()) return;
  // Decided once, so the pop matches the push even if clipping_ changes while the children are
  // visited.
  bool clip = r && clipping_;
  if (clip) {
    AffineTransform t = nodeToParentTransform().concat(parentToWorld);
    r->pushClip(t.applyRect(Rect(0, 0, viewSize_.width, viewSize_.height)));
  }
  Layer::visit(r, parentToWorld);
  if (clip) r->popClip();
}

}  // namespace engine
