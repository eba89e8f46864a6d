// A scroll view: a window of viewSize onto a larger container node, dragged horizontally,
// vertically or both. Drawing is clipped to the view through the renderer's clip stack.
// Released drags keep gliding and slow down; with bounce on, a drag may pull past the ends
// and the container springs back when let go; with bounce off it stops at the ends.
// The view takes touches that begin inside it, at its own priority, without swallowing them.
#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/node/Layer.h"

namespace engine {

class ScrollView;
class Touch;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
  virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

class ScrollView : public Layer {
 public:
  enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };
  static constexpr int kDefaultTouchPriority = 0;
  static constexpr float kMoveThreshold = 7.f;      // points a finger travels before a drag starts
  static constexpr float kDecelerationPerTick = 0.95f;  // glide speed kept per 1/60 s
  static constexpr float kStopSpeed = 1.f;          // points per 1/60 s under which a glide ends
  static constexpr float kBounceDuration = 0.15f;   // seconds of the spring back

  static ScrollView* create(const Size& viewSize, Node* container = nullptr);
  static ScrollView* create() { return create(Size(200, 200)); }
  bool initWithViewSize(const Size& viewSize, Node* container);

  void setContainer(Node* container);
  Node* getContainer() const { return container_; }
  void setViewSize(const Size& s);
  const Size& getViewSize() const { return viewSize_; }
  // The container's content size (what there is to scroll over).
  void setContentSize(const Size& s) override;
  const Size& getContentSize() const;
  void setDirection(Direction d) { direction_ = d; }
  Direction getDirection() const { return direction_; }
  void setBounceable(bool b) { bounceable_ = b; }
  bool isBounceable() const { return bounceable_; }
  void setClippingToBounds(bool c) { clipping_ = c; }
  bool isClippingToBounds() const { return clipping_; }
  void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }
  ScrollViewDelegate* getDelegate() const { return delegate_; }

  // The container's position: 0 shows the start; offsets run from minContainerOffset() to
  // maxContainerOffset() (0, 0). Without bounce a set offset is held to that range.
  void setContentOffset(const Vec2& offset, bool animated = false);
  void setContentOffsetInDuration(const Vec2& offset, float seconds);
  Vec2 getContentOffset() const;
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const { return Vec2(0, 0); }
  bool isDragging() const { return dragging_; }
  bool isTouchMoved() const { return touchMoved_; }
  bool isAnimating() const { return animating_ || decelerating_; }
  // The view's rectangle in world (design) coordinates.
  Rect getViewRect() const;

  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;
  void onExit() override;

  void visit(Renderer* r, const AffineTransform& parentToWorld) override;

  // Moves the container and tells the delegate (used by the drag, the glide and the spring).
  void moveContainerTo(const Vec2& offset);
  // Glide step and spring, public so a view can be stepped without a running scheduler.
  void stepDeceleration(float dt);
  void stepAnimation(float dt);

 protected:
  ScrollView() = default;
  Vec2 clampOffset(const Vec2& o) const;
  void relocateContainer(bool animated);
  void stopMotion();
  virtual void onScrolled() {}

  Node* container_ = nullptr;
  Size viewSize_;
  Direction direction_ = Direction::BOTH;
  bool bounceable_ = true;
  bool clipping_ = true;
  ScrollViewDelegate* delegate_ = nullptr;
  bool dragging_ = false, touchMoved_ = false;
  Vec2 touchPoint_;   // in this node's space
  Vec2 touchStart_;
  Vec2 scrollDistance_;  // last drag step, per 1/60 s, for the glide
  bool decelerating_ = false;
  bool animating_ = false;
  Vec2 animFrom_, animTo_;
  float animTime_ = 0, animDuration_ = 0;
};

}  // namespace engine
