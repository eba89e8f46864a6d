// Cost of one frame of the engine core: scheduler, actions and visit (no renderer) for a
// sea of nodes that each run a two-action sequence, and for nets' and coins' fixed sequences
// (BM_FrameOfFixedSequences). The time column is the cost of one frame
// (target for 2,000 nodes: under 0.5 ms). Prints figures; asserts nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/Action.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/node/Scene.h"

using namespace engine;

namespace {

struct Sea {
  ManualClock clock;
  Director* d = Director::getInstance();
  explicit Sea(int nodes, bool busy) {
    d->reset();
    d->setClock(&clock);
    d->setAnimationInterval(0.04);
    Scene* scene = Scene::create();
    d->runWithScene(scene);
    d->mainLoop();
    for (int i = 0; i < nodes; ++i) {
      Node* parent = Node::create();  // fish with a shadow child, as the sea has them
      parent->setPosition(static_cast<float>(i % 800), static_cast<float>(i % 480));
      parent->setRotation(static_cast<float>(i % 360));
      Node* child = Node::create();
      parent->addChild(child, -1);
      scene->addChild(parent, i % 5);
      // a track: a move and back, forever, inside the speed wrapper fish carry
      auto* seq = Sequence::create({MoveBy::create(1.0f + (i % 7) * 0.1f, Vec2(30, 10)),
                                    MoveBy::create(1.0f, Vec2(-30, -10))});
      parent->runAction(Speed::create(Repeat::create(seq, 1000000), 1));
      if (busy) {  // a swimming animation stand-in and a timer on every node as well
        parent->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.3f), RotateBy::create(0.5f, 5)})));
        parent->schedule([](float) {}, "tick");
      }
    }
    d->runFrames(clock, 2);
  }
  ~Sea() { d->reset(); }
};

void BM_FrameOfSequences(benchmark::State& state) {
  Sea sea(static_cast<int>(state.range(0)), false);
  for (auto _ : state) {
    sea.clock.advance(0.04);
    sea.d->mainLoop();
  }
  state.counters["nodes"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameOfSequences)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_FrameBusySea(benchmark::State& state) {
  Sea sea(static_cast<int>(state.range(0)), true);
  for (auto _ : state) {
    sea.clock.advance(0.04);
    sea.d->mainLoop();
  }
  state.counters["nodes"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameBusySea)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Nets and coins as the sea has them: each node runs a net's opening (five scales and its
// removal) or a coin's hop and flight (eight steps), and a finished one starts again at once,
// so every frame steps the same mix of fixed sequences at all their stages.
void BM_FrameOfFixedSequences(benchmark::State& state) {
  Sea sea(0, false);
  Scene* scene = sea.d->getRunningScene();
  const int n = static_cast<int>(state.range(0));
  std::vector<RefPtr<Action>> acts;
  std::vector<RefPtr<Node>> nodes;
  for (int i = 0; i < n; ++i) {
    Node* node = Node::create();
    scene->addChild(node);
    nodes.emplace_back(node);
    if (i % 2 == 0)
      acts.emplace_back(Sequence::create({ScaleTo::create(0.15f, 1.0f), ScaleTo::create(0.06f, 0.8f),
                                          ScaleTo::create(0.06f, 1.0f), ScaleTo::create(0.06f, 0.8f),
                                          ScaleTo::create(0.06f, 1.0f), DelayTime::create(0.01f * (i % 13))}));
    else
      acts.emplace_back(Sequence::create({DelayTime::create(0.1f * (i % 9)), MoveBy::create(0.2f, Vec2(0, 50)),
                                          MoveBy::create(0.2f, Vec2(0, -50)), MoveBy::create(0.1f, Vec2(0, 25)),
                                          MoveBy::create(0.1f, Vec2(0, -25)), DelayTime::create(0.2f),
                                          EaseOut::create(MoveTo::create(0.9f, Vec2(100, 20)), 1.1f),
                                          FadeOut::create(0)}));
    node->runAction(acts.back().get());
  }
  for (auto _ : state) {
    for (int i = 0; i < n; ++i)
      if (nodes[i]->numberOfRunningActions() == 0) nodes[i]->runAction(acts[i].get());
    sea.clock.advance(0.04);
    auto t0 = std::chrono::steady_clock::now();
    sea.d->mainLoop();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["nodes"] = static_cast<double>(n);
}
BENCHMARK(BM_FrameOfFixedSequences)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AddRemoveNodes(benchmark::State& state) {
  // a fish entering and leaving: create, add, run its track, remove with clean-up
  Sea sea(0, false);
  Scene* scene = sea.d->getRunningScene();
  for (auto _ : state) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Sequence::create({DelayTime::create(1), MoveBy::create(1, Vec2(1, 1))}));
    n->removeFromParent();
    AutoreleasePool::current().drain();
  }
}
BENCHMARK(BM_AddRemoveNodes);

}  // namespace

BENCHMARK_MAIN();
