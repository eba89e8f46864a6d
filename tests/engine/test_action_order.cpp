// The action manager's order and lifetimes under a seeded churn: actions run, stopped and
// finished from outside the frame and from inside steps. Each step is checked, as it happens,
// against a plain model of the order (targets by their first action, each target's actions
// as they were run, nothing started during a frame stepped in it, nothing stopped stepped
// again), and an action dropped during a step must live to the end of that step.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"

using namespace engine;

namespace {

struct Model {
  struct Entry {
    Node* target;
    std::vector<int> actions;
  };
  std::vector<Entry> order;     // what the manager should step, in its order
  std::vector<int> snapshot;    // the order at the start of the frame
  size_t cursor = 0;
  std::set<int> running, destroyed;
  int mismatches = 0, steps = 0, stepsAfterDrop = 0;
  std::function<void(int)> onStep;  // what a step does (set by the test)

  Entry* find(Node* t) {
    for (auto& e : order)
      if (e.target == t) return &e;
    return nullptr;
  }
  void added(Node* t, int id) {
    running.insert(id);
    if (Entry* e = find(t))
      e->actions.push_back(id);
    else
      order.push_back({t, {id}});
  }
  void removed(int id) {
    running.erase(id);
    for (size_t i = 0; i < order.size(); ++i) {
      auto& a = order[i].actions;
      auto it = std::find(a.begin(), a.end(), id);
      if (it == a.end()) continue;
      a.erase(it);
      if (a.empty()) order.erase(order.begin() + static_cast<long>(i));
      return;
    }
  }
  void removedAll(Node* t) {
    if (Entry* e = find(t)) {
      std::vector<int> ids = e->actions;
      for (int id : ids) removed(id);
    }
  }
  void frameStarts() {
    snapshot.clear();
    for (auto& e : order) snapshot.insert(snapshot.end(), e.actions.begin(), e.actions.end());
    cursor = 0;
  }
  void stepped(int id) {
    ++steps;
    while (cursor < snapshot.size() && !running.count(snapshot[cursor])) ++cursor;
    if (cursor >= snapshot.size() || snapshot[cursor] != id) ++mismatches;
    else ++cursor;
  }
};

// Steps forever, or until its budget of steps is spent; tells the model what happens to it.
class Stepper : public ActionInterval {
 public:
  static Stepper* create(Model* m, int id, int budget) { return createAndInit<Stepper>(m, id, budget); }
  bool init(Model* m, int id, int budget) {
    model_ = m;
    id_ = id;
    budget_ = budget;
    return initWithDuration(1e6f);
  }
  ~Stepper() override { model_->destroyed.insert(id_); }
  bool isDone() const override { return budget_ > 0 && steps_ >= budget_; }
  void step(float) override {
    model_->stepped(id_);
    ++steps_;
    model_->onStep(id_);
    // still here even when the step above dropped it
    if (model_->destroyed.count(id_)) ++model_->stepsAfterDrop;
    if (isDone()) model_->removed(id_);
  }
  int id() const { return id_; }

 private:
  Model* model_ = nullptr;
  int id_ = 0, budget_ = 0, steps_ = 0;
};

}  // namespace

class ActionOrderTest : public enginetest::EngineTest {};

TEST_F(ActionOrderTest, ChurnKeepsTheOrderAndDroppedActionsLiveToTheEndOfTheStep) {
  struct Pace {
    const char* what;
    unsigned seed;
    int opsBetweenFrames, insideOneIn;  // ops between frames; a step does an op one time in N
  } paces[] = {{"mostly from outside", 11, 12, 50}, {"mostly from inside steps", 12, 2, 3}, {"busy", 13, 30, 4}};
  for (const Pace& p : paces) {
    Model model;
    std::mt19937 rng(p.seed);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    std::vector<RefPtr<Node>> nodes;
    for (int i = 0; i < 24; ++i) {
      nodes.emplace_back(Node::create());
      scene->addChild(nodes.back().get());
    }
    // Not owned: the manager holds them while they run, so only running ones are touched.
    std::vector<std::pair<int, Stepper*>> live;
    int nextId = 0;
    auto liveOnly = [&] {
      live.erase(std::remove_if(live.begin(), live.end(), [&](const auto& s) { return !model.running.count(s.first); }),
                 live.end());
    };
    auto op = [&](int self) {
      liveOnly();
      switch (pick(6)) {
        case 0:
        case 1:
        case 2: {  // run one more, sometimes one that ends by itself
          Node* n = nodes[pick(nodes.size())].get();
          int budget = pick(3) == 0 ? 1 + static_cast<int>(pick(4)) : 0;
          Stepper* s = Stepper::create(&model, nextId++, budget);
          model.added(n, s->id());
          n->runAction(s);
          live.emplace_back(s->id(), s);
          break;
        }
        case 3:  // stop one, perhaps the one stepping
          if (!live.empty()) {
            Stepper* s = live[pick(live.size())].second;
            if (self >= 0 && pick(2) == 0)
              for (const auto& x : live)
                if (x.first == self) s = x.second;
            model.removed(s->id());
            s->getOriginalTarget()->stopAction(s);
          }
          break;
        case 4: {  // everything on a node
          Node* n = nodes[pick(nodes.size())].get();
          model.removedAll(n);
          n->stopAllActions();
          break;
        }
        case 5:
          break;
      }
    };
    model.onStep = [&](int id) {
      if (pick(static_cast<size_t>(p.insideOneIn)) == 0) op(id);
    };
    for (int frame = 0; frame < 300; ++frame) {
      for (int i = 0; i < p.opsBetweenFrames; ++i) op(-1);
      model.frameStarts();
      frames(1);
      for (auto& n : nodes) {
        Model::Entry* e = model.find(n.get());
        ASSERT_EQ(n->numberOfRunningActions(), e ? e->actions.size() : 0u) << p.what << ", frame " << frame;
      }
    }
    EXPECT_GT(model.steps, 1000) << p.what;  // the churn did churn
    EXPECT_EQ(model.mismatches, 0) << p.what << ": steps out of the model's order";
    EXPECT_EQ(model.stepsAfterDrop, 0) << p.what << ": actions gone before their step ended";
    for (auto& n : nodes) n->stopAllActions();
    frames(1);
    EXPECT_EQ(model.destroyed.size(), static_cast<size_t>(nextId)) << p.what << ": every action let go";
    for (auto& n : nodes) n->removeFromParent();
  }
}
