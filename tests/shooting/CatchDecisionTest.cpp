// The catch thresholds and every task-type row of the decision, with a fixed draw.
#include <cmath>

#include "ShootingFixture.h"
#include "core/Game_Config.h"
#include "shooting/BulletController.h"
#include "shooting/NetResolver.h"
#include "shooting/Win_Lost_Manager.h"

namespace {

// Finds the highest draw that still catches, by asking the decision itself.
int highestCatchingDraw(Win_Lost_Manager& w, Fish& f, int n, Bullet& b, int lo, int hi) {
  // Starts one below the range, so a fish that no draw catches gives lo - 1, which is not a draw
  // that was tried.
  int best = lo - 1;
  // The loop does not stop at the first miss, so the result is the last catching draw even if
  // there were a gap among them.
  for (int d = lo; d <= hi; ++d) {
    w.draw = [d](int, int) { return d; };
    if (w.fishDied(&f, n, &b)) best = d;
  }
  return best;
}

}  // namespace

// Gives each test its own Win_Lost_Manager over a PlainSea that the test fills by hand. Replacing
// draw with a fixed lambda takes chance out of fishDied(), so a limit can be tested exactly at its
// edge.
class CatchDecision : public ShootingTest {
 protected:
  Win_Lost_Manager wlm;
  PlainSea sea;
  Bullet bullet;
  void SetUp() override {
    ShootingTest::SetUp();
    wlm.setSea(&sea);
    bullet.multiplier = 1;
  }
};

// The limits relate to the plain 900 of a fish worth 10: three fish in the net give 900 / 3 = 300
// and a short pool halves it to 450. Rampage adds 275 at multiplier 5 and 250 at 15, but nothing
// at 2000.
TEST_F(CatchDecision, OrdinaryThresholdsFollowValueNetSizeAndRampage) {
  struct Case {
    const char* what;
    int value, n, multiplier;
    bool baozou, energy;
    float pool2;
    int lastCatch;
  };
  const Case cases[] = {
      {"value 10 alone", 10, 1, 1, false, false, 0, 900},
      {"three fish share the net", 10, 3, 1, false, false, 0, 300},
      {"rampage at multiplier 5", 10, 1, 5, true, false, 0, 1175},
      {"rampage at multiplier 15", 10, 1, 15, true, false, 0, 1150},
      {"rampage above 1000 has no bonus", 10, 1, 2000, true, false, 0, 900},
      {"energy cannon, pool short: halved", 10, 1, 1, false, true, 0, 450},
      {"energy cannon, pool covers: whole", 10, 1, 1, false, true, 1e6f, 900},
  };
  Fish& f = sea.add(1, 10, {400, 240});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.value = c.value;
    bullet.multiplier = c.multiplier;
    GameStatus::getInstance()->setIsBaozou(c.baozou);
    // The decision knows the energy cannon by a gold factor of 2; the ordinary cannon has 1.
    GameStatus::getInstance()->setGoldBeishu(c.energy ? 2 : 1);
    // These three pools get the same amount, so a row does not depend on which of them is read,
    // and nothing is carried over from the row before.
    user()->taskGoldPools[0] = user()->taskGoldPools[1] = user()->taskGoldPools[2] = c.pool2;
    EXPECT_EQ(highestCatchingDraw(wlm, f, c.n, bullet, 1, 2000), c.lastCatch);
  }
}

TEST_F(CatchDecision, EmptyNetDecidesNothing) {
  Fish& f = sea.add(1, 1, {400, 240});
  // The lowest draw is the most favourable one for an ordinary fish, so the refusal comes from the
  // net's count of 0.
  wlm.draw = [](int lo, int) { return lo; };
  EXPECT_FALSE(wlm.fishDied(&f, 0, &bullet));
}

// The tested fish and its neighbour are worth 10 + 20 = 30 together. For types 0 and 5 a pool
// equal to the sum is enough, while type 4 needs more: 31 pays and leaves 1, 30 pays nothing. Type
// 2 is caught even with an empty pool.
TEST_F(CatchDecision, BombsAndKinPayOutOfTheirPools) {
  // Pool index of each type comes from the record; we drive the pool the type reads.
  struct Case {
    const char* what;
    int type;
    float pool;
    int draw;
    bool caught;
    float poolAfter;
  };
  // Sea: the tested fish (value 10) plus a neighbour of value 20 with the same kind and type.
  const Case cases[] = {
      {"area bomb: pool covers both", 0, 30, 20, true, 0},
      {"area bomb: draw too high", 0, 30, 21, false, 30},
      {"area bomb: pool short", 0, 29, 1, false, 29},
      {"screen bomb: everyone", 5, 30, 20, true, 0},
      {"screen bomb: pool short", 5, 29, 1, false, 29},
      {"energy fish: one in five", 2, 0, 20, true, 0},
      {"energy fish: draw too high", 2, 0, 21, false, 0},
      {"same kind: pool above the sum", 4, 31, 999, true, 1},
      {"same kind: equal is not enough", 4, 30, 0, false, 30},
      {"same kind: draw at the limit", 4, 31, 1000, false, 31},
      {"group type 1", 1, 31, 0, true, 1},
      {"trio type 3", 3, 31, 999, true, 1},
      {"no pool: type 8", 8, 1e6f, 0, false, 0},
      {"no pool: type 9", 9, 1e6f, 0, false, 0},
      {"no pool: type 11", 11, 1e6f, 0, false, 0},
      {"no pool: type 19", 19, 1e6f, 0, false, 0},
  };
  // Walked and from the sea's running sums alike; a bigger bullet scales sums and pools together.
  for (bool sums : {false, true})
    for (int m : {1, 3})
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (sums ? ", kept sums" : ", walked") + ", multiplier " + std::to_string(m));
        PlainSea s;
        s.offerTotals = sums;
        Fish& f = s.add(1, 10, {400, 240}, c.type);
        Fish& o = s.add(2, 20, {450, 240}, c.type);
        s.add(3, 40, {700, 240}, -1).kind = 2;  // neither kin nor of the task: in the screen bomb's sum only
        f.kind = o.kind = 3;
        wlm.setSea(&s);
        // At multiplier 3 the area bomb's sum becomes 90 against a pool of 90, so the outcome must
        // match that at multiplier 1.
        bullet.multiplier = static_cast<uint16_t>(m);
        // The screen bomb also counts the third fish, so its sum is 70 and its pool gets 40 more:
        // the row with 30 holds 70 and is emptied, the row with 29 holds 69 and falls short.
        const float extra = c.type == 5 ? 40 : 0;
        // The next call adds to a pool instead of setting it, so the pools are zeroed first to
        // make the amount exact.
        for (float& p : user()->taskGoldPools) p = 0;
        user()->addTaskGoldByTaskType(c.type, (c.pool + extra) * m);
        wlm.draw = [&](int, int) { return c.draw; };
        EXPECT_EQ(wlm.fishDied(&f, 1, &bullet), c.caught);
        // A refusal must leave the whole pool, the extra 40 included. Types 8, 9, 11 and 19 read
        // as 0 even after 1e6 was added, so they have nothing to pay from.
        EXPECT_FLOAT_EQ(user()->getTaskGoldByTaskType(c.type), (c.poolAfter + (c.caught ? 0 : extra)) * m);
      }
}

TEST_F(CatchDecision, AreaBombCountsOnlyFishNearItsBox) {
  // The bomb's box spans 380 to 420 across. The 300 square around 540 begins at 390 and overlaps
  // it; the one around 700 begins at 550 and does not.
  Fish& bomb = sea.add(1, 10, {400, 240}, 0, {40, 40});
  sea.add(2, 20, {540, 240});  // its 300 square reaches the bomb
  sea.add(3, 500, {700, 240});  // too far away
  // Adding 30 less the present amount makes the pool exactly 30, the bomb's 10 plus the near
  // fish's 20. Were the fish worth 500 counted, the pool would fall short and the catch would
  // fail.
  user()->addTaskGoldByTaskType(0, 30 - user()->getTaskGoldByTaskType(0));
  wlm.draw = [](int, int) { return 1; };
  EXPECT_TRUE(wlm.fishDied(&bomb, 1, &bullet));
  EXPECT_FLOAT_EQ(user()->getTaskGoldByTaskType(0), 0);
}

TEST_F(CatchDecision, PearlShellNeedsAPositiveWarehouse) {
  Fish& shell = sea.add(1, 10, {400, 240}, 7);
  wlm.draw = [](int, int) { return 10; };
  EXPECT_TRUE(wlm.fishDied(&shell, 1, &bullet));  // starts at 1.0
  wlm.draw = [](int, int) { return 11; };
  EXPECT_FALSE(wlm.fishDied(&shell, 1, &bullet));
  // Taking away the whole amount leaves exactly 0. Even a draw of 1 fails then, so zero does not
  // count as positive, while with a positive warehouse 10 was the last catching draw.
  user()->addPersonalPearlWarehouseGlobal(-user()->getPersonalPearlWarehouseGlobal());
  wlm.draw = [](int, int) { return 1; };
  EXPECT_FALSE(wlm.fishDied(&shell, 1, &bullet));
}

TEST_F(CatchDecision, BossesPayOutOfTheNegativeWarehouse) {
  struct Case {
    const char* what;
    int type;
    float warehouse;
    int fireCount;
    int draw;
    bool caught;
  };
  // Pinned so that rows can stand on either side of it. At 1500 shots a draw of 9999 is ignored;
  // at 1501 the draw counts and has to be below 100.
  Game_Config::getGameConfig()->fireCountThreshold = 1500;
  // Value 100 at multiplier 1: payout 100, kin limit 10000 / 100 = 100.
  const Case cases[] = {
      {"warehouse covers the payout", 6, -100.5f, 0, 9999, true},
      {"warehouse short", 12, -99.5f, 0, 0, false},
      {"warehouse positive", 13, 5, 0, 0, false},
      {"past the shot threshold: draw below the limit", 6, -500, 1501, 99, true},
      {"past the shot threshold: draw at the limit", 6, -500, 1501, 100, false},
      {"at the threshold no draw", 13, -500, 1500, 9999, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fish& boss = sea.add(100, 100, {400, 240}, c.type);
    user()->setPersonalGoldWarehouseGlobal(c.warehouse);
    user()->setFireCount(c.fireCount);
    wlm.draw = [&](int, int) { return c.draw; };
    EXPECT_EQ(wlm.fishDied(&boss, 1, &bullet), c.caught);
  }
}

// The box reaches 50 and 10 from its centre. Touching counts as a hit: (0, 15) with radius 5 just
// meets the long side. At the corner (50, 10) the straight distance decides: (53, 13) is 4.24 away
// and hits, while (54, 14) is 5.66 away and misses, though each offset alone is under 5.
TEST(CollisionTest, CircleAgainstTurnedBox) {
  struct Case {
    const char* what;
    float angle, px, py, r;
    bool hit;
  };
  // Box 100 by 20 at the origin.
  const Case cases[] = {
      {"centre inside", 0, 0, 0, 1, true},
      {"touching the long side", 0, 0, 15, 5, true},
      {"just off the long side", 0, 0, 15.1f, 5, false},
      {"corner within reach", 0, 53, 13, 5, true},
      {"corner out of reach", 0, 54, 14, 5, false},
      {"turned a quarter: long side now vertical", 1.5707963f, 0, 45, 1, true},
      {"unturned: same point misses", 0, 0, 45, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The angle is in radians. After the quarter turn the box reaches 50 along y, so (0, 45) lies
    // inside it; unturned, it reaches only 10.
    EXPECT_EQ(BulletController::compute_collision_r(0, 0, 100, 20, c.angle, c.px, c.py, c.r), c.hit);
  }
}
