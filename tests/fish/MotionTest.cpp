// A fish's motion and sprite: segment timing, headings across the 0/360 seam, delays and
// start times, outside moves, the freeze, the red flash, and the shake action.
#include <gtest/gtest.h>

#include "FishFixture.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"
#include "fish/FishAddition.h"
#include "fish/FishMoveAnimation.h"
#include "fish/FishSprite.h"
#include "core/MathUtils.h"
#include "fish/ShakeAction.h"

using fishtest::FishTest;

namespace {

// The points are chosen for easy sums: at fraction t of the move the fish is at (100t, 50t). The
// arguments are the headings at the two ends.
std::vector<Move_Point> twoPoints(float a, float b) {
  Move_Point p0, p1;
  p0.point = engine::Vec2(0, 0);
  p0.angle = a;
  p1.point = engine::Vec2(100, 50);
  p1.angle = b;
  return {p0, p1};
}

// Where the headings differ by more than 180 degrees, the turn goes the short way over the seam:
// 10 to 350 is 340, less 360, so -20. Starts at exactly 0, 90 or 270 give 0 even then, as in 90 to
// 300. A result of 0 therefore means "no turn over the seam", not "same heading": 30 to 60 gives
// it too.
TEST(FishHeading, TurnsAcrossTheSeamOnlyWhereTheRuleSaysSo) {
  struct Case {
    float a, b, turn;
  } cases[] = {
      {10, 350, -20},    {350, 10, 20},   {30, 60, 0},     {60, 30, 0},    {100, 300, -160},
      {100, 270, 0},     {200, 10, 170},  {200, 30, 0},    {90, 300, 0},   {270, 10, 0},
      {0, 350, 0},       {180, 0, 0},     {275, 85, 170},  {85, 275, -170},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(FishMoveAnimation::seamTurn(c.a, c.b), c.turn) << c.a << " -> " << c.b;
}

class MotionTest : public FishTest {
 protected:
  FishSprite* addFish() {
    FishSprite* s = FishSprite::create("1_01.png");
    EXPECT_NE(s, nullptr);
    scene->addChild(s);
    return s;
  }
  // Delay is in seconds. The id stays unset, as these tests run the motion on a sprite directly
  // and no layer has to find the fish.
  static Fish onTrack(int track, float delay = 0, engine::Vec2 offset = {}) {
    Fish f;
    f.kind = 1;
    f.trackId = static_cast<uint16_t>(track);
    f.delay = delay;
    f.offset = offset;
    return f;
  }
};

// Rotation is the heading plus 180. A seam turn is spread over the segment: 10 to 350 starts at
// 190 and has lost half of its 20 degrees at 0.5. Without one the first heading is held to the
// end, so 30 to 60 stays at 210 and jumps to 240 at 1. Results are not brought back below 360: 350
// to 10 reads 540 halfway.
TEST_F(MotionTest, RotationFollowsTheSegmentsHeadings) {
  FishSprite* s = addFish();
  struct Case {
    float a, b, t, rotation;
  } cases[] = {
      {10, 350, 0.0f, 190}, {10, 350, 0.5f, 180}, {10, 350, 0.75f, 175}, {30, 60, 0.0f, 210},
      {30, 60, 0.5f, 210},  {30, 60, 0.99f, 210}, {30, 60, 1.0f, 240},   {350, 10, 0.5f, 540},
  };
  for (const Case& c : cases) {
    FishMoveAnimation* move = FishMoveAnimation::createAnimation(1.0f, twoPoints(c.a, c.b), engine::Vec2());
    ASSERT_NE(move, nullptr);
    // The sprite is shared by all cases, and the previous case's move would otherwise still be
    // running on it.
    s->stopAllActions();
    s->runAction(move);
    // Called with the fraction directly, so the result doesn't depend on frame times.
    move->update(c.t);
    EXPECT_FLOAT_EQ(s->getRotation(), c.rotation) << c.a << " -> " << c.b << " at " << c.t;
    EXPECT_NEAR(s->getPositionX(), 100 * c.t, 1e-3);  // straight between the points
    EXPECT_NEAR(s->getPositionY(), 50 * c.t, 1e-3);
  }
}

// Time is split by the number of segments and not by their length. With three points each segment
// gets half, so the fish covers 10 units in the first half and 400 in the second.
TEST_F(MotionTest, EverySegmentTakesTheSameTimeAndOffsetsShiftThePoints) {
  std::vector<Move_Point> pts(3);
  pts[0].point = {0, 0};
  pts[1].point = {10, 0};     // a short segment
  pts[2].point = {410, 0};    // a long one, same time
  FishSprite* s = addFish();
  FishMoveAnimation* move = FishMoveAnimation::createAnimation(2.0f, pts, engine::Vec2(5, 7));
  s->runAction(move);
  move->update(0.25f);
  EXPECT_NEAR(s->getPositionX(), 10, 1e-3);  // halfway along the first: 5 + 5
  EXPECT_NEAR(s->getPositionY(), 7, 1e-3);
  move->update(0.75f);
  EXPECT_NEAR(s->getPositionX(), 215, 1e-3);  // halfway along the second: 5 + 210
  move->update(1.0f);
  EXPECT_NEAR(s->getPositionX(), 415, 1e-3);
  // Without points there is no move to make, so callers have to expect null.
  EXPECT_EQ(FishMoveAnimation::createAnimation(1.0f, {}, engine::Vec2()), nullptr);
  // A copy (a shadow's, a replay's) swims the same shifted points, shifted once.
  FishSprite* other = addFish();
  // The points are shifted when the move is made, so a copy must not apply the offset again: that
  // would put it at 220 and 14 instead of 215 and 7.
  FishMoveAnimation* copy = move->clone();
  ASSERT_NE(copy, nullptr);
  other->runAction(copy);
  copy->update(0.75f);
  EXPECT_NEAR(other->getPositionX(), 215, 1e-3);
  EXPECT_NEAR(other->getPositionY(), 7, 1e-3);
  EXPECT_EQ(copy->getHeadings(), move->getHeadings());
}

// Track 1 has 40 points, so it lasts 1 s or 25 frames; track 2 has 400, so 10 s or 250 frames. The
// end callback is checked one frame before and right at the end, and must run once.
TEST_F(MotionTest, TrackLengthSetsTheDurationAt25MillisecondsAPoint) {
  struct Case {
    int track;
    int frames;  // of 0.04 s
  } cases[] = {{1, 25}, {2, 250}};
  for (const Case& c : cases) {
    FishSprite* s = addFish();
    int ended = 0;
    Fish f = onTrack(c.track);
    ASSERT_TRUE(s->runFishMoveAnimation(0, &f, engine::CallFunc::create([&] { ++ended; })));
    auto* speed = dynamic_cast<engine::Speed*>(s->getActionByTag(FishSprite::kTagMoveSpeed));
    ASSERT_NE(speed, nullptr);
    // The tagged action on the sprite is the Speed, with the move sequence inside it. The duration
    // is read from the inner one, where a change of pace does not affect it.
    EXPECT_EQ(speed->getInnerAction()->getTag(), FishSprite::kTagMoveSequence);
    EXPECT_FLOAT_EQ(speed->getInnerAction()->getDuration(), c.frames * 0.04f);
    frames(c.frames - 1);
    EXPECT_EQ(ended, 0) << "track " << c.track;
    frames(1);
    EXPECT_EQ(ended, 1) << "track " << c.track;
    s->removeFromParent();
  }
}

// The caller learns from the false result that the fish can't swim. Nothing may be left running on
// the sprite in that case.
TEST_F(MotionTest, AnEmptyTrackStartsNothing) {
  FishSprite* s = addFish();
  Fish f = onTrack(77);
  EXPECT_FALSE(s->runFishMoveAnimation(0, &f, nullptr));
  EXPECT_EQ(s->numberOfRunningActions(), 0u);
}

TEST_F(MotionTest, DelayHoldsTheFishAndAStartTimeSkipsAhead) {
  FishSprite* waiting = addFish();
  // A place far off the track, so that any movement during the delay would show.
  waiting->setPosition(-1000, -1000);
  Fish f = onTrack(2, 2.0f);
  ASSERT_TRUE(waiting->runFishMoveAnimation(0, &f, nullptr));
  frames(49);  // 1.96 s
  EXPECT_FLOAT_EQ(waiting->getPositionX(), -1000);
  // These frames end at 2.04 s, so the fish has swum for 0.04 s. At 2 units a point and 25 ms a
  // point that is about 3 units, hence the bounds of -1 and 10.
  frames(2);
  EXPECT_GT(waiting->getPositionX(), -1.0f);
  EXPECT_LT(waiting->getPositionX(), 10.0f);

  // Start time 3 with a delay of 2: one second, 40 of the 400 points, along at once.
  FishSprite* late = addFish();
  // The delay is taken off the start time first: 3 less 2 leaves 1 s of swimming, about 80 units
  // along. The position is set within this call, as no frame runs before the checks.
  ASSERT_TRUE(late->runFishMoveAnimation(3.0f, &f, nullptr));
  EXPECT_NEAR(late->getPositionX(), 798.0f * 40 / 399, 0.5f);
  EXPECT_NEAR(late->getPositionY(), 100, 0.01f);
  EXPECT_FLOAT_EQ(late->getRotation(), 180);  // heading 0: head to the right
}

// The move carries on from where the sprite now is instead of writing the track's own position
// back. The track is level here, so a change in y can only come from outside.
TEST_F(MotionTest, OutsideMovesAreKept) {
  FishSprite* s = addFish();
  Fish f = onTrack(2);
  ASSERT_TRUE(s->runFishMoveAnimation(0, &f, nullptr));
  frames(10);
  float y = s->getPositionY();
  s->setPosition(s->getPositionX(), y + 50);
  frames(1);
  EXPECT_NEAR(s->getPositionY(), y + 50, 0.01f);
  frames(10);
  EXPECT_NEAR(s->getPositionY(), y + 50, 0.01f);
}

// The decoration is a child of the scene, so it follows only because the fish's move updates it.
// The bomb takes the fish's rotation, 30 plus 180; the ring keeps its own.
TEST_F(MotionTest, TheAdditionFollowsAndOnlyTheBombTurnsWithTheFish) {
  for (int type : {1, 4}) {
    FishSprite* s = addFish();
    FishAddition* add = FishAddition::createWithFishAdditionType(type);
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isFlipX());
    scene->addChild(add);
    s->setFishAddition(add);
    FishMoveAnimation* move = FishMoveAnimation::createAnimation(1.0f, twoPoints(30, 60), engine::Vec2());
    s->runAction(move);
    // No frame runs between this reading and the check, so the ring's own spin can't change the
    // value.
    float before = add->getRotation();
    move->update(0.5f);
    EXPECT_EQ(add->getPosition(), s->getPosition());
    if (type == 4)
      EXPECT_FLOAT_EQ(add->getRotation(), 210);
    else
      EXPECT_FLOAT_EQ(add->getRotation(), before);
  }
  EXPECT_EQ(FishAddition::createWithFishAdditionType(2), nullptr);  // no picture for the energy fish
}

// One turn in 20 s is 18 degrees a second, so 90 after 5 s. The bomb shows each of its nine
// pictures for 0.1 s: at 5.16 s five loops of 0.9 s are done and 0.66 s remain, which is the
// seventh.
TEST_F(MotionTest, RingsTurnEvery20SecondsAndTheBombFlashesItsNineFrames) {
  FishAddition* ring = FishAddition::createWithFishAdditionType(3);
  FishAddition* bomb = FishAddition::createWithFishAdditionType(4);
  ASSERT_NE(ring, nullptr);
  ASSERT_NE(bomb, nullptr);
  scene->addChild(ring);
  scene->addChild(bomb);
  auto* cache = engine::SpriteFrameCache::getInstance();
  frames(125);  // 5 s
  EXPECT_NEAR(std::fmod(ring->getRotation(), 360.0f), 90.0f, 0.5f);
  frames(4);  // 5.16 s: 0.66 s into the bomb's 0.9 s loop, its seventh frame
  EXPECT_EQ(bomb->displayFrame(), cache->spriteFrameByName("SameClassBomb7.png"));
  frames(3);  // 5.28 s: the eighth
  EXPECT_EQ(bomb->displayFrame(), cache->spriteFrameByName("SameClassBomb8.png"));
  // Added 5.28 s after the first ring, so the two are at different angles whenever their captions
  // are checked.
  FishAddition* group = FishAddition::createWithFishAdditionType(1);
  ASSERT_NE(group, nullptr);
  scene->addChild(group);
  EXPECT_EQ(bomb->getCaption(), nullptr) << "the bomb's words are in its frames";
  for (int step = 0; step < 4; ++step) {
    frames(125);  // 5 s more
    const float turned = 18.0f * (5.28f + 5.0f * float(step + 1));  // 18 degrees a second
    // The remainder brings the difference into -180 to 180, so whole turns drop out and 359.9
    // against 0 counts as 0.1 and not as a near full turn.
    EXPECT_NEAR(std::remainder(ring->getRotation() - turned, 360.0f), 0.0f, 0.5f);
    for (FishAddition* a : {ring, group}) {
      ASSERT_NE(a->getCaption(), nullptr);
      // Upright on the screen: the caption's own x axis stays the screen's.
      engine::AffineTransform t = a->getCaption()->nodeToWorldTransform();
      EXPECT_NEAR(std::atan2(t.b, t.a), 0.0, 1e-3) << "after " << 5 * (step + 1) << " s";
    }
  }
}

TEST_F(MotionTest, FreezeKeepsTheSpeedAndRestartGivesItBack) {
  FishSprite* s = addFish();
  // Freezing a fish that has no move yet must be harmless and must leave the saved speed at 1.
  s->stopFishMoveAnimation();  // nothing to freeze yet
  EXPECT_FLOAT_EQ(s->savedSpeed, 1.0f);
  Fish f = onTrack(2);
  ASSERT_TRUE(s->runFishMoveAnimation(0, &f, nullptr));
  auto* speed = dynamic_cast<engine::Speed*>(s->getActionByTag(FishSprite::kTagMoveSpeed));
  // A pace other than 1 shows that restarting brings back the speed from before the freeze and not
  // just the normal one.
  speed->setSpeed(6.5f);
  frames(5);
  s->stopFishMoveAnimation();
  EXPECT_FLOAT_EQ(s->savedSpeed, 6.5f);
  engine::Vec2 held = s->getPosition();
  frames(20);
  EXPECT_EQ(s->getPosition(), held);
  s->restartFishmoveAnimation();
  EXPECT_FLOAT_EQ(speed->getSpeed(), 6.5f);
  frames(1);
  EXPECT_GT(s->getPositionX(), held.x);
}

// The second call, at 0.2 s, neither tints again nor starts the 0.3 s over. The fish is still red
// at 0.28 s and white at 0.32 s; a restarted flash would last until 0.5 s.
TEST_F(MotionTest, RedFlashTintsOnceAndTurnsWhite300msAfterTheFirstCall) {
  FishSprite* s = addFish();
  const engine::Color3B red = FishSprite::flashTint();
  EXPECT_EQ(red, engine::Color3B(253, 130, 137)) << "the flash red at 0.6";
  s->setColorRed();
  EXPECT_EQ(s->getColor(), red);
  EXPECT_TRUE(s->isFlashing);
  frames(5);  // 0.2 s
  s->setColorRed();
  frames(2);  // 0.28 s
  EXPECT_EQ(s->getColor(), red);
  frames(1);  // 0.32 s
  EXPECT_EQ(s->getColor(), engine::Color3B(255, 255, 255));
  EXPECT_FALSE(s->isFlashing);
}

TEST_F(MotionTest, FishSpriteIsMadeFromKnownFramesWithAHiddenCentredMarker) {
  EXPECT_EQ(FishSprite::create("no_such_fish.png"), nullptr);
  FishSprite* s = FishSprite::create("2_01.png");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
  ASSERT_NE(s->lockMarker, nullptr);
  EXPECT_FALSE(s->lockMarker->isVisible());
  // Centred by the sprite's own content size, so the marker fits pictures of any size.
  EXPECT_EQ(s->lockMarker->getPosition(),
            engine::Vec2(s->getContentSize().width / 2, s->getContentSize().height / 2));
  EXPECT_EQ(s->getFishAddition(), nullptr);
  EXPECT_FALSE(s->isFlashing);
}

// The sprite is registered for touches while it is in the scene, and removal must end that. A
// delegate left behind would have the dispatcher call a sprite that may be gone.
TEST_F(MotionTest, FishSpritesHearTouchesBelowTheCannonWithoutKeepingThem) {
  auto* touches = director->getTouchDispatcher();
  FishSprite* s = addFish();
  EXPECT_TRUE(touches->hasDelegate(s));
  EXPECT_EQ(touches->getPriority(s), -12);
  s->removeFromParent();
  EXPECT_FALSE(touches->hasDelegate(s));
}

// The cases sit at the edges of the bands: 1 to 3 give 1, 4 to 30 give 2, 35 to 1000 give 3, 10000
// gives 4, and 0 has a number of its own, 5. Values between the bands, such as 31 or 1001, and
// negative ones give 0.
TEST(MathUtilsTest, CannonPictureNumbers) {
  struct Case {
    int m, n;
  } cases[] = {{0, 5}, {1, 1}, {3, 1}, {4, 2}, {30, 2}, {31, 0}, {34, 0}, {35, 3},
               {1000, 3}, {1001, 0}, {9999, 0}, {10000, 4}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(MathUtils::getNumberByLevel(c.m), c.n) << c.m;
}

TEST(MathUtilsTest, RandomIntStaysInItsRange) {
  // A fixed seed makes the draws the same on every run.
  engine::Random::seed(3);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(MathUtils::randomInt(5, 5), 5);
    // With one argument the range is 1 to that number, both included. Both ends have to turn up in
    // the 2000 draws, so a range that is one too short would be noticed.
    int v = MathUtils::randomInt(4);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 4);
    sawLow |= v == 1;
    sawHigh |= v == 4;
    int w = MathUtils::randomInt(-2, 2);
    ASSERT_GE(w, -2);
    ASSERT_LE(w, 2);
  }
  EXPECT_TRUE(sawLow && sawHigh);
}

// Right of the vertical is positive and left is negative. Targets below the level are held at 90
// degrees: (5, -1) would be about 101 but gives 90, and straight down counts as the right side.
TEST(MathUtilsTest, AnglesFromTheUpwardVertical) {
  struct Case {
    engine::Vec2 to;
    float angle;
  } cases[] = {{{0, 10}, 0}, {{10, 10}, 45}, {{-10, 10}, -45}, {{10, 0}, 90}, {{-10, 0}, -90},
               {{5, -1}, 90}, {{-5, -1}, -90}, {{0, -3}, 90}};
  for (const Case& c : cases)
    EXPECT_NEAR(MathUtils::getRotationAngleByPosition({0, 0}, c.to), c.angle, 1e-4) << c.to.x << "," << c.to.y;
  EXPECT_NEAR(MathUtils::angle2radian(180), 3.14159265f, 1e-6);
  int month = 0, day = 0;
  MathUtils::getCurrentDate(&month, &day);
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 31);
}

// The shake grows with the fraction: none at 0, up to 8 across and 4 up or down at 1. Offsets are
// taken from the starting place and don't add up, so twenty updates in a row stay within those
// limits.
TEST_F(MotionTest, ShakeGrowsFromNothingAndPutsTheTargetBack) {
  engine::Node* n = engine::Node::create();
  scene->addChild(n);
  n->setPosition(100, 200);
  ShakeAction* shake = ShakeAction::createWithStrength(1.0f, 8, 4);
  n->runAction(shake);
  shake->update(0);
  EXPECT_EQ(n->getPosition(), engine::Vec2(100, 200));
  // One random offset could happen to be zero, so it is enough that any of the twenty moves the
  // node.
  bool moved = false;
  for (int i = 0; i < 20; ++i) {
    shake->update(1.0f);
    EXPECT_LE(std::abs(n->getPositionX() - 100), 8.0f);
    EXPECT_LE(std::abs(n->getPositionY() - 200), 4.0f);
    moved |= n->getPosition() != engine::Vec2(100, 200);
  }
  EXPECT_TRUE(moved);
  // 30 frames are 1.2 s, past the shake's 1 s, so the action has ended and must have put the node
  // back exactly.
  frames(30);
  EXPECT_EQ(n->getPosition(), engine::Vec2(100, 200));
  EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

}  // namespace
