// A net's gathering and its bombs and groups; the cost, step-down, experience, notice and skill
// price rules of a shot.
#include <algorithm>
#include <cmath>

#include "ShootingFixture.h"
#include "data/BaoZouReader.h"
#include "shooting/NetResolver.h"
#include "shooting/ShotRules.h"
#include "shooting/SkillRules.h"
#include "shooting/Win_Lost_Manager.h"

using engine::Vec2;

// The tests swap out the `draw` hook of `wlm` to remove chance: a draw that returns its low bound
// catches each fish that gets decided, one that returns its high bound catches none. What is left
// to check is which fish the net holds and what follows from that.
class NetResolve : public ShootingTest {
 protected:
  Win_Lost_Manager wlm;
  PlainSea sea;
  Bullet bullet;
  void SetUp() override {
    ShootingTest::SetUp();
    bullet.multiplier = 1;
  }
};

TEST_F(NetResolve, NetOfSixtyFiveGathersAndPaysOrdinaryFish) {
  sea.add(1, 2, {400, 240});
  // The box is half of 70 wide, so its left edge is at 500 - 35 = 465, which is exactly 65 from
  // the net's middle at 400. A distance equal to the radius counts as inside.
  sea.add(2, 2, {400 + 35 + 65, 240});  // 70 % box: its edge exactly 65 away, in
  sea.add(3, 2, {467, 240}, -1, {2, 2});  // tiny box 66.3 away: out
  wlm.draw = [](int lo, int) { return lo; };  // every decided fish is caught
  std::vector<int> ids = NetResolver::resolve(sea, wlm, {400, 240}, bullet);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
  EXPECT_EQ(sea.red, (std::vector<int>{1, 2}));
  // Caught fish leave the live set during `resolve`, so fish 3 is the one that remains.
  EXPECT_EQ(sea.liveFish().size(), 1u);
}

// A net reaches a box at its corners too, where the net's middle is farther from the fish
// than the box's half diagonal.
TEST_F(NetResolve, ANetTouchesABoxAtItsCornersAndNoFarther) {
  Fish& f = sea.add(1, 2, {400, 240});  // 100 x 60: its box 70 x 42
  // Moving `gap * diagonal` along both axes puts the net's middle exactly `gap` from the corner.
  // For a gap of 64 the offset is about 45.25 on each axis, and the corner (435, 261) gives a
  // middle at about (480.25, 306.25).
  const float hw = 35, hh = 21, diagonal = 1 / std::sqrt(2.0f);
  struct Case {
    float gap;  // from the corner to the net's middle
    bool in;
  };
  // The second case stops 0.05 short of the radius, because float rounding of the diagonal could
  // tip a case placed exactly on it either way.
  for (Case c : {Case{64, true}, Case{NetResolver::kNetRadius - 0.05f, true}, Case{66, false}, Case{90, false}}) {
    for (float sx : {1.0f, -1.0f})
      for (float sy : {1.0f, -1.0f}) {
        Vec2 at(400 + sx * (hw + c.gap * diagonal), 240 + sy * (hh + c.gap * diagonal));
        EXPECT_EQ(NetResolver::touches(sea, f, at, NetResolver::kNetRadius), c.in)
            << c.gap << " from the corner " << sx << "," << sy;
      }
  }
  // Along the sides the same holds.
  EXPECT_TRUE(NetResolver::touches(sea, f, {400 + hw + 64, 240}, NetResolver::kNetRadius));
  EXPECT_FALSE(NetResolver::touches(sea, f, {400 + hw + 66, 240}, NetResolver::kNetRadius));
  // Above the box the half height counts, not the half width: 240 - 21 - 64 = 155 still touches,
  // and two units further does not.
  EXPECT_TRUE(NetResolver::touches(sea, f, {400, 240 - hh - 64}, NetResolver::kNetRadius));
  EXPECT_FALSE(NetResolver::touches(sea, f, {400, 240 - hh - 66}, NetResolver::kNetRadius));
}

// Fish 1 sits at the very middle of the net and the draw would catch it, so the lock alone keeps
// it out of the result.
TEST_F(NetResolve, LockedFishIsTheOnlyOneInTheNet) {
  sea.add(1, 2, {400, 240});
  sea.add(2, 2, {410, 240});
  GameStatus::getInstance()->setIsLockFish(true);
  GameStatus::getInstance()->setFishId(2);
  wlm.draw = [](int lo, int) { return lo; };
  EXPECT_EQ(NetResolver::resolve(sea, wlm, {400, 240}, bullet), (std::vector<int>{2}));
}

TEST_F(NetResolve, CaughtBombsTakeTheirTargetsAndStopDeciding) {
  struct Case {
    const char* what;
    int type;
    std::vector<int> killed;
  };
  // Sea: 1 the caught special (in the net), 2 an ordinary fish in the net, 3 a same-type fish far
  // away, 4 an ordinary fish beside the bomb but outside the net, 5 a fish of the bomb's art.
  const Case cases[] = {
      {"area bomb: its square, not the far fish", 0, {1, 2, 4}},
      {"screen bomb: everything", 5, {1, 2, 3, 4, 5}},
      {"group: its own type", 1, {1, 3}},
      {"group type 10", 10, {1, 3}},
      {"same-kind bomb: the low byte of its art", 4, {1, 5}},
  };
  // Fish 2 lies in the net in each row but is missing from the group and same-kind results: once
  // the special is caught, the rest of the net is no longer decided one by one, and the special's
  // own rule names the victims.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlainSea s;
    Fish& special = s.add(1, 1, {400, 240}, c.type, {40, 40});
    // The low byte of 0x107 is 7, the art number given to fish 5, so the match must ignore the
    // higher byte.
    special.artNumber = 0x107;
    s.add(2, 1000000, {420, 240});  // would never be caught by chance
    // Fish 3 shares the special's type in the group rows. In the bomb rows it is an ordinary -1,
    // so there it can die only by the reach of the bomb.
    s.add(3, 1000000, {50, 50}, c.type == 0 || c.type == 5 || c.type == 4 ? -1 : c.type);
    s.add(4, 1000000, {580, 240});
    Fish& art = s.add(5, 1000000, {750, 450});
    art.artNumber = 7;
    for (float& p : user()->taskGoldPools) p = 1e9f;
    wlm.draw = [](int lo, int) { return lo; };
    std::vector<int> ids = NetResolver::resolve(s, wlm, {400, 240}, bullet);
    // The order in which victims are reported is not part of the rule, so the ids are compared
    // sorted.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.killed);
  }
}

// The multiplier is divided by the number of fish in the net as integers, then scaled by 0.45.
// With 10 and two fish that is 5 x 0.45 = 2.25; with 1 and four fish 1 / 4 is already 0, so
// nothing is added.
TEST_F(NetResolve, PearlShellFeedsTheWarehouseByMultiplierOverNetSize) {
  struct Case {
    const char* what;
    int multiplier, others;
    float added;
  };
  const Case cases[] = {
      {"multiplier 1 with three others: nothing", 1, 3, 0},
      {"multiplier 10 alone: 4.5", 10, 0, 4.5f},
      {"multiplier 10 with one other: 5 x 0.45", 10, 1, 2.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A cleared warehouse holds 1, not 0, which is why the expected totals below start from 1.0.
    user()->clearPersonalPearlWarehouseGlobal();
    PlainSea s;
    s.add(1, 10, {400, 240}, 7);
    for (int i = 0; i < c.others; ++i) s.add(10 + i, 1000000, {400 + 10.0f * i, 250});
    bullet.multiplier = c.multiplier;
    // The shell feeds the warehouse by being in the net, even when it survives.
    wlm.draw = [](int, int hi) { return hi; };  // nothing caught
    NetResolver::resolve(s, wlm, {400, 240}, bullet);
    EXPECT_FLOAT_EQ(user()->getPersonalPearlWarehouseGlobal(), 1.0f + c.added);
    // The label shows whole pearls, cut and not rounded: a total of 5.5 shows 5.
    EXPECT_EQ(s.pearlLabel, static_cast<int>(1.0f + c.added));
  }
}

TEST_F(ShootingTest, ShotCostAndStepDown) {
  std::map<int, LockCannonInfo> ladder;
  int rung = 0;
  // The ladder's keys are just positions 0 to 3; the multiplier of a rung is its `beishu`.
  for (int m : {10, 20, 50, 100}) ladder[rung++].beishu = m;
  struct Case {
    const char* what;
    long long gold;
    int m;
    bool baozou, wanpao;
    int sceneMin;
    long long cost;
    bool paid;
    int stepTo;
  };
  // A step happens when the shot is paid but the gold left is above zero and below the price of
  // another. From 150 a shot of 100 leaves 50, which would buy rung 50 too, yet the lowest rung at
  // or above the scene minimum is chosen: 10, or 20 when the minimum is 20. A result of -1 means
  // the cannon stays as it is.
  const Case cases[] = {
      {"lowest affordable rung, not the nearest", 150, 100, false, false, 10, 100, true, 10},
      {"scene minimum bounds the step", 150, 100, false, false, 20, 100, true, 20},
      {"gold equal to cost: paid, nothing to step to", 100, 100, false, false, 10, 100, true, -1},
      {"plenty of gold: no step", 1000, 100, false, false, 10, 100, true, -1},
      {"cannot pay: no step", 50, 100, false, false, 10, 100, false, -1},
      {"rampage costs five times, never steps", 60, 10, true, false, 10, 50, true, -1},
      {"rampage short", 49, 10, true, false, 10, 50, false, -1},
      {"10000 cannon never steps", 10050, 10000, false, true, 10, 10000, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShotPlan p = ShotRules::plan(c.gold, c.m, c.baozou, c.wanpao, ladder, c.sceneMin);
    EXPECT_EQ(p.cost, c.cost);
    EXPECT_EQ(p.paid(), c.paid);
    EXPECT_EQ(p.stepDownTo, c.stepTo);
  }
  EXPECT_EQ(ShotRules::plan(5, 1, false, false, ladder, 1).stepDownTo, -1) << "multiplier 1";
  // The same shot steps to 10 with the full ladder, so -1 here comes from having no rung to
  // choose.
  EXPECT_EQ(ShotRules::plan(150, 100, false, false, {}, 10).stepDownTo, -1) << "empty ladder";
}

TEST(ShotRulesTest, ExperienceShrinksWithLevelAndNeverExceedsAHundred) {
  struct Case {
    int level, gain;
  };
  // The gain is 200 divided by the level, cut to a whole number and capped at 100: level 3 gives
  // 66, level 7 gives 28, level 45 gives 4. Level 0 has to give the cap and must not divide by
  // zero.
  for (Case c : {Case{1, 100}, Case{2, 100}, Case{3, 66}, Case{7, 28}, Case{45, 4}, Case{0, 100}})
    EXPECT_EQ(ShotRules::expGain(c.level, 1), c.gain) << "level " << c.level;
}

TEST(ShotRulesTest, NoticeOncePerTouchAndTenSecondsApart) {
  NoticeGate gate;
  EXPECT_FALSE(gate.shouldShow(1000)) << "no touch yet";
  gate.touchBegan();
  EXPECT_TRUE(gate.shouldShow(1000));
  // Twenty seconds have passed, so the time rule would allow it; the touch was used up by the
  // notice at 1000.
  EXPECT_FALSE(gate.shouldShow(1020)) << "same touch";
  gate.touchBegan();
  EXPECT_FALSE(gate.shouldShow(1010)) << "exactly ten seconds";
  EXPECT_TRUE(gate.armed()) << "a refused notice keeps the touch armed";
  // More than ten seconds are needed since the last notice shown, and the refusal at 1010 did not
  // restart that count.
  EXPECT_TRUE(gate.shouldShow(1011));
}

TEST(ShotRulesTest, FireIntervalOnTheWrappingMicrosecondClock) {
  TimeManager t;
  t.reset(0xFFFFFF00u);  // just before the wrap
  // The 32-bit sum wraps past zero after 256 microseconds, but unsigned subtraction still yields
  // 332999, one short of 333 ms. Comparing the raw times would fail here.
  EXPECT_FALSE(t.elapsed(0xFFFFFF00u + 332999u, 333));
  EXPECT_TRUE(t.elapsed(0xFFFFFF00u + 333000u, 333));
  EXPECT_EQ(t.elapsedMs(0xFFFFFF00u + 1000000u), 1000u);
}

class SkillPrices : public ShootingTest {
 protected:
  void SetUp() override {
    ShootingTest::SetUp();
    auto* r = BaoZouReader::getInstance();
    // The reader is a singleton shared with other tests, so its table is kept here and put back in
    // `TearDown`.
    saved_ = r->skills;
    r->skills.clear();
    r->skills[BaoZouReader::kLockScreen - 1] = Skill{10, 10};
    // Entries are keyed by skill id minus one, and the second number is the price in pearls: a
    // rampage takes 100 down to 70.
    r->skills[BaoZouReader::kBaozou - 1] = Skill{20, 30};
    r->skills[BaoZouReader::kAutoFire - 1] = Skill{60, 5};
  }
  void TearDown() override {
    BaoZouReader::getInstance()->skills = saved_;
    ShootingTest::TearDown();
  }
  std::map<int, Skill> saved_;
};

TEST_F(SkillPrices, PaysExactlyOrRefusesWithoutCharge) {
  setPearl(10);
  EXPECT_EQ(SkillRules::payFor(BaoZouReader::kLockScreen), SkillRules::Pay::Paid);
  EXPECT_EQ(user()->getPearl(), 0);
  setPearl(9);
  EXPECT_EQ(SkillRules::payFor(BaoZouReader::kLockScreen), SkillRules::Pay::Short);
  EXPECT_EQ(user()->getPearl(), 9);
  // No entry was set up for this skill, which is reported apart from being short of pearls and
  // also costs nothing.
  EXPECT_EQ(SkillRules::payFor(BaoZouReader::kWanpao), SkillRules::Pay::Missing);
  EXPECT_EQ(user()->getPearl(), 9);
}

TEST_F(SkillPrices, AutoAndFastFireRefusedDuringRampage) {
  // The same skill is allowed before the flag is set, so the refusal below comes from the rampage
  // and not from the skill.
  EXPECT_FALSE(SkillRules::refusedInBaozou(BaoZouReader::kAutoFire));
  GameStatus::getInstance()->setIsBaozou(true);
  EXPECT_TRUE(SkillRules::refusedInBaozou(BaoZouReader::kAutoFire));
  EXPECT_TRUE(SkillRules::refusedInBaozou(BaoZouReader::kFastFire));
  EXPECT_FALSE(SkillRules::refusedInBaozou(BaoZouReader::kLockFish));
}

TEST_F(SkillPrices, RampageUsesAFreeUseBeforePearls) {
  setPearl(100);
  user()->setFreeBaozouCount(3);
  bool free = false;
  EXPECT_EQ(SkillRules::payForBaozou(free), SkillRules::Pay::Paid);
  EXPECT_TRUE(free);
  EXPECT_EQ(user()->getFreeBaozouCount(), 2);
  EXPECT_EQ(user()->getPearl(), 100);
  user()->setFreeBaozouCount(0);
  EXPECT_EQ(SkillRules::payForBaozou(free), SkillRules::Pay::Paid);
  // `free` was left true by the call before, so `payForBaozou` has to write it on the paid path as
  // well.
  EXPECT_FALSE(free);
  EXPECT_EQ(user()->getPearl(), 70);
  // One pearl under the price of 30, with no free use left to fall back on.
  setPearl(29);
  EXPECT_EQ(SkillRules::payForBaozou(free), SkillRules::Pay::Short);
  EXPECT_EQ(user()->getPearl(), 29);
}
