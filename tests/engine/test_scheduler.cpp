// Scheduler order, timed callbacks and changes made from inside callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/node/Node.h"

using namespace engine;

namespace {
// A node whose update writes its name to a shared log, making the order of calls visible. The log
// pointer is used unchecked, so it must be set before the first tick; makeProbe does that.
struct Probe : Node {
  std::vector<std::string>* log = nullptr;
  std::string name;
  void update(float) override { log->push_back(name); }
};
Probe* makeProbe(std::vector<std::string>* log, const std::string& name) {
  Probe* p = createAndInit<Probe>();
  p->log = log;
  p->name = name;
  return p;
}
}  // namespace

class SchedulerTest : public enginetest::EngineTest {};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrival) {
  std::vector<std::string> log;
  struct Entry {
    const char* name;
    // Listed out of order on purpose. Lower numbers run first, and the two entries at 0 must keep
    // the order in which they were scheduled, fish before coins.
    int priority;
  } entries[] = {{"fish", 0}, {"bullets", -100}, {"late", 5}, {"coins", 0}, {"first", -101}};
  for (auto& e : entries) {
    Probe* p = makeProbe(&log, e.name);
    scene->addChild(p);
    p->scheduleUpdateWithPriority(e.priority);
  }
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "bullets", "fish", "coins", "late"}));
}

TEST_F(SchedulerTest, TimersHonourIntervalRepeatAndDelay) {
  struct Case {
    const char* what;
    float interval;
    unsigned repeat;
    float delay;
    int frames;
    // A frame lasts 0.04 s here, so 0.12 s is three frames and a 0.2 s delay ends on frame 5. The
    // repeat count excludes the first call: 2 gives three calls, on frame 1 after the delay and
    // then two frames apart, on 3 and 5. The 1 s row checks that adding 0.04 again and again does
    // not push a call to frame 26 or 51.
    std::vector<int> expectFrames;  // frames (1-based) on which it fires
  } cases[] = {
      {"every frame", 0, kRepeatForever, 0, 4, {1, 2, 3, 4}},
      {"every 0.12 s", 0.12f, kRepeatForever, 0, 10, {3, 6, 9}},
      {"once after 0.2 s", 0, 0, 0.2f, 10, {5}},
      {"delay then interval, 3 times", 0.08f, 2, 0.04f, 12, {1, 3, 5}},
      {"1 s timer at 25 fps", 1.0f, kRepeatForever, 0, 51, {25, 50}},
  };
  for (auto& c : cases) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<int> fired;
    // Frame numbers are taken relative to this count, since the director's total keeps growing
    // from one case to the next.
    uint64_t base = director->getTotalFrames();
    n->schedule([&](float) { fired.push_back(static_cast<int>(director->getTotalFrames() - base)); }, "t", c.interval,
                c.repeat, c.delay);
    frames(c.frames);
    EXPECT_EQ(fired, c.expectFrames) << c.what;
    // The callback holds a reference to a vector that ends with this iteration, so a timer that
    // repeats forever must not tick on into the next case.
    n->removeFromParent();
  }
}

TEST_F(SchedulerTest, ElapsedTimeIsPassedToTheCallback) {
  Node* n = Node::create();
  scene->addChild(n);
  std::vector<float> got;
  // With 0.04 s frames a 0.1 s interval is first passed on the third frame, and the callback gets
  // the 0.12 s that really went by, not the interval asked for. One repeat means two calls, both
  // due within the six frames.
  n->schedule([&](float dt) { got.push_back(dt); }, "t", 0.1f, 1);
  frames(6);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[0], 0.12f, 1e-5);
}

TEST_F(SchedulerTest, CallbacksMayCancelAndScheduleDuringTheTick) {
  Node* n = Node::create();
  scene->addChild(n);
  int selfCancel = 0, other = 0, added = 0, cancelledEarly = 0;
  n->schedule([&](float) {
    ++selfCancel;
    // The lines after this still use the lambda's captures, so cancelling a timer from inside its
    // own callback must not destroy that callback until it returns.
    n->unschedule("self");
    n->unschedule("victim");  // scheduled after us: must not run this tick
    n->schedule([&](float) { ++added; }, "added");
  }, "self");
  n->schedule([&](float) { ++cancelledEarly; }, "victim");
  n->schedule([&](float) { ++other; }, "other");
  frames(1);
  EXPECT_EQ(selfCancel, 1);
  EXPECT_EQ(cancelledEarly, 0);
  // Two timers were cancelled and one was added while the tick was under way, yet the timer behind
  // them is neither skipped nor run twice.
  EXPECT_EQ(other, 1);
  EXPECT_EQ(added, 0) << "a timer made during a tick starts on the next";
  frames(2);
  EXPECT_EQ(selfCancel, 1);
  EXPECT_EQ(added, 2);
  EXPECT_TRUE(n->isScheduled("added"));
  EXPECT_FALSE(n->isScheduled("self"));
}

TEST_F(SchedulerTest, ANodeRemovedInsideACallbackIsNotCalledAgain) {
  std::vector<std::string> log;
  Probe* a = makeProbe(&log, "a");
  Probe* b = makeProbe(&log, "b");
  scene->addChild(a);
  scene->addChild(b);
  // Scheduled ahead of a's update, so a coming first in the log is due to its priority of -1 and
  // not to arrival.
  b->scheduleUpdate();
  a->schedule([&](float) { b->removeFromParent(); }, "kill", 0, 0, 0);
  a->scheduleUpdateWithPriority(-1);
  frames(1);  // a's update, b's update, then the timer removes b
  frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "a"}));
}

TEST_F(SchedulerTest, PauseResumeAndRescheduleByKey) {
  Node* n = Node::create();
  scene->addChild(n);
  int hits = 0;
  n->schedule([&](float) { ++hits; }, "k");
  frames(2);
  n->pauseSchedulerAndActions();
  frames(3);
  EXPECT_EQ(hits, 2);
  // Resuming gives one call for the one frame that follows; the three frames spent paused are not
  // made up.
  n->resumeSchedulerAndActions();
  frames(1);
  EXPECT_EQ(hits, 3);
  int replaced = 0;
  n->schedule([&](float) { ++replaced; }, "k", 0, 0, 0);  // same key replaces
  frames(3);
  EXPECT_EQ(hits, 3);
  EXPECT_EQ(replaced, 1);
  // a node that is not on stage keeps its timers waiting
  Node* off = Node::create();
  int offHits = 0;
  // The node has no parent for the next two frames, so the test holds its own reference to keep
  // the autorelease pool from freeing it. The release at the end pairs with this.
  off->retain();
  off->schedule([&](float) { ++offHits; }, "k");
  frames(2);
  EXPECT_EQ(offHits, 0);
  scene->addChild(off);
  frames(2);
  // The timer starts by itself when the node comes on stage, and the two frames spent waiting add
  // no calls.
  EXPECT_EQ(offHits, 2);
  off->removeFromParent();
  off->release();
}

TEST_F(SchedulerTest, CleanupStopsEverythingOfTheSubtree) {
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  scene->addChild(parent);
  int hits = 0;
  // Child and parent use the same key, and both fire in the first frame: a key is unique per node,
  // not across the scheduler.
  child->schedule([&](float) { ++hits; }, "k");
  parent->schedule([&](float) { ++hits; }, "k");
  frames(1);
  EXPECT_EQ(hits, 2);
  parent->removeFromParentAndCleanup(true);
  frames(2);
  EXPECT_EQ(hits, 2);
}

TEST(SchedulerDirect, TimeScaleAndSystemClientsSurviveUnscheduleAll) {
  Scheduler s;
  int sys = 0, normal = 0;
  // The scheduler is driven without a director here, and the addresses of plain ints serve as
  // targets.
  int key = 0, key2 = 0;
  // The final true marks a system client, which unscheduleAll leaves in place. The update below
  // omits it and is removed.
  s.scheduleUpdate(&key, Scheduler::kPriorityLate, false, [&](float) { ++sys; }, true);
  // Rounds to tenths of a second so the scaled time can be compared as an integer: 0.1 s at time
  // scale 2 arrives as 0.2, and 0.2 * 10 + 0.5 truncates to 2.
  s.scheduleUpdate(&key2, 0, false, [&](float dt) { normal += static_cast<int>(dt * 10 + 0.5f); });
  s.setTimeScale(2);
  s.update(0.1f);
  EXPECT_EQ(normal, 2);
  s.unscheduleAll();
  s.update(0.1f);
  EXPECT_EQ(sys, 2);
  EXPECT_EQ(normal, 2);
}

TEST_F(SchedulerTest, ATimerWhoseNodeIsGoneIsDropped) {
  int hits = 0;
  Node* n = Node::create();
  scene->addChild(n);
  n->schedule([&](float) { ++hits; }, "k");
  n->scheduleUpdate();
  n->removeFromParentAndCleanup(false);  // no clean-up: the timer waits, paused
  frames(2);                             // the pool lets the node go
  EXPECT_EQ(hits, 0);
  // The node is gone by now, so n is no more than an address to look up by.
  EXPECT_FALSE(director->getScheduler()->isScheduled("k", n));
  frames(2);
  EXPECT_EQ(hits, 0);
}

TEST_F(SchedulerTest, MutableCallbacksKeepTheirStateBetweenCalls) {
  Node* n = Node::create();
  scene->addChild(n);
  std::vector<int> seen;
  // The counter lives inside the callable. Calling a new copy on each tick would log 1, 1, 1.
  n->schedule([&seen, count = 0](float) mutable { seen.push_back(++count); }, "grow", 0);
  frames(3);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

// Records of retired updates and timers are used again; each must start like a new one and
// let go of what its old callback held.
TEST(SchedulerDirect, ReusedRecordsStartCleanAndDropTheirOldCallbacks) {
  Scheduler s;
  int a = 0, b = 0;
  // The use count tells who still holds the captured state: it is 1 again once no callback keeps a
  // copy.
  auto held = std::make_shared<int>(0);
  int oldCalls = 0;

  // A timer that has run most of its interval, then goes.
  s.schedule([held, &oldCalls](float) { ++oldCalls; }, &a, "t", 1.0f, kRepeatForever, 0, false);
  // Brings the timer to 0.9 s of its 1 s interval without firing. If a reused record kept that
  // elapsed time, the next timer would fire within a tick or two.
  for (int i = 0; i < 9; ++i) s.update(0.1f);
  s.unschedule("t", &a);
  EXPECT_EQ(held.use_count(), 1) << "unscheduling lets go of the captured state at once";

  // An update that goes, its record retired at the end of the tick.
  s.scheduleUpdate(&a, 0, false, [held, &oldCalls](float) { ++oldCalls; });
  s.update(0.1f);
  oldCalls = 0;
  s.unscheduleUpdate(&a);
  // A cancelled update gives up its record at the end of a tick, so one more tick has to pass
  // before the count is checked.
  s.update(0.1f);
  EXPECT_EQ(held.use_count(), 1);

  // The next timer and update take those records.
  int fired = 0, updates = 0;
  s.schedule([&fired](float) { ++fired; }, &b, "t", 1.0f, 0, 0, false);
  s.scheduleUpdate(&b, 0, false, [&updates](float) { ++updates; });
  for (int i = 0; i < 5; ++i) s.update(0.1f);
  EXPECT_EQ(fired, 0) << "the new timer counts its interval from zero";
  EXPECT_EQ(updates, 5) << "the new update runs every tick, the old one never";
  // Eleven ticks make 1.1 s, clear of any rounding around the 1 s mark.
  for (int i = 0; i < 6; ++i) s.update(0.1f);
  EXPECT_EQ(fired, 1);
  for (int i = 0; i < 20; ++i) s.update(0.1f);
  EXPECT_EQ(fired, 1) << "a timer without repeats fires once";
  EXPECT_EQ(oldCalls, 0);
  EXPECT_FALSE(s.isScheduled("t", &a));
  EXPECT_FALSE(s.isScheduled("t", &b));
}

TEST(SchedulerDirect, AOneShotTimerLetsGoOfItsStateRightAfterItsCall) {
  Scheduler s;
  int target = 0;
  auto held = std::make_shared<int>(0);
  // Watches the state without owning it. After held.reset() below, the scheduled callback is the
  // sole owner, so expiry shows the moment the callback is let go.
  std::weak_ptr<int> watch = held;
  bool aliveInside = false;
  s.schedule([held, &watch, &aliveInside](float) { aliveInside = !watch.expired(); }, &target, "once", 0, 0, 0.1f,
             false);
  // A later timer of the same tick looks at it.
  int probe = 0;
  bool goneBeforeTheTickEnded = false;
  // Same delay but scheduled second, so it runs right after the one-shot in the same tick and can
  // tell release after the call from release at the end of the tick.
  s.schedule([&](float) { goneBeforeTheTickEnded = watch.expired(); }, &probe, "probe", 0, 0, 0.1f, false);
  held.reset();
  s.update(0.05f);
  EXPECT_FALSE(watch.expired());
  s.update(0.06f);
  EXPECT_TRUE(aliveInside) << "the state lives through its own call";
  EXPECT_TRUE(goneBeforeTheTickEnded) << "and goes as soon as the call returns, though the record is kept";
  EXPECT_TRUE(watch.expired());
}

// An update that schedules one of lower priority (which sorts before it) runs once that tick,
// the updates after it still run, and the new one joins from the next tick in its place.
TEST(SchedulerDirect, AnUpdateScheduledBeforeTheRunningOneMovesNothingThisTick) {
  Scheduler s;
  std::vector<std::string> log;
  int a = 0, b = 0, c = 0, early = 0, early2 = 0;
  s.scheduleUpdate(&a, 0, false, [&](float) { log.push_back("a"); });
  s.scheduleUpdate(&b, 0, false, [&](float) {
    log.push_back("b");
    // Limits the scheduling to the first tick: the log then holds a and b, size 2. In the second
    // tick it already holds early, early2, a and b, so the size is 4 and nothing is scheduled
    // again.
    if (log.size() < 4) {
      s.scheduleUpdate(&early, -10, false, [&](float) { log.push_back("early"); });
      s.scheduleUpdate(&early2, -10, false, [&](float) { log.push_back("early2"); });
    }
  });
  s.scheduleUpdate(&c, 0, false, [&](float) { log.push_back("c"); });
  s.update(0.1f);
  // Two entries that sort to the front were added while b ran. Had they shifted the list under a
  // running index, a and b would have been called a second time.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  log.clear();
  s.update(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"early", "early2", "a", "b", "c"}));
  // Scheduled and cancelled within one tick: it never runs.
  log.clear();
  int gone = 0;
  s.scheduleUpdate(&gone, 0, false, [&](float) { log.push_back("gone"); });
  s.unscheduleUpdate(&gone);
  s.update(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"early", "early2", "a", "b", "c"}));
}
