// A running scene on a fresh director with a manual clock, and touch injection helpers.
#pragma once
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/node/Scene.h"

// Each test gets its own scene and clock, but the director is a singleton, so it is reset both
// before and after a test. Time moves only through frames().
class WidgetFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Clock::setCurrent(&clock);
    auto* d = engine::Director::getInstance();
    d->reset();
    d->setClock(&clock);
    // One frame is 1/60 s, so frames(30) stands for half a second.
    d->setAnimationInterval(1.0 / 60);
    scene = engine::Scene::create();
    d->runWithScene(scene);
    frames(1);
  }
  void TearDown() override {
    auto* d = engine::Director::getInstance();
    d->reset();
    // Drained after the reset, so that objects still waiting in the pool go before the clock is
    // detached. The clock is a member and ends with the fixture, so neither global pointer may
    // outlive it.
    engine::AutoreleasePool::current().drain();
    d->setClock(nullptr);
    engine::Clock::setCurrent(nullptr);
  }
  void frames(int n) { engine::Director::getInstance()->runFrames(clock, n); }
  engine::TouchDispatcher* touches() { return engine::Director::getInstance()->getTouchDispatcher(); }
  void tap(const engine::Vec2& p, int id = 1) {
    touches()->touchBegan(id, p);
    touches()->touchEnded(id, p);
  }
  // A drag in steps (each one frame apart), released at the end.
  void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 10, int id = 1) {
    touches()->touchBegan(id, from);
    for (int i = 1; i <= steps; ++i) {
      // The last step, i == steps, lands exactly on the end point before the release.
      touches()->touchMoved(id, from + (to - from) * (static_cast<float>(i) / steps));
      frames(1);
    }
    touches()->touchEnded(id, to);
  }

  engine::ManualClock clock;
  engine::Scene* scene = nullptr;
};
