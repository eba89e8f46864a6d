// Steps every running action once a frame. It is a scheduler client at the late system
// priority, so actions move after the frame's updates and timers. Actions started during a
// tick, before the manager has run, take their first step on the next tick. The manager
// keeps both the action and its target alive while the action runs.
#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;
class Scheduler;

class ActionManager {
 public:
  ActionManager();
  ~ActionManager();

  void attach(Scheduler* scheduler);  // registers the per-frame step
  void update(float dt);

  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeActionByTag(int tag, const Node* target);
  void removeAllActionsFromTarget(const Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, const Node* target) const;
  unsigned numberOfRunningActionsInTarget(const Node* target) const;
  size_t targetCount() const { return index_.size(); }

  void pauseTarget(const Node* target);
  void resumeTarget(const Node* target);
  bool isTargetPaused(const Node* target) const;

 private:
  struct Slot {
    Action* action;  // retained; null once removed
    uint64_t startTick;
  };
  struct Element {
    Node* target;  // retained
    bool paused = false;
    bool dead = false;
    std::vector<Slot> slots;
    size_t live = 0;
  };
  void dropSlot(Element* e, size_t i);
  void killElement(Element* e);
  void compact();

  Scheduler* scheduler_ = nullptr;
  std::vector<Element*> elements_;  // in the order targets got their first action
  std::unordered_map<const Node*, Element*> index_;
  int updating_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
