// The pool of short effects: a node comes back once it has left the stage, and the pool keeps
// no more than its cap however long a burst lasts.
#include <gtest/gtest.h>

#include <vector>

#include "engine/node/Node.h"
#include "shooting/NodePool.h"

TEST(NodePool, AFinishedNodeIsHandedOutAgainAndABurstPastTheCapIsNotKept) {
  NodePool<engine::Node> pool;
  engine::RefPtr<engine::Node> stage(engine::Node::create());
  std::vector<engine::Node*> onStage;
  for (size_t i = 0; i < NodePool<engine::Node>::kMaxItems + 10; ++i) {
    ASSERT_EQ(pool.takeFree(), nullptr) << "every pooled node is still on stage";
    auto* n = engine::Node::create();
    stage->addChild(n);
    pool.add(n);
    onStage.push_back(n);
  }
  EXPECT_EQ(pool.size(), NodePool<engine::Node>::kMaxItems);
  engine::AutoreleasePool::current().drain();

  engine::Node* first = onStage.front();
  first->removeFromParent();
  auto* item = pool.takeFree();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->node.get(), first);
  stage->removeAllChildren();
}
