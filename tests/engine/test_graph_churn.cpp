// A seeded churn of the scene graph: nodes added, moved and removed (with and without
// clean-up) while actions, timers and call-backs do the same from inside the frame. Checks the
// graph stays consistent; the sanitizer build checks no node is used after it is gone.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"

using namespace engine;

namespace {
void checkSubtree(const Node* n, bool onStage) {
  EXPECT_EQ(n->isRunning(), onStage);
  int lastZ = INT32_MIN;
  for (const Node* c : n->getChildren()) {
    EXPECT_EQ(c->getParent(), n);
    EXPECT_GE(c->getZOrder(), lastZ);
    lastZ = c->getZOrder();
    checkSubtree(c, onStage);
  }
}
}  // namespace

class GraphChurnTest : public enginetest::EngineTest {};

TEST_F(GraphChurnTest, RandomEditsFromOutsideAndInsideTheFrameKeepTheGraphSound) {
  std::mt19937 rng(20261222);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::vector<RefPtr<Node>> pool;  // what the test itself still holds
  for (int i = 0; i < 60; ++i) pool.emplace_back(Node::create());
  auto any = [&]() -> Node* { return pool[static_cast<size_t>(pick(static_cast<int>(pool.size())))].get(); };
  auto attachSomewhere = [&](Node* n) {
    if (n->getParent()) return;
    Node* p = pick(3) == 0 ? scene : any();
    // never under itself or its own subtree
    for (Node* q = p; q; q = q->getParent())
      if (q == n) return;
    p->addChild(n, pick(5) - 2, pick(4));
  };
  int callbacks = 0;
  for (int step = 0; step < 3000; ++step) {
    Node* n = any();
    switch (pick(9)) {
      case 0:
      case 1: attachSomewhere(n); break;
      case 2: n->removeFromParentAndCleanup(pick(2) == 0); break;
      case 3:
        n->runAction(Sequence::create({DelayTime::create(0.04f * pick(4)), MoveBy::create(0.08f, Vec2(1, 0)),
                                       // call-backs hold what they touch, as game code must
                                       CallFuncN::create([&, victim = RefPtr<Node>(any())](Node* self) {
                                         ++callbacks;
                                         victim->removeFromParentAndCleanup(pick(2) == 0);
                                         if (pick(2)) self->stopAllActions();
                                       })}));
        break;
      case 4: {
        RefPtr<Node> other(any());
        n->schedule([&callbacks, n, other, &rng](float) {
          ++callbacks;
          if (rng() % 3 == 0) n->unschedule("churn");
          if (rng() % 2 == 0) other->removeAllChildrenWithCleanup(rng() % 2 == 0);
          if (rng() % 4 == 0 && !other->getParent() && other.get() != n) {
            bool loop = false;
            for (Node* q = n; q; q = q->getParent()) loop = loop || q == other.get();
            if (!loop) n->addChild(other.get());
          }
        }, "churn", 0.04f * pick(3), pick(5));
        break;
      }
      case 5: n->runAction(Sequence::create({DelayTime::create(0.04f), RemoveSelf::create(pick(2) == 0)})); break;
      case 6: n->setZOrder(pick(7) - 3); break;
      case 7: frames(1); break;
      case 8:
        if (pick(10) == 0) pool[static_cast<size_t>(pick(static_cast<int>(pool.size())))] = Node::create();
        break;
    }
  }
  frames(10);
  EXPECT_GT(callbacks, 100);
  checkSubtree(scene, true);
  for (auto& n : pool) {
    bool onStage = false;
    for (Node* q = n.get(); q; q = q->getParent()) onStage = onStage || q == scene;
    if (!onStage) checkSubtree(n.get(), n->isRunning());
  }
}
