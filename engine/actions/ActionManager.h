// Steps every running action once a frame. It is a scheduler client at the late system
// priority, so actions move after the frame's updates and timers. Actions started during a
// tick, before the manager has run, take their first step on the next tick. The manager
// keeps both the action and its target alive while the action runs. A target whose last
// action goes is let go at once (at the end of the step when it goes during one), and so is an
// action dropped outside the step (one dropped during it, at the end of the step). Targets are
// stepped in the order they got their first action, each one's actions in the order they were
// run; a drop leaves a hole that the step skips, and the holes are swept out, keeping the
// order, once they are many. Entries are reused, so a steady stream of short actions costs no
// heap.
#pragma once
#include <memory>
#include <vector>

#include "engine/base/PointerMap.h"
#include "engine/base/Recycling.h"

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
    // In recycled blocks: targets come and go with their nodes.
    static void* operator new(std::size_t n) { return recycledAllocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { recycledFree(p, n); }
    Node* target;  // retained
    bool paused = false;
    bool dead = false;
    std::vector<Slot, RecyclingAllocator<Slot>> slots;  // blocks shared by all targets
    size_t live = 0;
  };
  Element* elementOf(const Node* target) const {
    Element* const* e = index_.find(target);
    return e ? *e : nullptr;
  }
  void dropSlot(Element* e, size_t i);
  void killElement(Element* e);
  void compact();
  void sweep();
  void prefetchAhead(size_t ei, size_t n) const;

  Scheduler* scheduler_ = nullptr;
  std::vector<Element*> elements_;  // in the order targets got their first action
  PointerMap<Element*> index_;
  std::vector<Element*> spare_;      // tidied-away entries, their slot lists kept for reuse
  std::vector<Element*> graveyard_;  // scratch of sweep()
  std::vector<Element*> dying_;      // dead during a step: their targets wait for its end
  std::vector<Action*> dropped_;     // dropped during a step: released at its end
  size_t holes_ = 0;                 // dead entries and emptied slots not yet swept out
  std::vector<Action*> stopping_;    // scratch of removeAllActionsFromTarget, used as a stack
  int updating_ = 0;
  bool compacting_ = false;
};

}  // namespace engine
