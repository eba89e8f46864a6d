#include "engine/node/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"

namespace engine {

namespace {
// Stamped on a child at each insert or reorder, so children with equal z keep the order in which
// they arrived.
uint64_t g_arrival = 0;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}  // namespace

long long Node::live_ = 0;

Node::Node() { ++live_; }

Node* Node::create() { return createAndInit<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
  --live_;
  // a node dropped without cleanup must not leave callbacks pointing at it
  Director* d = Director::peekInstance();
  if (d) {
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getActionManager()->removeAllActionsFromTarget(this);
  }
  for (Node* c : children_) {
    // A child that someone else retains outlives this node and must not keep a pointer to it.
    c->parent_ = nullptr;
    c->release();
  }
}

// --- transform ---

// Setting a value a node already has keeps its cached transform: fish and animations set the
// same size, rotation or position frame after frame.
void Node::setPosition(const Vec2& p) {
  if (p.x == position_.x && p.y == position_.y) return;
  position_ = p;
  transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& p) {
  if (p.x == anchor_.x && p.y == anchor_.y) return;
  anchor_ = p;
  transformDirty_ = true;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
  ignoreAnchor_ = ignore;
  transformDirty_ = true;
}

void Node::setContentSize(const Size& s) {
  if (s.width == size_.width && s.height == size_.height) return;
  size_ = s;
  transformDirty_ = true;
}

void Node::setScale(float s) { setScale(s, s); }

void Node::setScale(float sx, float sy) {
  if (sx == scaleX_ && sy == scaleY_) return;
  scaleX_ = sx;
  scaleY_ = sy;
  // linearDirty_ makes updateTransform rebuild a, b, c and d; transformDirty_ alone redoes just
  // the translation. A setter whose value feeds the turn, scale or skew must set both, or the old
  // matrix part stays in use.
  transformDirty_ = linearDirty_ = true;
}

void Node::setScaleX(float s) { setScale(s, scaleY_); }

void Node::setScaleY(float s) { setScale(scaleX_, s); }

void Node::setRotation(float r) {
  // Both axes are compared because they can be set apart: with X at 0 and Y at 30, setRotation(0)
  // must still reset Y.
  if (r == rotationX_ && r == rotationY_) return;
  rotationX_ = rotationY_ = r;
  transformDirty_ = linearDirty_ = true;
}

void Node::setRotationX(float r) {
  if (r == rotationX_) return;
  rotationX_ = r;
  transformDirty_ = linearDirty_ = true;
}

void Node::setRotationY(float r) {
  if (r == rotationY_) return;
  rotationY_ = r;
  transformDirty_ = linearDirty_ = true;
}

void Node::setSkewX(float d) {
  if (d == skewX_) return;
  skewX_ = d;
  transformDirty_ = linearDirty_ = true;
}

void Node::setSkewY(float d) {
  if (d == skewY_) return;
  skewY_ = d;
  transformDirty_ = linearDirty_ = true;
}

// The turn, scale and skew part is kept apart from the move: most nodes that change between
// frames only move (bullets, coins, the particles that follow them).
const AffineTransform& Node::updateTransform() const {
  Vec2 ap = getAnchorPointInPoints();
  float x = position_.x, y = position_.y;
  // Moving the target point by the anchor offset makes position mean the node's origin corner.
  // With position 100, an anchor offset of 50 and scale 1, x becomes 150 and tx is 150 - 50 = 100.
  if (ignoreAnchor_) {
    x += ap.x;
    y += ap.y;
  }
  AffineTransform& t = transform_;
  if (linearDirty_) {
    // clockwise rotation in a y-up space; the node's x axis turns by the y angle and its y
    // axis by the x angle (one sine and cosine when they agree, as they nearly always do)
    // The sines are kept with the angles they belong to: a node that scales without turning
    // needs none.
    if (!(trig_.forX == rotationX_ && trig_.forY == rotationY_)) {
      trig_.forX = rotationX_;
      trig_.forY = rotationY_;
      // These are the cosine and sine of zero, so an unrotated node makes no trigonometry calls.
      trig_.cx = 1, trig_.sx = 0, trig_.cy = 1, trig_.sy = 0;
      if (rotationX_ != 0 || rotationY_ != 0) {
        float rad = -rotationX_ * kDegToRad;
        trig_.cx = std::cos(rad);
        trig_.sx = std::sin(rad);
        if (rotationY_ == rotationX_) {
          trig_.cy = trig_.cx;
          trig_.sy = trig_.sx;
        } else {
          rad = -rotationY_ * kDegToRad;
          trig_.cy = std::cos(rad);
          trig_.sy = std::sin(rad);
        }
      }
    }
    const float cx = trig_.cx, sx = trig_.sx, cy = trig_.cy, sy = trig_.sy;
    AffineTransform l;
    // A rotation of 90 on both axes gives a cosine of 0 and a sine of -1, so at scale 1 the x axis
    // (a, b) becomes (0, -1) and points down: a clockwise quarter turn.
    l.a = cy * scaleX_;
    l.b = sy * scaleX_;
    l.c = -sx * scaleY_;
    l.d = cx * scaleY_;
    if (skewX_ != 0 || skewY_ != 0) {
      AffineTransform sk;
      sk.b = std::tan(skewY_ * kDegToRad);
      sk.c = std::tan(skewX_ * kDegToRad);
      // The skew comes first and the turn and scale after it; swapping the operands would shear
      // along the parent's axes instead. A skewX_ of 45 shifts x by one unit for each unit of y.
      l = sk.concat(l);
    }
    t.a = l.a, t.b = l.b, t.c = l.c, t.d = l.d;
    linearDirty_ = false;
  }
  // Chosen so that the anchor point lands exactly on (x, y). With x = 100, an anchor offset of 50
  // and scale 2, tx is 100 - 2 * 50 = 0. It is recomputed on each rebuild because it depends on
  // both the position and the linear part.
  t.tx = x - (t.a * ap.x + t.c * ap.y);
  t.ty = y - (t.b * ap.x + t.d * ap.y);
  transformDirty_ = false;
  return transform_;
}

AffineTransform Node::nodeToWorldTransform() const {
  AffineTransform t = nodeToParentTransform();
  // Each concat applies the parent's transform after what has been gathered so far, so the walk
  // must go from this node up to the root.
  for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
  return t;
}

// The result is in the parent's space and covers this node's own content rectangle, not its
// children.
Rect Node::boundingBox() const {
  return nodeToParentTransform().applyRect(Rect(0, 0, size_.width, size_.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& w) const { return worldToNodeTransform().apply(w); }
Vec2 Node::convertToWorldSpace(const Vec2& p) const { return nodeToWorldTransform().apply(p); }
// The AR forms measure from the anchor point instead of the origin: with an anchor offset of (50,
// 50), node point (60, 50) becomes (10, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& w) const { return convertToNodeSpace(w) - getAnchorPointInPoints(); }
Vec2 Node::convertToWorldSpaceAR(const Vec2& p) const { return convertToWorldSpace(p + getAnchorPointInPoints()); }
Vec2 Node::convertTouchToNodeSpace(const Touch* t) const { return convertToNodeSpace(t->getLocation()); }
Vec2 Node::convertTouchToNodeSpaceAR(const Touch* t) const { return convertToNodeSpaceAR(t->getLocation()); }

// --- colour ---

void Node::setOpacity(uint8_t o) {
  realOpacity_ = o;
  // The parent's displayed value already includes its own ancestors, so one level up is enough.
  // Without a cascading parent, 255 leaves the node's own opacity unchanged.
  uint8_t parentOpacity = (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : 255;
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  // The product is computed as int, so it cannot overflow a byte before the division: 128 under a
  // parent at 128 gives 16384 / 255 = 64. realOpacity_ stays untouched, so the node recovers when
  // the parent brightens. Colour channels work the same way.
  displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255);
  if (cascadeOpacity_)
    for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& col) {
  realColor_ = col;
  Color3B parentColor = (parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : Color3B::white();
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& pc) {
  displayedColor_ = Color3B(static_cast<uint8_t>(realColor_.r * pc.r / 255), static_cast<uint8_t>(realColor_.g * pc.g / 255),
                            static_cast<uint8_t>(realColor_.b * pc.b / 255));
  if (cascadeColor_)
    for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool on) {
  cascadeOpacity_ = on;
  uint8_t mine = displayedOpacity_;
  // Switching the cascade off recomputes the children against 255, which removes this node's share
  // from them right away.
  for (Node* c : children_) c->updateDisplayedOpacity(on ? mine : 255);
}

void Node::setCascadeColorEnabled(bool on) {
  cascadeColor_ = on;
  Color3B mine = displayedColor_;
  for (Node* c : children_) c->updateDisplayedColor(on ? mine : Color3B::white());
}

void Node::setUserObject(Ref* o) { userObject_ = o; }

// --- hierarchy ---

void Node::setZOrder(int z) {
  // A parented node goes through reorderChild so that the parent's list is marked for sorting;
  // without a parent the value waits for addChild.
  if (parent_)
    parent_->reorderChild(this, z);
  else
    z_ = z;
}

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0, child ? child->tag_ : kInvalidTag); }
void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : kInvalidTag); }

void Node::addChild(Node* child, int z, int tag) {
  // a child has one parent; adding it twice or to itself is a caller error we survive
  if (!child || child == this || child->parent_) return;
  child->tag_ = tag;
  insertChild(child, z);
  // Set before the callbacks below, so the child can already reach its parent from onEnter. A
  // parent on stage brings the child on stage at once; otherwise the child enters together with
  // the parent.
  child->parent_ = this;
  child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
  child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::insertChild(Node* child, int z) {
  child->retain();
  child->z_ = z;
  child->arrival_ = ++g_arrival;
  if (!children_.empty() && !reorderDirty_) {
    const Node* last = children_.back();
    // The new child has the highest arrival stamp, so appending keeps the list sorted unless the
    // last z is greater. After z 0 and 1, adding another 1 needs no sort, but adding 0 does.
    if (last->z_ > z) reorderDirty_ = true;
  }
  children_.push_back(child);
}

// std::sort is not stable, but arrival stamps are unique, so equal z values still give one fixed
// order.
void Node::sortAllChildren() const {
  if (!reorderDirty_) return;
  std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
  });
  reorderDirty_ = false;
}

const Node::Children& Node::getChildren() const {
  sortAllChildren();
  return children_;
}

// Searches the list in its current order without sorting, so when several children share a tag the
// first one in the list is returned.
Node* Node::getChildByTag(int tag) const {
  if (tag == kInvalidTag) return nullptr;
  for (Node* c : children_)
    if (c->tag_ == tag) return c;
  return nullptr;
}

void Node::reorderChild(Node* child, int z) {
  if (!child || child->parent_ != this) return;
  child->z_ = z;
  // The fresh stamp moves the child behind its equals even if z is unchanged: with a, b and c at z
  // 0, reordering a to 0 gives b, c, a, and a is drawn last.
  child->arrival_ = ++g_arrival;
  reorderDirty_ = true;
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
  RefPtr<Node> keep(child);
  if (running_ || child->running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanup) child->cleanup();
  // the exit callbacks may have changed the list; find the child again
  if (index >= children_.size() || children_[index] != child) {
    index = indexOfChild(child);
    if (index == children_.size()) return;
  }
  child->parent_ = nullptr;
  children_.erase(children_.begin() + static_cast<long>(index));
  child->release();
}

// A sorted list is ordered by (z, arrival), both unique to a child: a big layer (a full sea's
// fish, its coins) finds the leaving child by halving instead of walking.
size_t Node::indexOfChild(const Node* child) const {
  if (!reorderDirty_) {
    auto it = std::lower_bound(children_.begin(), children_.end(), child, [](const Node* a, const Node* b) {
      return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    if (it != children_.end() && *it == child) return static_cast<size_t>(it - children_.begin());
  }
  auto it = std::find(children_.begin(), children_.end(), child);
  return static_cast<size_t>(it - children_.begin());
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  size_t index = indexOfChild(child);
  if (index == children_.size()) return;
  detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  Node* c = getChildByTag(tag);
  if (c) removeChild(c, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  // This may release the last reference, so a caller without its own must not touch the node
  // afterwards.
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  Children victims;
  // With the list emptied first, a callback that removes a sibling finds nothing to detach, and
  // each victim is released once. Children added by a callback go into the new list and stay.
  victims.swap(children_);
  reorderDirty_ = false;
  for (Node* c : victims) {
    if (running_ || c->running_) {
      c->onExitTransitionDidStart();
      c->onExit();
    }
    if (cleanup) c->cleanup();
    c->parent_ = nullptr;
    c->release();
  }
}

// --- life cycle ---

namespace {
// Children may add or remove siblings from their callbacks: walk a retained copy.
template <class F>
void forEachChild(const Node::Children& children, F f) {
  const size_t n = children.size();
  if (n == 0) return;
  constexpr size_t kOnStack = 8;  // most nodes have a few children; nodes enter and leave by the hundred
  if (n <= kOnStack) {
    RefPtr<Node> copy[kOnStack];
    for (size_t i = 0; i < n; ++i) copy[i] = children[i];
    for (size_t i = 0; i < n; ++i) f(copy[i].get());
    for (size_t i = 0; i < n; ++i) copy[i].reset();
    return;
  }
  std::vector<RefPtr<Node>, RecyclingAllocator<RefPtr<Node>>> copy(children.begin(), children.end());
  for (auto& c : copy) f(c.get());
}
}  // namespace

void Node::onEnter() {
  // Set before the walk, so a child added by a callback enters through addChild. The running_ test
  // below then keeps a child from entering twice.
  running_ = true;
  resumeSchedulerAndActions();
  sortAllChildren();
  forEachChild(children_, [this](Node* c) {
    if (c->parent_ == this && !c->running_) c->onEnter();
  });
}

void Node::onEnterTransitionDidFinish() {
  forEachChild(children_, [this](Node* c) {
    if (c->parent_ == this) c->onEnterTransitionDidFinish();
  });
}

void Node::onExitTransitionDidStart() {
  forEachChild(children_, [this](Node* c) {
    if (c->parent_ == this) c->onExitTransitionDidStart();
  });
}

void Node::onExit() {
  pauseSchedulerAndActions();
  // Cleared before the walk, so a child added by an exit callback does not enter a node that is
  // leaving.
  running_ = false;
  forEachChild(children_, [this](Node* c) {
    if (c->parent_ == this && c->running_) c->onExit();
  });
}

// Unlike onExit, which only pauses, this discards actions and scheduled callbacks through the
// whole subtree. A node removed without cleanup keeps them paused and resumes them when it next
// enters.
void Node::cleanup() {
  stopAllActions();
  unscheduleAllSelectors();
  forEachChild(children_, [this](Node* c) {
    if (c->parent_ == this) c->cleanup();
  });
}

// --- actions ---

Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // An action added off stage starts paused, and onEnter resumes it. The scheduling calls below
  // pass !running_ for the same reason.
  getActionManager()->addAction(action, this, !running_);
  return action;
}

void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return getActionManager()->getActionByTag(tag, this); }
void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }
unsigned Node::numberOfRunningActions() const { return getActionManager()->numberOfRunningActionsInTarget(this); }

// --- scheduler ---

void Node::scheduleUpdateWithPriority(int priority) {
  // The lambda holds a plain this pointer; the destructor unschedules the target, so the callback
  // does not outlive the node.
  getScheduler()->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> fn, const std::string& key, float interval, unsigned repeat,
                    float delay) {
  getScheduler()->schedule(std::move(fn), this, key, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(std::function<void(float)> fn, const std::string& key, float delay) {
  getScheduler()->schedule(std::move(fn), this, key, 0, 0, delay, !running_);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }
void Node::unscheduleAllSelectors() { getScheduler()->unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const { return getScheduler()->isScheduled(key, this); }

void Node::pauseSchedulerAndActions() {
  getScheduler()->pauseTarget(this);
  getActionManager()->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
  getScheduler()->resumeTarget(this);
  getActionManager()->resumeTarget(this);
}

// --- drawing ---

void Node::visit(Renderer* r, const AffineTransform& parentToWorld) {
  // Skips the whole subtree, so visible children of a hidden node are not drawn either.
  if (!visible_) return;
  if (!r) {
    // Nothing is drawn, so no world transform is needed: only the walk, in drawing order.
    if (children_.empty()) return;
    sortAllChildren();
    // parentToWorld is handed down unchanged, so in this walk it does not describe where a node
    // stands.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->visit(nullptr, parentToWorld);
    return;
  }
  AffineTransform world = nodeToParentTransform().concat(parentToWorld);
  if (children_.empty()) {
    if (r) draw(r, world);
    return;
  }
  sortAllChildren();
  size_t i = 0, n = children_.size();
  // Children with negative z are drawn behind this node and the rest in front: z values -1, 0 and
  // 2 give child -1, the node itself, then 0 and 2. The loop stops at the first z that is not
  // negative, so it relies on the sort above.
  for (; i < n && children_[i]->z_ < 0; ++i) children_[i]->visit(r, world);
  if (r) draw(r, world);
  for (; i < n; ++i) children_[i]->visit(r, world);
}

}  // namespace engine
