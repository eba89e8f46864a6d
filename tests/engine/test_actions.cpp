// Action timing at 25 frames a second, composites, tags, speed and advancing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CardinalSpline.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"

using namespace engine;

namespace {
// Shows frames as a sprite would.
struct FrameNode : Node {
  // A bare pointer without a retain, so a frame can be compared here only while something else
  // keeps it alive.
  SpriteFrame* shown = nullptr;
  // Holds names, not pointers, so two nodes can be compared by content, and grows by one entry for
  // each setDisplayFrame call, even when the same frame is set twice.
  std::vector<std::string> history;
  void setDisplayFrame(SpriteFrame* f) override {
    shown = f;
    // A null frame is logged as "null", so clearing the display leaves an entry in the history
    // instead of being dereferenced.
    history.push_back(f ? f->getName() : "null");
  }
  SpriteFrame* displayFrame() const override { return shown; }
};

// Joins a Node with the PercentageTarget interface, the pair that a progress action needs to have
// an effect. A plain Node lacks the second half, and the progress test relies on that contrast.
struct Gauge : Node, PercentageTarget {
  float pct = 0;
  void setPercentage(float p) override { pct = p; }
  float getPercentage() const override { return pct; }
};

// Two frames of 0.2 s looped 13 times last 2 * 0.2 * 13 = 5.2 s, which is 130 frames of 0.04 s,
// the figure the timing table expects. Both frames use the same image and rectangle, so their
// names are what tells them apart in a history.
Animation* waveAnimation() {
  std::vector<SpriteFrame*> frames;
  for (int i = 1; i <= 2; ++i) {
    SpriteFrame* f = SpriteFrame::create("wave.png", Rect(0, 0, 10, 10));
    f->setName("wave" + std::to_string(i) + ".png");
    frames.push_back(f);
  }
  return Animation::createWithSpriteFrames(frames, 0.2f, 13);
}
}  // namespace

class ActionTest : public enginetest::EngineTest {
 protected:
  // The node goes into the scene at once because an action on a node that is off stage stays
  // paused and would never reach its end.
  Node* node() {
    Node* n = Node::create();
    scene->addChild(n);
    return n;
  }
  // The frame (counted from 1 after runAction) on which the node's last action ends.
  int framesUntilIdle(Node* n, int limit = 1000) {
    // Steps before it looks, so the smallest answer is 1, even for an instant. An action that
    // outlasts the limit gives -1, which matches no expected frame; the default of 1000 frames
    // covers 40 s.
    for (int f = 1; f <= limit; ++f) {
      frames(1);
      if (n->numberOfRunningActions() == 0) return f;
    }
    return -1;
  }
};

// Each row's end frame is its duration divided by 0.04 s and rounded up. A sequence adds its parts
// (2 s + 1 s gives 75), a spawn takes the longest one (1 s against 0.4 s gives 25), and an instant
// still needs one frame to run.
TEST_F(ActionTest, ActionsEndOnTheFrameTheirTimeIsReached) {
  struct Case {
    const char* what;
    // A factory instead of a ready action, so that each action is created just before it is run
    // and does not wait through the frames of the earlier rows.
    std::function<Action*()> make;
    // Double speed shows the rounding: 1 s at speed 2 is 0.5 s, or 12.5 frames, so the action is
    // still running after frame 12 and ends on frame 13.
    int endFrame;
  } cases[] = {
      {"move 1 s", [] { return MoveTo::create(1, Vec2(100, 0)); }, 25},
      {"delay 2 s", [] { return DelayTime::create(2); }, 50},
      {"2 s delay before a 1 s track", [] { return Sequence::create({DelayTime::create(2), MoveBy::create(1, Vec2(1, 0))}); }, 75},
      {"repeat 0.2 s three times", [] { return Repeat::create(MoveBy::create(0.2f, Vec2(1, 0)), 3); }, 15},
      {"spawn lasts its longest", [] { return Spawn::create({MoveBy::create(1, Vec2(1, 0)), FadeOut::create(0.4f)}); }, 25},
      {"wave of a tide: 13 loops of two 0.2 s frames", [] { return Animate::create(waveAnimation()); }, 130},
      {"double speed", [] { return Speed::create(MoveBy::create(1, Vec2(1, 0)), 2); }, 13},
      {"ease in keeps the duration", [] { return EaseIn::create(MoveBy::create(1, Vec2(1, 0)), 0.5f); }, 25},
      {"instants inside a sequence", [] { return Sequence::create({DelayTime::create(0.2f), CallFunc::create([] {}), DelayTime::create(0.2f), Hide::create()}); }, 10},
      {"a lone instant", [] { return Show::create(); }, 1},
      {"5.2 s spawn of wave and move", [] { return Sequence::create({Spawn::create({Animate::create(waveAnimation()), MoveTo::create(5, Vec2(-330, 0))}), CallFunc::create([] {})}); }, 130},
  };
  for (auto& c : cases) {
    // Each row gets a FrameNode, since the wave rows need a node that accepts display frames and
    // the other rows do not mind.
    FrameNode* n = createAndInit<FrameNode>();
    scene->addChild(n);
    n->runAction(c.make());
    EXPECT_EQ(framesUntilIdle(n), c.endFrame) << c.what;
    n->removeFromParent();
  }
}

TEST_F(ActionTest, ADelayedTrackStaysPutThenMoves) {
  Node* n = node();
  n->setPosition(10, 20);
  n->runAction(Sequence::create({DelayTime::create(2), MoveBy::create(1, Vec2(100, 0))}));
  // Fifty frames are exactly the 2 s delay. The move has had no time yet, so the position must not
  // have changed at all.
  frames(50);
  EXPECT_EQ(n->getPosition(), Vec2(10, 20));
  // One frame gives the move 0.04 of its 1 s, so x goes from 10 to 10 + 4 = 14. The distance
  // counts from where the node stood, not from the origin.
  frames(1);
  EXPECT_NEAR(n->getPositionX(), 14, 1e-3);
  // Frame 75 completes the 3 s, and the whole 100 has been added to the starting 10.
  frames(24);
  EXPECT_NEAR(n->getPositionX(), 110, 1e-3);
}

TEST_F(ActionTest, BouncingCoinFollowsItsSequence) {
  // coin 2 of a drop: waits 0.2 s, up 50 and down 50 (0.2 s each), up 25 and down 25
  // (0.1 s each), waits 0.2 s, flies to the counter, and is removed
  Node* coin = node();
  coin->setPosition(300, 200);
  bool removed = false;
  // The call-back stands before RemoveSelf because removal cleans the node up and stops whatever
  // is left of its sequence.
  coin->runAction(Sequence::create({DelayTime::create(0.2f), MoveBy::create(0.2f, Vec2(0, 50)),
                                    MoveBy::create(0.2f, Vec2(0, -50)), MoveBy::create(0.1f, Vec2(0, 25)),
                                    MoveBy::create(0.1f, Vec2(0, -25)), DelayTime::create(0.2f),
                                    MoveTo::create(0.4f, Vec2(100, 20)), CallFunc::create([&] { removed = true; }),
                                    RemoveSelf::create()}));
  // The test's own hold on the coin, which RemoveSelf takes out of the scene. Without it the
  // parent and position checks after frame 35 could read a destroyed node; the release at the end
  // pairs with it.
  coin->retain();
  // Frame 7 is 0.28 s, 0.08 s into the first rise: 200 + 50 * 0.08 / 0.2 = 220. Frame 18 is 0.72
  // s, while the small rise ends at 0.70 s, between two frames. The spare 0.02 s must go to the
  // fall, giving 225 - 5 = 220. If each step began afresh on a frame, the later samples would
  // drift.
  struct Sample {
    int frame;
    float y;
  } samples[] = {{5, 200}, {7, 220}, {10, 250}, {12, 230}, {15, 200}, {16, 210},
                 {17, 220}, {18, 220}, {19, 210}, {20, 200}, {24, 200}};
  int at = 0;
  for (auto& s : samples) {
    // Sample frames count from the start of the action, so only the difference to the previous
    // sample is run: from 5 to 7 is two frames.
    frames(s.frame - at);
    at = s.frame;
    EXPECT_NEAR(coin->getPositionY(), s.y, 1e-3) << "frame " << s.frame;
  }
  // This reaches frame 34, or 1.36 s, one frame short of the end, so the call-back must not have
  // run yet.
  frames(10);
  EXPECT_FALSE(removed);
  frames(1);  // frame 35: the 1.4 s of the sequence are over
  EXPECT_TRUE(removed);
  EXPECT_EQ(coin->getParent(), nullptr);
  EXPECT_EQ(coin->getPosition(), Vec2(100, 20));
  coin->release();
}

TEST_F(ActionTest, InstantActionsRunInOrderOnTheirFrame) {
  Node* n = node();
  std::vector<std::string> log;
  // The text pointer is captured by value because the parameter is gone once note returns, whereas
  // the log outlives the actions and is captured by reference.
  auto note = [&](const char* s) { return CallFunc::create([&log, s] { log.push_back(s); }); };
  n->runAction(Sequence::create({note("a"), note("b"), DelayTime::create(0.08f), note("c"),
                                 CallFuncN::create([&](Node* t) { log.push_back(t == n ? "n" : "?"); }),
                                 CallFuncND::create([&](Node*, void* d) { log.push_back(static_cast<const char*>(d)); },
                                                    const_cast<char*>("d"))}));
  // Neither instant takes any time, so both run on the first frame, in order, and the delay gets
  // the whole 0.04 s of it.
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  // The 0.08 s delay is reached on this second frame, and the three instants behind it run on that
  // same frame instead of waiting for one each.
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "n", "d"}));
  // Extra frames after the end, to show that a finished sequence does not run its call-backs
  // again.
  frames(3);
  EXPECT_EQ(log.size(), 5u);
}

TEST_F(ActionTest, RepeatCountsAreHonoured) {
  Node* n = node();
  int a = 0, b = 0, c = 0;
  // Five rounds of one frame each: the count reaches 5 after frame 5 and must stay there for the
  // remaining five frames.
  n->runAction(Repeat::create(Sequence::create({DelayTime::create(0.04f), CallFunc::create([&] { ++a; })}), 5));
  // Repeating something of zero length takes no time, so all three calls fall on the first frame.
  n->runAction(Repeat::create(CallFunc::create([&] { ++b; }), 3));
  // A round lasts two frames, so ten frames give five calls. It has no end, which makes it the one
  // action still running when the others are done.
  n->runAction(RepeatForever::create(Sequence::create({DelayTime::create(0.08f), CallFunc::create([&] { ++c; })})));
  frames(1);
  EXPECT_EQ(b, 3);
  frames(9);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(n->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ValuesAlongTheWay) {
  Node* n = node();
  n->setRotation(350);
  n->setOpacity(0);
  // From 350 to 10 the short way is +20 degrees, so the halfway value is 360. Going the long way
  // would pass through 180 instead.
  n->runAction(RotateTo::create(0.4f, 10));  // the short way, across 0
  n->runAction(FadeIn::create(0.4f));
  n->runAction(TintTo::create(0.4f, 255, 47, 58));
  n->runAction(ScaleTo::create(0.4f, 2, 0.5f));
  frames(5);
  EXPECT_NEAR(n->getRotation(), 360, 1e-3);
  // Halfway between 0 and 255 is 127.5, which a whole-number opacity cannot hold, hence the
  // tolerance of 1.
  EXPECT_NEAR(n->getOpacity(), 128, 1);
  frames(5);
  // The angle may finish as 370 instead of 10, since it ran upwards past 360, so it is compared
  // modulo a full turn.
  EXPECT_NEAR(std::fmod(n->getRotation(), 360), 10, 1e-3);
  EXPECT_EQ(n->getOpacity(), 255);
  EXPECT_EQ(n->getColor(), Color3B(255, 47, 58));
  EXPECT_FLOAT_EQ(n->getScaleX(), 2);
  EXPECT_FLOAT_EQ(n->getScaleY(), 0.5f);
  // Place and Hide take no time and run on frame 5 together with the end of the 0.2 s fade, so
  // five frames are enough for all three checks.
  n->runAction(Sequence::create({FadeOut::create(0.2f), Place::create(Vec2(5, 6)), Hide::create()}));
  // ScaleBy multiplies the scale found when it starts: x is already 2, so a factor of 2 ends at 4.
  n->runAction(ScaleBy::create(0.2f, 2));
  frames(5);
  EXPECT_EQ(n->getOpacity(), 0);
  EXPECT_EQ(n->getPosition(), Vec2(5, 6));
  EXPECT_FALSE(n->isVisible());
  EXPECT_FLOAT_EQ(n->getScaleX(), 4);
}

TEST_F(ActionTest, TagsSpeedAndAdvance) {
  Node* n = node();
  Sequence* track = Sequence::create({DelayTime::create(2), MoveBy::create(4, Vec2(400, 0))});
  track->setTag(1900);
  // The wrapper is what the node runs and what a tag lookup finds. The track inside keeps its own
  // tag but is reached only through the pointer held here.
  Speed* speed = Speed::create(track, 1);
  speed->setTag(1902);
  n->runAction(speed);
  // a fish that starts 3 s into a track with a 2 s delay begins 1 s along its move
  track->advance(3);
  EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
  EXPECT_EQ(n->getActionByTag(1902), speed);
  EXPECT_EQ(n->getActionByTag(1900), nullptr) << "the inner action is not run by the manager";
  frames(25);
  EXPECT_NEAR(n->getPositionX(), 200, 1e-3);
  // At speed 0 no time reaches the track, yet the action stays registered, so it can be sped up
  // again later from the same place.
  static_cast<Speed*>(n->getActionByTag(1902))->setSpeed(0);  // frozen
  frames(10);
  EXPECT_NEAR(n->getPositionX(), 200, 1e-3);
  speed->setSpeed(6.5f);  // the tide: rush away
  // Four frames pass on 4 * 0.04 * 6.5 = 1.04 s, and the track covers 100 a second, so x goes from
  // 200 to 304.
  frames(4);  // 4 frames of 0.26 s
  EXPECT_NEAR(n->getPositionX(), 304, 1e-3);
  // The track has only 0.96 s left and is offered 1.04 s. It must stop at exactly 400, not
  // overshoot, and leave the node with no action.
  frames(4);
  EXPECT_NEAR(n->getPositionX(), 400, 1e-3);
  EXPECT_EQ(n->numberOfRunningActions(), 0u);
  n->stopActionByTag(1902);  // again: nothing there
  // A null action must be accepted and ignored.
  n->stopAction(nullptr);
}

TEST_F(ActionTest, ActionsOnRemovedNodesAndSelfRemovalAreSafe) {
  Node* n = node();
  bool after = false;
  // The delay is over on the first frame and the node removes itself there; the call-back behind
  // it must stay unrun through the two frames that follow.
  n->runAction(Sequence::create({DelayTime::create(0.04f), RemoveSelf::create(), CallFunc::create([&] { after = true; })}));
  frames(3);
  EXPECT_FALSE(after) << "clean-up on removal stops the rest of the sequence";
  Node* gone = Node::create();
  scene->addChild(gone);
  // Keeps the node alive through its removal from the scene, until the release below.
  gone->retain();
  gone->removeFromParent();
  gone->runAction(MoveBy::create(0.1f, Vec2(1, 1)));  // off stage: waits, paused
  frames(5);
  EXPECT_EQ(gone->getPosition(), Vec2());
  // The move still has its whole 0.1 s to go, so it is stopped by hand before the test gives up
  // its hold on the node.
  gone->stopAllActions();
  gone->release();
  Node* m = node();
  // Stops everything from inside a running action, including that action itself and the move added
  // after it. The move would otherwise last 25 frames, so finding no action after two frames
  // proves that it was stopped.
  m->runAction(CallFunc::create([&] { m->stopAllActions(); }));
  m->runAction(MoveBy::create(1, Vec2(1, 0)));
  frames(2);
  EXPECT_EQ(m->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, AnActionStartedDuringAFrameTakesItsFirstStepNextFrame) {
  Node* n = node();
  // With interval, repeat and delay all 0 the timer fires once, on the next frame. Timers run
  // before actions within a frame, so the new move could already be stepped in that same frame;
  // the checks demand that it is not.
  n->schedule([&](float) { n->runAction(MoveBy::create(0.4f, Vec2(40, 0))); }, "start", 0, 0, 0);
  frames(1);
  EXPECT_EQ(n->getPositionX(), 0);
  frames(1);
  EXPECT_NEAR(n->getPositionX(), 4, 1e-3);
  // The move needs ten steps of 4 and its first came on frame 2, so it ends on frame 11, not on
  // frame 10.
  frames(9);
  EXPECT_NEAR(n->getPositionX(), 40, 1e-3);
}

TEST_F(ActionTest, AnimateShowsFramesAndRestoresTheOriginal) {
  FrameNode* n = createAndInit<FrameNode>();
  scene->addChild(n);
  SpriteFrame* original = SpriteFrame::create("x.png", Rect(0, 0, 1, 1));
  original->setName("orig");
  // The original has to be showing before the action starts, as it is the frame to be put back.
  // The history is cleared afterwards so that it holds only what the animation sets.
  n->setDisplayFrame(original);
  n->history.clear();
  Animation* anim = waveAnimation();
  // Replaces the 13 loops of the helper: two loops of two 0.2 s frames last 0.8 s, or 20 frames.
  anim->setLoops(2);
  anim->setRestoreOriginalFrame(true);
  n->runAction(Animate::create(anim));
  frames(1);
  EXPECT_EQ(n->history, (std::vector<std::string>{"wave1.png"}));
  frames(4);  // 0.2 s
  EXPECT_EQ(n->history.back(), "wave2.png");
  frames(5);  // 0.4 s: second loop
  // Ten frames have gone by with only three entries, so the frame is set when it changes and not
  // on every step.
  EXPECT_EQ(n->history, (std::vector<std::string>{"wave1.png", "wave2.png", "wave1.png"}));
  // On frame 20 the last loop is over, and the original follows wave2 as one more entry.
  frames(10);
  EXPECT_EQ(n->history, (std::vector<std::string>{"wave1.png", "wave2.png", "wave1.png", "wave2.png", "orig"}));
}

TEST_F(ActionTest, ProgressDrivesAPercentageTarget) {
  Gauge* g = createAndInit<Gauge>();
  scene->addChild(g);
  g->runAction(ProgressTo::create(1, 100));
  // Five frames are 0.2 of the 1 s, so the gauge stands at 20 of 100.
  frames(5);
  EXPECT_NEAR(g->pct, 20, 1e-3);
  frames(20);
  EXPECT_FLOAT_EQ(g->pct, 100);
  g->runAction(ProgressFromTo::create(0.4f, 100, 0));
  frames(10);
  EXPECT_FLOAT_EQ(g->pct, 0);
  Node* plain = node();
  plain->runAction(ProgressTo::create(0.1f, 50));  // not a gauge: nothing happens
  // Three frames cover the 0.1 s, so the action also passes its end on a node that has no
  // percentage.
  frames(3);
}

TEST_F(ActionTest, SplineKeepsOutsideMovesAndCallsTheHook) {
  // Counts the calls and passes each one on to the base class. Without that call the spline would
  // run but the node would not move.
  struct Hooked : CatmullRomTo {
    int calls = 0;
    void updatePosition(const Vec2& p) override {
      ++calls;
      CatmullRomTo::updatePosition(p);
    }
  };
  Node* n = node();
  Hooked* spline = createAndInit<Hooked>(0.8f, std::vector<Vec2>{{0, 0}, {100, 0}, {100, 100}});
  RefPtr<Hooked> keep(spline);  // read after it has finished
  n->runAction(spline);
  frames(10);  // half way: the middle control point
  EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 0, 1e-3);
  // The spline must carry this push along: its last point is (100, 100), so the node has to end at
  // y = 130. Writing the bare curve point would throw the 30 away.
  n->setPosition(n->getPosition() + Vec2(0, 30));  // pushed from outside
  frames(10);
  EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(n->getPositionY(), 130, 1e-3);
  // One call a frame: 0.8 s is 20 frames.
  EXPECT_EQ(spline->calls, 20);
  // A spline without points cannot be made, and create answers with null, which callers have to
  // check for.
  EXPECT_EQ(CardinalSplineTo::create(1, {}, 0), nullptr);
}

TEST_F(ActionTest, CopiesRunLikeTheirOriginals) {
  // the fish's shadow runs a copy of the fish's swimming animation
  FrameNode* fish = createAndInit<FrameNode>();
  FrameNode* shadow = createAndInit<FrameNode>();
  scene->addChild(fish);
  fish->addChild(shadow, -1, 1800);
  // run forever inside a speed wrapper, as fish swim
  Speed* swim = Speed::create(RepeatForever::create(Animate::create(waveAnimation())), 1);
  swim->setTag(1901);
  fish->runAction(swim);
  Action* copy = swim->clone();
  ASSERT_NE(copy, nullptr);
  // A copy does not take over the tag, so code that wants to find it by tag must set one itself.
  EXPECT_EQ(copy->getTag(), Action::kInvalidTag);
  shadow->runAction(copy);
  frames(7);
  EXPECT_EQ(fish->history, shadow->history);
  // The copy has a speed of its own, so both wrappers are changed to keep the two animations in
  // step.
  swim->setSpeed(6.5f);
  static_cast<Speed*>(copy)->setSpeed(6.5f);
  // At speed 6.5 these frames pass on 200 * 0.26 = 52 s, ten full runs of the 5.2 s animation.
  // RepeatForever must survive the copying for both nodes to be still busy.
  frames(200);  // far past one run of the animation: still going
  EXPECT_EQ(fish->numberOfRunningActions(), 1u);
  EXPECT_EQ(fish->history, shadow->history);
  EXPECT_GT(fish->history.size(), 100u);
  // every kind of action copies into one that ends on the same frame
  struct Case {
    const char* what;
    std::function<Action*()> make;
  } cases[] = {
      {"sequence of moves, scale, rotate, fade, tint",
       [] {
         return Sequence::create({MoveTo::create(0.2f, Vec2(5, 5)), MoveBy::create(0.2f, Vec2(1, 1)),
                                  ScaleTo::create(0.1f, 2), ScaleBy::create(0.1f, 2, 3), RotateTo::create(0.1f, 30),
                                  RotateBy::create(0.1f, 30), FadeTo::create(0.1f, 9), FadeIn::create(0.1f),
                                  FadeOut::create(0.1f), TintTo::create(0.1f, 1, 2, 3), DelayTime::create(0.1f)});
       }},
      {"spawn, repeat, ease", [] {
         return Spawn::create({Repeat::create(EaseIn::create(MoveBy::create(0.1f, Vec2(1, 0)), 2), 3),
                               EaseOut::create(MoveBy::create(0.2f, Vec2(0, 1)), 2),
                               EaseInOut::create(DelayTime::create(0.4f), 2)});
       }},
      {"instants and spline", [] {
         return Sequence::create({Show::create(), Hide::create(), ToggleVisibility::create(), Place::create(Vec2(1, 2)),
                                  CallFunc::create([] {}), CallFuncN::create([](Node*) {}),
                                  CallFuncND::create([](Node*, void*) {}, nullptr),
                                  CatmullRomTo::create(0.3f, {Vec2(0, 0), Vec2(10, 0)}),
                                  CardinalSplineTo::create(0.3f, {Vec2(0, 0), Vec2(0, 10)}, 0.2f),
                                  ProgressTo::create(0.1f, 50), ProgressFromTo::create(0.1f, 0, 10)});
       }},
  };
  for (auto& c : cases) {
    // The original runs on one node and its copy on another from the same frame on. Stepping until
    // the first is idle therefore steps the second just as far, and a copy with a longer duration
    // would still be running.
    Action* original = c.make();
    Node* a = node();
    Node* b = node();
    a->runAction(original);
    b->runAction(original->clone());
    int fa = framesUntilIdle(a);
    EXPECT_EQ(b->numberOfRunningActions(), 0u) << c.what;
    // Compared exactly, as both nodes start alike and go through the same arithmetic in the same
    // steps.
    EXPECT_EQ(a->getPosition(), b->getPosition()) << c.what;
    EXPECT_EQ(a->getOpacity(), b->getOpacity()) << c.what;
    EXPECT_EQ(a->getScaleY(), b->getScaleY()) << c.what;
    // Rejects the -1 of an action that never ended as well as one that was over at once.
    EXPECT_GT(fa, 1) << c.what;
  }
  // Held by the test, because the copied RemoveSelf takes the node off the scene before its parent
  // is read.
  RefPtr<Node> r(node());
  r->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0)))->clone());
  r->runAction(RemoveSelf::create()->clone());
  frames(1);
  EXPECT_EQ(r->getParent(), nullptr);
}

// Easing changes the progress handed to the inner move, not its duration. At frame 13 time stands
// at 13 / 25 = 0.52, so ease in at rate 2 gives 0.52 squared, x = 27.04, and ease out gives the
// square root, about 72.1. Ease in-out treats each half by itself: frame 6 is 0.24, doubled to
// 0.48, and half of its square gives 11.52.
TEST_F(ActionTest, EasingBendsTimeByItsRate) {
  struct Case {
    const char* what;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    int frame;  // of 25
    float x;    // of 100
  } cases[] = {
      {"ease in 2, half way", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 13, 100 * 0.52f * 0.52f},
      {"ease out 2, half way", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 13, 100 * std::sqrt(0.52f)},
      {"ease in 0.5 (the payout label), a fifth", [](ActionInterval* a) { return EaseIn::create(a, 0.5f); }, 5, 100 * std::sqrt(0.2f)},
      {"ease in-out 2, a quarter", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 6, 100 * 0.5f * 0.48f * 0.48f},
  };
  for (auto& c : cases) {
    Node* n = node();
    n->runAction(c.wrap(MoveBy::create(1, Vec2(100, 0))));
    frames(c.frame);
    EXPECT_NEAR(n->getPositionX(), c.x, 1e-2) << c.what;
    // Runs the rest of the 25 frames. Each curve maps 1 to 1, so all rows must land on the full
    // 100.
    frames(25 - c.frame);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3) << c.what;
    n->removeFromParent();
  }
}
