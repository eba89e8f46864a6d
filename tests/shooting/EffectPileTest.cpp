// The pile of short effects: whatever leaves and joins, the effects on stage draw in the order
// they arrived, where they would draw as children of one node, and emptied runs are used again
// instead of piling up.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/render/NullRenderer.h"
#include "shooting/EffectPile.h"

namespace {

// Notes its number and where it lands on screen when drawn.
class Marker : public engine::Node {
 public:
  static Marker* make(int id, std::vector<int>* order, std::vector<engine::Vec2>* at) {
    auto* m = new Marker();
    m->init();
    m->autorelease();
    m->id_ = id;
    m->order_ = order;
    m->at_ = at;
    m->setPosition(static_cast<float>(id % 97), static_cast<float>(id % 41));
    return m;
  }
  void draw(engine::Renderer*, const engine::AffineTransform& toWorld) override {
    order_->push_back(id_);
    at_->push_back(toWorld.apply(engine::Vec2(1, 1)));
  }

 private:
  int id_ = 0;
  std::vector<int>* order_ = nullptr;
  std::vector<engine::Vec2>* at_ = nullptr;
};

TEST(EffectPile, EffectsDrawInArrivalOrderWhereAPlainParentDrawsThemAndRunsAreReused) {
  engine::NullRenderer renderer;
  engine::RefPtr<engine::Node> root(engine::Node::create());
  EffectPile* pile = EffectPile::create();
  engine::Node* plain = engine::Node::create();  // the same effects as children of one node
  for (engine::Node* n : {static_cast<engine::Node*>(pile), plain}) {
    n->setPosition(30, 12);
    n->setScale(1.5f);
    root->addChild(n);
  }
  std::vector<int> pileOrder, plainOrder;
  std::vector<engine::Vec2> pileAt, plainAt;
  std::vector<std::pair<engine::Node*, engine::Node*>> live;  // pile's, plain's, by arrival
  int next = 0;
  size_t mostRuns = 0;
  engine::Random::seed(5);
  // Rounds of arrivals and departures: bursts, the oldest leaving first, some from the middle.
  for (int round = 0; round < 60; ++round) {
    const int arrive = static_cast<int>(engine::Random::next() % 150);
    for (int i = 0; i < arrive; ++i, ++next) {
      auto* a = Marker::make(next, &pileOrder, &pileAt);
      auto* b = Marker::make(next, &plainOrder, &plainAt);
      pile->add(a);
      plain->addChild(b);
      live.emplace_back(a, b);
    }
    size_t leave = round % 10 == 9 ? live.size() : std::min(live.size(), static_cast<size_t>(engine::Random::next() % 160));
    for (size_t i = 0; i < leave && !live.empty(); ++i) {
      size_t k = i % 4 == 3 ? engine::Random::next() % live.size() : 0;
      live[k].first->removeFromParent();
      live[k].second->removeFromParent();
      live.erase(live.begin() + static_cast<long>(k));
    }
    ASSERT_EQ(pile->effectCount(), live.size());
    pileOrder.clear();
    plainOrder.clear();
    pileAt.clear();
    plainAt.clear();
    root->visit(&renderer, engine::AffineTransform::identity());
    ASSERT_EQ(pileOrder, plainOrder) << "round " << round;
    ASSERT_EQ(pileAt.size(), plainAt.size());
    for (size_t i = 0; i < pileAt.size(); ++i) {
      ASSERT_EQ(pileAt[i].x, plainAt[i].x);
      ASSERT_EQ(pileAt[i].y, plainAt[i].y);
    }
    // Only runs holding effects stay, and the one taking new ones.
    EXPECT_LE(pile->getChildrenCount(), live.size() + 1);
    mostRuns = std::max(mostRuns, pile->getChildrenCount());
    engine::AutoreleasePool::current().drain();  // as a frame ends: the effects that left go
  }
  EXPECT_GT(next, 4000);
  // A run holds up to 64 arrivals: live effects never needed more than a few dozen runs.
  EXPECT_LE(mostRuns, (live.size() + 300) / EffectPile::kRun + 8);
  root->removeAllChildren();
  engine::AutoreleasePool::current().drain();
}

}  // namespace
