// The play state that outlives scenes: skill flags, the boss mark, the mission of a play.
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"
#include "progress/Transactions.h"
#include "progress/User.h"

namespace {

// Checks the state held by the Game_Config and GameStatus singletons, and the mission counting
// that transactions does on a User record. The singletons live across tests, so a value set in one
// stays visible in the next until cleanup() or clean() resets it. g_refreshes counts mission
// refreshes; its hook goes in during static initialization, before a test can construct
// Game_Config.
int g_refreshes = 0;
// Installed before main, as the mission code does at start-up, so construction sees it.
const bool g_hooked = (Game_Config::setDailyMissionRefresh([] { ++g_refreshes; }), true);

// Makes the manual clock the current one, so boss times move only when a test advances them. It is
// withdrawn in TearDown because it dies with the fixture.
class WithManualClock : public ::testing::Test {
 protected:
  void SetUp() override { engine::Clock::setCurrent(&clock); }
  void TearDown() override { engine::Clock::setCurrent(nullptr); }
  engine::ManualClock clock;
};

TEST(GameConfig, StartsWithNoMissionAndRenewsMissionsOnce) {
  ASSERT_TRUE(g_hooked);
  Game_Config* c = Game_Config::getGameConfig();
  EXPECT_EQ(Game_Config::getGameConfig(), c);
  // The configuration was requested twice above, so a count of 1 shows that the second request
  // renewed nothing.
  EXPECT_EQ(g_refreshes, 1);
  EXPECT_EQ(c->currentMission.missionType, -1);
  EXPECT_EQ(c->currentMission.isLocked, 1);
  EXPECT_GE(c->fireCountThreshold, 1000);
  EXPECT_LE(c->fireCountThreshold, 2000);
  EXPECT_EQ(c->getMinCannonInterval(), 333);
  EXPECT_FALSE(c->getIsLowDevice());
}

// The configuration names the play's mission; its count is the record's.
TEST(GameConfig, MissionCompletesAtItsTarget) {
  Game_Config* c = Game_Config::getGameConfig();
  c->currentMission.missionType = 1;
  c->currentMission.fishCount = 20;
  c->currentMission.missionProgress = 12;
  User u;
  // The record takes its own copy: the catches below move its count from 12 to 13 and leave the
  // configuration's mission alone.
  u.missionMap[1] = c->currentMission;
  EXPECT_EQ(transactions::countMissionCatch(u, c->currentMission.missionType).progress, 13);

  // One short of the target of 20, so the next catch completes the mission and turns hasGetGold
  // from 0 to 1.
  u.missionMap[1].missionProgress = 19;
  EXPECT_FALSE(transactions::isMissionComplete(u, 1));
  EXPECT_EQ(u.missionMap[1].hasGetGold, 0);
  EXPECT_TRUE(transactions::countMissionCatch(u, 1).completed);
  EXPECT_TRUE(transactions::isMissionComplete(u, 1));
  EXPECT_EQ(u.missionMap[1].hasGetGold, 1);

  c->cleanup();
  EXPECT_EQ(c->currentMission.missionType, -1);
  EXPECT_EQ(c->currentMission.isLocked, 1);
  EXPECT_EQ(c->currentMission.fishCount, 0);
  EXPECT_EQ(c->currentMission.hasGetGold, 0);
  EXPECT_EQ(c->currentMission.missionProgress, 0);
}

TEST(GameStatus, CleanTurnsEverySkillOff) {
  GameStatus* s = GameStatus::getInstance();
  s->setIsLockScreen(true);
  s->setIsBaozou(true);
  s->setIsWanpao(true);
  s->setIsFastFire(true);
  s->setIsLockFish(true);
  s->setIsAutoFire(true);
  s->setFishId(42);
  s->setGoldBeishu(2);
  // The cannon interval is kept in Game_Config, not in GameStatus, so clean() has to reach across
  // to restore 333.
  Game_Config::getGameConfig()->setMinCannonInterval(111);
  s->clean();
  EXPECT_FALSE(s->getIsLockScreen());
  EXPECT_FALSE(s->getIsBaozou());
  EXPECT_FALSE(s->getIsWanpao());
  EXPECT_FALSE(s->getIsFastFire());
  EXPECT_FALSE(s->getIsLockFish());
  EXPECT_FALSE(s->getIsAutoFire());
  EXPECT_EQ(s->getFishId(), 0xFFFFFFFFu);
  EXPECT_EQ(s->getGoldBeishu(), 1);
  EXPECT_EQ(Game_Config::getGameConfig()->getMinCannonInterval(), 333);
}

TEST_F(WithManualClock, BossMarkCountsWholeSecondsAndSurvivesClean) {
  GameStatus* s = GameStatus::getInstance();
  s->hasShowBoss();
  EXPECT_EQ(s->getTimeFromLastBoss(), 0u);
  clock.advance(19.9);
  // Fractions are dropped, not rounded: 19.9 s reads as 19. The 0.1 s added after clean() brings
  // it to 20, which a restarted mark could not show.
  EXPECT_EQ(s->getTimeFromLastBoss(), 19u);
  s->clean();  // a new play: the boss mark stays
  clock.advance(0.1);
  EXPECT_EQ(s->getTimeFromLastBoss(), 20u);
}

TEST_F(WithManualClock, BossMarkAcrossTheWrapOfTheMicrosecondClock) {
  // The low 32 bits of the microsecond count wrap every 2^32 microseconds, about 71.6 minutes. The
  // step puts the mark 1 s before a wrap and the reading 2 s after it; a difference taken modulo
  // 2^32 still gives 3 s.
  clock.advanceMicros((1ull << 32) - clock.microseconds() % (1ull << 32) - 1000000);  // 1 s before a wrap
  GameStatus* s = GameStatus::getInstance();
  s->hasShowBoss();
  clock.advance(3.0);
  EXPECT_EQ(s->getTimeFromLastBoss(), 3u);
}

}  // namespace
