// The frame loop's order, scene changes, the fade transition's timing, and posted work.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/director/Transition.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/node/Layer.h"

using namespace engine;

namespace {
// Drives the director one 0.04 s frame at a time and compares the names that hooks write into a
// shared log with an exact expected sequence. Scenes, nodes and a dying object reach that log
// through this pointer, so it has to be aimed at the current test's vector before any of them
// runs. Scene changes are requested between frames and checked after the next one, and most tests
// clear the log just before the step they examine. Timing is checked by counting frames against
// the manual clock, so no test waits for real time.
std::vector<std::string>* g_log = nullptr;

// Each hook logs before calling the base, so a scene's own entry precedes anything its base call
// sets off. The base calls must stay: isRunning(), timers and children depend on them.
struct LoggingScene : Scene {
  std::string name;
  void onEnter() override {
    g_log->push_back(name + ".enter");
    Scene::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    g_log->push_back(name + ".finish");
    Scene::onEnterTransitionDidFinish();
  }
  void onExit() override {
    g_log->push_back(name + ".exit");
    Scene::onExit();
  }
  void cleanup() override {
    g_log->push_back(name + ".cleanup");
    Scene::cleanup();
  }
};
LoggingScene* logging(const std::string& name) {
  LoggingScene* s = createAndInit<LoggingScene>();
  s->name = name;
  return s;
}

// Handed to the autorelease pool with no other owner, it dies when the pool drains, so its
// destructor marks that moment in the log.
struct Dying : Ref {
  ~Dying() override { g_log->push_back("drain"); }
};
struct Visited : Node {
  void visit(Renderer* r, const AffineTransform& t) override {
    g_log->push_back("visit");
    Node::visit(r, t);
  }
};
}  // namespace

class DirectorTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The vector is a member of the fixture, so it starts empty for each test and outlives
    // TearDown, where the director's reset may still make scenes log.
    g_log = &log;
  }
  std::vector<std::string> log;
};

TEST_F(DirectorTest, OneFrameRunsItsStepsInAFixedOrder) {
  Node* n = createAndInit<Visited>();
  scene->addChild(n);
  n->schedule([&](float) { log.push_back("timer"); }, "t", 0, 0, 0);
  n->runAction(CallFunc::create([&] { log.push_back("action"); }));
  struct Upd : Node {
    void update(float) override { g_log->push_back("update"); }
  };
  Node* u = createAndInit<Upd>();
  scene->addChild(u);
  u->scheduleUpdate();
  // Posting from a second thread and joining it before the frame guarantees the work is already
  // queued when the frame starts.
  std::thread worker([&] { director->postToMainThread([&] { log.push_back("posted"); }); });
  worker.join();
  frames(1);  // setup frames drained the pool already
  (new Dying())->autorelease();
  // Drops the first frame's entries. The one-shot timer, the instant action and the posted call
  // were all spent there, so the next frame shows just what recurs, plus the pool drain at its
  // end.
  log.clear();
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "visit", "drain"}));
}

TEST_F(DirectorTest, PostedWorkRunsFirstThenUpdatesTimersActionsVisit) {
  Node* n = createAndInit<Visited>();
  scene->addChild(n);
  struct Upd : Node {
    void update(float) override { g_log->push_back("update"); }
  };
  Node* u = createAndInit<Upd>();
  scene->addChild(u);
  u->scheduleUpdate();
  n->schedule([&](float) { log.push_back("timer"); }, "t", 0, 0, 0);
  n->runAction(CallFunc::create([&] { log.push_back("action"); }));
  std::thread worker([&] { director->postToMainThread([&] { log.push_back("posted"); }); });
  worker.join();
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"posted", "update", "timer", "action", "visit"}));
  // One frame from SetUp's mainLoop and one from this test.
  EXPECT_EQ(director->getTotalFrames(), 2u);
}

TEST_F(DirectorTest, ReplacePushPopAndPopToRoot) {
  LoggingScene* a = logging("a");
  director->replaceScene(a);
  frames(1);
  EXPECT_EQ(director->getRunningScene(), a);
  LoggingScene* b = logging("b");
  log.clear();
  int aTicks = 0;
  a->schedule([&](float) { ++aTicks; }, "tick");
  director->pushScene(b);
  frames(1);
  // The old scene exits before the new one enters, and with no transition the finish call follows
  // enter directly.
  EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "b.enter", "b.finish"})) << "a pushed down, not cleaned";
  director->pushScene(logging("c"));
  frames(3);
  EXPECT_EQ(aTicks, 1) << "a runs only on the frame it was pushed away";
  EXPECT_EQ(director->getSceneStackSize(), 3u);
  log.clear();
  director->popToRootScene();
  frames(1);
  // b gets cleanup without exit, because it already exited when c was pushed over it.
  EXPECT_EQ(log, (std::vector<std::string>{"c.exit", "c.cleanup", "b.cleanup", "a.enter", "a.finish"}));
  EXPECT_EQ(director->getRunningScene(), a);
  frames(2);
  // One tick before the push plus two now: a re-enters too late in the pop frame for its timer to
  // fire there.
  EXPECT_EQ(aTicks, 3) << "a's timer survived the push";
  log.clear();
  // The ending flag is set at once, but the scene is not exited and cleaned up until the next
  // mainLoop.
  director->popScene();  // the last scene: the director ends
  EXPECT_TRUE(director->isEnding());
  director->mainLoop();
  EXPECT_EQ(director->getRunningScene(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"a.exit", "a.cleanup"}));
}

TEST_F(DirectorTest, FadeTransitionKeepsItsTimingWithoutPixels) {
  LoggingScene* out = logging("out");
  RefPtr<Scene> keepOut(out);  // looked at after the director lets it go
  director->replaceScene(out);
  frames(1);
  int outTicks = 0;
  out->schedule([&](float) { ++outTicks; }, "tick");
  LoggingScene* in = logging("in");
  log.clear();
  TransitionFade* fade = TransitionFade::create(1.5f, in);
  ASSERT_NE(fade, nullptr);
  director->replaceScene(fade);
  frames(1);
  EXPECT_EQ(director->getRunningScene(), fade);
  EXPECT_EQ(log, (std::vector<std::string>{"in.enter"})) << "the outgoing scene keeps running";
  EXPECT_FALSE(director->getTouchDispatcher()->isDispatchEvents());
  EXPECT_FALSE(in->isVisible());
  frames(18);  // 0.72 s: still fading out
  EXPECT_TRUE(out->isVisible());
  // The overlay is nearly opaque: a linear ramp gives 0.72 / 0.75 * 255, about 244.
  EXPECT_GT(fade->getOverlay()->getOpacity(), 240);
  EXPECT_FALSE(director->getTouchDispatcher()->isDispatchEvents());
  frames(1);  // 0.76 s: the halves swap
  EXPECT_FALSE(out->isVisible());
  EXPECT_TRUE(in->isVisible());
  EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents()) << "what shows can be tapped";
  frames(18);  // 1.48 s
  EXPECT_EQ(director->getRunningScene(), fade);
  frames(1);  // 1.52 s: the fade is over and the incoming scene takes over
  EXPECT_EQ(director->getRunningScene(), in);
  EXPECT_EQ(log, (std::vector<std::string>{"in.enter", "out.exit", "in.finish", "out.cleanup"}));
  EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
  // One tick on the frame that installs the fade, then 18 + 1 + 18 + 1 = 38 more; being hidden in
  // the second half does not stop the timer.
  EXPECT_EQ(outTicks, 39);  // every frame of the fade, the hand-over frame included
  frames(2);
  EXPECT_EQ(outTicks, 39);  // every frame of the fade, the hand-over frame included
  EXPECT_TRUE(in->isRunning());
  EXPECT_FALSE(out->isRunning());
}

TEST_F(DirectorTest, AFadeHandsTouchesToTheIncomingSceneOnceItShows) {
  struct Tapped : Layer {
    int taps = 0;
    bool onTouchBegan(Touch*) override {
      ++taps;
      return true;
    }
  };
  auto layerIn = [](Scene* s) {
    auto* l = createAndInit<Tapped>();
    l->setSwallowsTouches(false);  // both would hear a tap, were both asked
    l->setTouchEnabled(true);
    s->addChild(l);
    return l;
  };
  Scene* out = Scene::create();
  Tapped* outLayer = layerIn(out);
  director->replaceScene(out);
  frames(1);
  Scene* in = Scene::create();
  Tapped* inLayer = layerIn(in);
  director->replaceScene(TransitionFade::create(2.5f, in));
  // Ends the touch it begins, so id 1 is free again for the next tap.
  auto tap = [this] {
    director->getTouchDispatcher()->touchBegan(1, Vec2(400, 240));
    director->getTouchDispatcher()->touchEnded(1, Vec2(400, 240));
  };
  frames(2);
  tap();  // the outgoing scene fading out: nobody hears it
  EXPECT_EQ(outLayer->taps + inLayer->taps, 0);
  // The installing frame adds no fade time, so 1 + 33 frames make 34 * 0.04 = 1.36 s.
  frames(33);  // past 1.25 s: the incoming scene shows
  ASSERT_TRUE(in->isVisible());
  tap();
  EXPECT_EQ(inLayer->taps, 1) << "a tap on what shows works at once";
  EXPECT_EQ(outLayer->taps, 0) << "the hidden scene hears nothing";
  frames(40);
  EXPECT_EQ(director->getRunningScene(), in);
  tap();
  EXPECT_EQ(inLayer->taps, 2);
}

TEST_F(DirectorTest, AFadeReplacedBeforeItEndsLeavesTheNewSceneRunning) {
  LoggingScene* out = logging("out");
  director->replaceScene(out);
  frames(1);
  LoggingScene* in = logging("in");
  // Keeps the scene alive for the isRunning() check after the fade has dropped it.
  RefPtr<Scene> keepIn(in);
  director->replaceScene(TransitionFade::create(1.5f, in));
  frames(5);
  LoggingScene* other = logging("other");
  log.clear();
  director->replaceScene(other);  // a screen switch in the middle of the fade
  frames(1);
  EXPECT_EQ(director->getRunningScene(), other);
  EXPECT_TRUE(other->isRunning());
  EXPECT_FALSE(in->isRunning());
  // Both scenes held by the fade are exited and cleaned up before the new one enters, and "in"
  // never gets its finish call.
  EXPECT_EQ(log, (std::vector<std::string>{"out.exit", "in.exit", "in.cleanup", "out.cleanup", "other.enter",
                                           "other.finish"}));
  EXPECT_TRUE(director->getTouchDispatcher()->isDispatchEvents());
  // 60 frames are 2.4 s, longer than the whole 1.5 s fade, so a leftover end-of-fade callback
  // would have fired by now.
  frames(60);
  EXPECT_EQ(director->getRunningScene(), other) << "the dead fade must not come back";
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFramesAndRestartsWithoutAJump) {
  Node* n = Node::create();
  scene->addChild(n);
  n->runAction(MoveBy::create(1, Vec2(100, 0)));
  frames(5);
  // 5 frames * 0.04 s * 100 units a second = 20.
  EXPECT_NEAR(n->getPositionX(), 20, 1e-3);
  director->stopAnimation();
  EXPECT_FALSE(director->isAnimationRunning());
  uint64_t before = director->getTotalFrames();
  frames(10);
  clock.advance(30);  // a long time in the background
  EXPECT_EQ(director->getTotalFrames(), before);
  director->startAnimation();
  // The first frame after a restart discards the time spent stopped; counting those 30 s would
  // finish the one-second move at once.
  frames(1);  // dt 0
  EXPECT_NEAR(n->getPositionX(), 20, 1e-3);
  frames(1);
  EXPECT_NEAR(n->getPositionX(), 24, 1e-3);
}

TEST_F(DirectorTest, SizesAndClock) {
  director->setDesignResolutionSize(800, 480);
  EXPECT_EQ(director->getWinSize(), Size(800, 480));
  director->setFrameSize(Size(1280, 720));
  EXPECT_EQ(director->getFrameSize(), Size(1280, 720));
  // The visible size stays at the design size although the frame has a different aspect ratio.
  EXPECT_EQ(director->getVisibleSize(), Size(800, 480));
  EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.04);
  uint64_t t0 = Clock::current().microseconds();
  int64_t s0 = Clock::current().unixSeconds();
  frames(25);
  EXPECT_EQ(Clock::current().microseconds() - t0, 1000000u);
  EXPECT_EQ(Clock::current().unixSeconds() - s0, 1);
  EXPECT_NEAR(director->getDeltaTime(), 0.04f, 1e-6);
  ManualClock wrap(0xFFFFFFF0ULL);
  Clock::setCurrent(&wrap);
  uint32_t before = Clock::micros32();
  // The low 32 bits go from 0xFFFFFFF0 past zero to 0x10, and unsigned subtraction still yields
  // 0x20.
  wrap.advanceMicros(0x20);
  EXPECT_EQ(static_cast<uint32_t>(Clock::micros32() - before), 0x20u) << "32-bit wrap keeps differences";
  // Puts the fixture's clock back before the local one goes out of scope, as the current clock is
  // held by pointer.
  Clock::setCurrent(&clock);
  SystemClock sys;
  EXPECT_GT(sys.unixSeconds(), 1700000000);
}
