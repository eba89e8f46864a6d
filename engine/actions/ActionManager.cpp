#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Scheduler.h"
#include "engine/node/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
  if (scheduler_) scheduler_->unscheduleAllForTarget(this);
  removeAllActions();
  updating_ = 0;
  compact();
}

void ActionManager::attach(Scheduler* scheduler) {
  scheduler_ = scheduler;
  scheduler->scheduleUpdate(this, Scheduler::kPriorityLate, false, [this](float dt) { update(dt); }, true);
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  Element* e;
  auto it = index_.find(target);
  if (it == index_.end()) {
    e = new Element();
    e->target = target;
    e->paused = paused;
    target->retain();
    elements_.push_back(e);
    index_[target] = e;
  } else {
    e = it->second;
    for (auto& s : e->slots)
      if (s.action == action) return;  // already running here
  }
  action->retain();
  uint64_t tick = (scheduler_ && scheduler_->isTicking()) ? scheduler_->getTickCount() : 0;
  e->slots.push_back({action, tick});
  e->live++;
  RefPtr<Action> keep(action);
  action->startWithTarget(target);
}

void ActionManager::dropSlot(Element* e, size_t i) {
  Action* a = e->slots[i].action;
  if (!a) return;
  e->slots[i].action = nullptr;
  e->live--;
  dirty_ = true;
  a->release();
  if (e->live == 0) killElement(e);
}

void ActionManager::killElement(Element* e) {
  if (e->dead) return;
  e->dead = true;
  index_.erase(e->target);
  dirty_ = true;
  if (!updating_) compact();
}

void ActionManager::compact() {
  if (!dirty_ || updating_) return;
  dirty_ = false;
  std::vector<Element*> keep;
  keep.reserve(elements_.size());
  std::vector<Element*> gone;
  for (Element* e : elements_) {
    if (e->dead) {
      gone.push_back(e);
    } else {
      e->slots.erase(std::remove_if(e->slots.begin(), e->slots.end(), [](const Slot& s) { return !s.action; }),
                     e->slots.end());
      keep.push_back(e);
    }
  }
  elements_.swap(keep);
  for (Element* e : gone) {
    for (auto& s : e->slots)
      if (s.action) s.action->release();
    Node* t = e->target;
    delete e;
    t->release();  // may destroy the node, which asks us to drop its (already dropped) actions
  }
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Node* target = action->getOriginalTarget();
  auto it = index_.find(target);
  if (it == index_.end()) return;
  Element* e = it->second;
  for (size_t i = 0; i < e->slots.size(); ++i) {
    if (e->slots[i].action == action) {
      RefPtr<Action> keep(action);
      if (action->getTarget()) action->stop();
      dropSlot(e, i);
      return;
    }
  }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
  auto it = index_.find(target);
  if (it == index_.end()) return;
  Element* e = it->second;
  for (size_t i = 0; i < e->slots.size(); ++i) {
    Action* a = e->slots[i].action;
    if (a && a->getTag() == tag) {
      RefPtr<Action> keep(a);
      if (a->getTarget()) a->stop();
      dropSlot(e, i);
      return;
    }
  }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  auto it = index_.find(target);
  if (it == index_.end()) return;
  Element* e = it->second;
  // stop() may run code that touches this element again; mark first, stop after
  std::vector<RefPtr<Action>> stopped;
  ++updating_;  // keep the element alive while we walk it
  for (size_t i = 0; i < e->slots.size(); ++i) {
    Action* a = e->slots[i].action;
    if (!a) continue;
    stopped.emplace_back(a);
    dropSlot(e, i);
  }
  for (auto& a : stopped)
    if (a->getTarget()) a->stop();
  --updating_;
  compact();
}

void ActionManager::removeAllActions() {
  std::vector<Element*> all = elements_;
  for (Element* e : all)
    if (!e->dead) removeAllActionsFromTarget(e->target);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  auto it = index_.find(target);
  if (it == index_.end()) return nullptr;
  for (auto& s : it->second->slots)
    if (s.action && s.action->getTag() == tag) return s.action;
  return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  auto it = index_.find(target);
  return it == index_.end() ? 0 : static_cast<unsigned>(it->second->live);
}

void ActionManager::pauseTarget(const Node* target) {
  auto it = index_.find(target);
  if (it != index_.end()) it->second->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
  auto it = index_.find(target);
  if (it != index_.end()) it->second->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
  auto it = index_.find(target);
  return it != index_.end() && it->second->paused;
}

void ActionManager::update(float dt) {
  uint64_t tick = scheduler_ ? scheduler_->getTickCount() : 0;
  ++updating_;
  size_t n = elements_.size();
  for (size_t ei = 0; ei < n; ++ei) {
    Element* e = elements_[ei];
    if (e->dead || e->paused) continue;
    size_t m = e->slots.size();
    for (size_t i = 0; i < m && !e->dead && !e->paused; ++i) {
      Action* a = e->slots[i].action;
      if (!a || (tick != 0 && e->slots[i].startTick == tick)) continue;
      RefPtr<Action> keep(a);
      a->step(dt);
      // the step may have removed it, or everything on this target
      if (i < e->slots.size() && e->slots[i].action == a && a->isDone()) {
        a->stop();
        if (i < e->slots.size() && e->slots[i].action == a) dropSlot(e, i);
      }
    }
  }
  --updating_;
  compact();
}

}  // namespace engine
