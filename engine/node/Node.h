// The scene-graph node: transform, colour and opacity, children ordered by z then arrival,
// the enter/exit life cycle, and the node's share of the scheduler and the action manager.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Recycling.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class SpriteFrame;
class Touch;

class Node : public Ref {
 public:
  // Children lists come and go with the nodes by the hundred a second: their memory is
  // recycled. A plain vector of them is one conversion away.
  class Children : public std::vector<Node*, RecyclingAllocator<Node*>> {
   public:
    using Base = std::vector<Node*, RecyclingAllocator<Node*>>;
    using Base::Base;
    operator std::vector<Node*>() const { return std::vector<Node*>(begin(), end()); }  // NOLINT: implicit on purpose
  };
  static constexpr int kInvalidTag = -1;

  Node();
  static Node* create();
  // Nodes alive in the process (made and not yet destroyed; frame thread only).
  static long long liveCount() { return live_; }
  virtual bool init();
  ~Node() override;

  // --- transform ---
  virtual void setPosition(const Vec2& p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  void getPosition(float* x, float* y) const { *x = position_.x; *y = position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  virtual void setAnchorPoint(const Vec2& p);
  const Vec2& getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
  // Layers and scenes place their bottom-left corner at the position whatever the anchor.
  void ignoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
  virtual void setContentSize(const Size& s);
  const Size& getContentSize() const { return size_; }
  virtual void setScale(float s);
  void setScale(float sx, float sy);
  virtual void setScaleX(float s);
  virtual void setScaleY(float s);
  float getScale() const { return scaleX_; }  // the x scale when they differ
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Turns both axes together; getRotation() is the x axis's angle.
  virtual void setRotation(float degreesClockwise);
  float getRotation() const { return rotationX_; }
  // Each axis on its own (clockwise degrees): x turns the node's y axis, y turns its x axis,
  // so x 90 with y 270 mirrors the node across its diagonal.
  virtual void setRotationX(float degreesClockwise);
  virtual void setRotationY(float degreesClockwise);
  float getRotationX() const { return rotationX_; }
  float getRotationY() const { return rotationY_; }
  virtual void setSkewX(float degrees);
  virtual void setSkewY(float degrees);
  float getSkewX() const { return skewX_; }
  float getSkewY() const { return skewY_; }

  virtual void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }

  // --- colour and opacity (displayed values include the parents' when they cascade) ---
  virtual void setOpacity(uint8_t o);
  uint8_t getOpacity() const { return realOpacity_; }
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  virtual void setColor(const Color3B& c);
  const Color3B& getColor() const { return realColor_; }
  const Color3B& getDisplayedColor() const { return displayedColor_; }
  void setCascadeOpacityEnabled(bool on);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool on);
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  virtual void updateDisplayedOpacity(uint8_t parentOpacity);
  virtual void updateDisplayedColor(const Color3B& parentColor);

  // --- frames, for frame animations: sprites override these ---
  virtual void setDisplayFrame(SpriteFrame* frame) { (void)frame; }
  virtual SpriteFrame* displayFrame() const { return nullptr; }

  // --- hierarchy ---
  virtual void setZOrder(int z);
  int getZOrder() const { return z_; }
  // Among siblings of one z, the later arrival is drawn later (reordering counts as arriving).
  uint64_t getOrderOfArrival() const { return arrival_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& n) { name_ = n; }
  const std::string& getName() const { return name_; }
  void setUserData(void* d) { userData_ = d; }
  void* getUserData() const { return userData_; }
  void setUserObject(Ref* o);
  Ref* getUserObject() const { return userObject_.get(); }

  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int z);
  virtual void addChild(Node* child, int z, int tag);
  Node* getChildByTag(int tag) const;
  const Children& getChildren() const;  // ordered by z, then by arrival
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  virtual void reorderChild(Node* child, int z);
  void sortAllChildren() const;
  size_t indexOfChild(const Node* child) const;  // children_.size() when not there

  // --- life cycle: enter and exit run the node first, then its children ---
  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  virtual void cleanup();  // stops actions and schedules, here and below

  // --- geometry ---
  Rect boundingBox() const;  // in the parent's space
  Rect getBoundingBox() const { return boundingBox(); }
  const AffineTransform& nodeToParentTransform() const {
    return transformDirty_ ? updateTransform() : transform_;  // most nodes stand still between frames
  }
  AffineTransform parentToNodeTransform() const { return nodeToParentTransform().invert(); }
  AffineTransform nodeToWorldTransform() const;
  AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().invert(); }
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;

  // --- actions ---
  Action* runAction(Action* action);
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  void stopAllActions();
  unsigned numberOfRunningActions() const;

  // --- scheduler ---
  void scheduleUpdate() { scheduleUpdateWithPriority(0); }
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  virtual void update(float dt) { (void)dt; }
  void schedule(std::function<void(float)> fn, const std::string& key, float interval = 0,
                unsigned repeat = kRepeatForever, float delay = 0);
  void scheduleOnce(std::function<void(float)> fn, const std::string& key, float delay);
  void unschedule(const std::string& key);
  void unscheduleAllSelectors();
  bool isScheduled(const std::string& key) const;
  void pauseSchedulerAndActions();
  void resumeSchedulerAndActions();

  Scheduler* getScheduler() const;
  ActionManager* getActionManager() const;

  // --- drawing ---
  // Computes this node's world transform and draws: children with z < 0, the node, the rest.
  // With a null renderer the traversal still runs but computes no transform (overrides are
  // then handed the parent's, which nothing may draw with).
  virtual void visit(Renderer* r, const AffineTransform& parentToWorld);
  virtual void draw(Renderer* r, const AffineTransform& nodeToWorld) {
    (void)r;
    (void)nodeToWorld;
  }

 protected:
  void setRunningFlag(bool r) { running_ = r; }
  void markTransformDirty() { transformDirty_ = true; }
  void insertChild(Node* child, int z);
  void detachChild(Node* child, size_t index, bool cleanup);
  const AffineTransform& updateTransform() const;

  Vec2 position_;
  Vec2 anchor_;
  Size size_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotationX_ = 0, rotationY_ = 0;
  float skewX_ = 0, skewY_ = 0;
  bool ignoreAnchor_ = false;
  bool visible_ = true;
  uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
  Color3B realColor_, displayedColor_;
  bool cascadeOpacity_ = false, cascadeColor_ = false;
  int z_ = 0;
  int tag_ = kInvalidTag;
  std::string name_;
  void* userData_ = nullptr;
  RefPtr<Ref> userObject_;
  Node* parent_ = nullptr;
  mutable Children children_;  // each retained
  mutable bool reorderDirty_ = false;
  uint64_t arrival_ = 0;
  bool running_ = false;
  mutable AffineTransform transform_;
  mutable bool transformDirty_ = true;
  mutable bool linearDirty_ = true;  // the turn, scale and skew part of transform_
  struct Trig {
    float forX = 0, forY = 0;  // the angles these belong to
    float cx = 1, sx = 0, cy = 1, sy = 0;
  };
  mutable Trig trig_;
 private:
  static long long live_;
};

}  // namespace engine
