/*
 * Carries out one-off changes to a node, or calls a function, from update(). When such an action
 * runs by itself, ActionInstant::step calls update() once per start; inside a composite, update()
 * is called directly and the composite sees to it that it runs once. The progress value is
 * ignored, and a missing target turns the node actions into no-ops.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/node/Node.h"

namespace engine {

Show* Show::create() { return createAndInit<Show>(); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return createAndInit<Hide>(); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return createAndInit<ToggleVisibility>(); }
void ToggleVisibility::update(float) {
  if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& pos) { return createAndInit<Place>(pos); }
void Place::update(float) {
  if (target_) target_->setPosition(pos_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createAndInit<RemoveSelf>(cleanup); }
// The target may be destroyed by this call if its parent held the last reference, so nothing
// touches it afterwards.
void RemoveSelf::update(float) {
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

CallFunc* CallFunc::create(std::function<void()> fn) { return createAndInit<CallFunc>(std::move(fn)); }
// The target is not needed here, so the function is called even when target_ is null; an empty
// function is skipped.
void CallFunc::update(float) {
  if (fn_) {
    RefPtr<CallFunc> keep(this);  // the call may drop this action (a copy of the call would cost the heap)
    fn_();
  }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) { return createAndInit<CallFuncN>(std::move(fn)); }
// The function receives the node, so without a target it is not called.
void CallFuncN::update(float) {
  if (fn_ && target_) {
    RefPtr<CallFuncN> keep(this);
    fn_(target_);
  }
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
  return createAndInit<CallFuncND>(std::move(fn), data);
}
void CallFuncND::update(float) {
  if (fn_ && target_) {
    RefPtr<CallFuncND> keep(this);
    fn_(target_, data_);
  }
}

}  // namespace engine

namespace engine {

// Copies are built from the settings alone, so they start out not yet run.
Show* Show::clone() const { return Show::create(); }
Hide* Hide::clone() const { return Hide::create(); }
ToggleVisibility* ToggleVisibility::clone() const { return ToggleVisibility::create(); }
Place* Place::clone() const { return Place::create(pos_); }
RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(cleanup_); }
CallFunc* CallFunc::clone() const { return CallFunc::create(fn_); }
CallFuncN* CallFuncN::clone() const { return CallFuncN::create(fn_); }
// The function object is copied, but both actions then hold the same data pointer.
CallFuncND* CallFuncND::clone() const { return CallFuncND::create(fn_, data_); }

}  // namespace engine
