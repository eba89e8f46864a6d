// Task fish: the timers of "task.conf", the hold during line-ups, one task a frame, the boss
// spacing and announcement, and what each task type makes.
#include <gtest/gtest.h>

#include <set>

#include "FishFixture.h"
#include "fish/Bird_Factory.h"
#include "fish/FishTaskManager.h"

using fishtest::FishTest;

namespace {

// This keeps the arguments of the last announcement. The -1 values and a zero calls count mean
// that none has come yet.
struct Tip {
  int art = -1, kind = -1;
  std::string fixed, high, low;
  int calls = 0;
};

class TaskFishTest : public FishTest {
 protected:
  // The order matters: the table must be written before initFishTask reads it. The manager is
  // shared between tests, so cleanup clears the clock and counters left by an earlier one.
  // hasShowBoss marks a boss as shown now, so a boss task has to wait its 20 s from this point.
  void start(const std::string& section) {
    write("task.conf", "[1]\n" + section);
    tasks = FishTaskManager::getInstance();
    tasks->initFishTask(1);
    tasks->cleanup();
    factory.initialise(1);
    factory.cycleTime = 100;  // past the line-up part
    tasks->setBirdFactory(&factory);
    GameStatus::getInstance()->hasShowBoss();  // on this test's clock
    tasks->setBossTip([this](int art, int kind, const std::string& f, const std::string& h, const std::string& l,
                             float) {
      tip.art = art;
      tip.kind = kind;
      tip.fixed = f;
      tip.high = h;
      tip.low = l;
      ++tip.calls;
    });
  }
  void TearDown() override {
    // The callback captures this fixture while the manager outlives it, so it must be taken out
    // before the fixture goes. tasks is null in a test that never called start.
    if (tasks) tasks->setBossTip(nullptr);
    FishTest::TearDown();
  }
  // The clocks, in whole seconds up to `until`, at which fish were released.
  std::vector<int> releases(int until) {
    std::vector<int> at;
    for (int s = 1; s <= until; ++s) {
      // Two clocks move together: the manager's own, which drives the task timers, and the
      // fixture's, which boss spacing reads. getTaskFish is asked once a second, so a second task
      // due at the same moment would be listed one second later.
      tasks->updateTime(1.0f);
      clock.advance(1.0);
      if (!tasks->getTaskFish().empty()) at.push_back(s);
    }
    return at;
  }

  FishTaskManager* tasks = nullptr;
  Bird_Factory factory;
  Tip tip;
};

TEST_F(TaskFishTest, TimersGiveOneChanceEveryTimeSeconds) {
  // Task 2 is open but has a time of 0, which must mean that it never fires; otherwise other
  // seconds would join 20, 40 and 60.
  start("open = 0,2\ntime0 = 20\nrate0 = 100\ntime2 = 0\n");
  EXPECT_EQ(releases(70), (std::vector<int>{20, 40, 60}));
}

TEST_F(TaskFishTest, NothingDuringTheLineUpPartWhateverTheClock) {
  start("open = 0\ntime0 = 20\n");
  factory.cycleTime = 39.9f;
  // 100 s at one chance every 20 s makes five. They stay unused while cycleTime is below 40, and
  // then a single call uses all five for one fish, so a long line-up is not followed by a burst.
  tasks->updateTime(100);
  EXPECT_TRUE(tasks->getTaskFish().empty());
  EXPECT_EQ(tasks->counters[0], 0);  // the chances are still there
  factory.cycleTime = 40.0f;
  EXPECT_EQ(tasks->getTaskFish().size(), 1u);
  EXPECT_EQ(tasks->counters[0], 5);
}

TEST_F(TaskFishTest, UnknownTaskNumbersNeverFireAndKeepTheirCounters) {
  // The timers of 8, 9 and 11 come due six times in 30 s. Counters left at 0 show that these
  // numbers are passed over before a chance is used.
  start("open = 8,9,11\ntime8 = 5\ntime9 = 5\ntime11 = 5\nfish11 = 1\n");
  EXPECT_TRUE(releases(30).empty());
  EXPECT_EQ(tasks->counters, (std::vector<int>{0, 0, 0}));
}

TEST_F(TaskFishTest, OneTaskFiresAFrameAndTheOtherWaitsItsTurn) {
  start("open = 0,7\ntime0 = 10\ntime7 = 10\n");
  // Both tasks come due in the same step. Each call gives the fish of one task, in the order of
  // the open list, and the third finds nothing left.
  tasks->updateTime(10);
  std::vector<Fish> first = tasks->getTaskFish();
  std::vector<Fish> second = tasks->getTaskFish();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(first[0].getFishTaskType(), 0);
  EXPECT_EQ(second[0].getFishTaskType(), 7);
  EXPECT_TRUE(tasks->getTaskFish().empty());
}

TEST_F(TaskFishTest, MissedRateUsesTheChance) {
  // A rate of 0 misses every time, yet the counter reaches 5: the chance is used up by the draw,
  // not by its success.
  start("open = 0\ntime0 = 1\nrate0 = 0\n");
  EXPECT_TRUE(releases(5).empty());
  EXPECT_EQ(tasks->counters[0], 5);
}

TEST_F(TaskFishTest, BossesComeAtLeast20SecondsApartAndAreAnnounced) {
  start("open = 6\ntime6 = 10\nfish6 = 4\n");
  GameStatus::getInstance()->hasShowBoss();
  tasks->updateTime(10);
  // The gap is counted in whole seconds, so 19.9 s reads as 19 and is refused. The 0.2 s added
  // further down makes 20.1 s, read as 20, which is enough.
  clock.advance(19.9);
  EXPECT_TRUE(tasks->getTaskFish().empty());  // 19 s since the last boss
  EXPECT_EQ(tasks->counters[0], 1);           // and the chance is gone
  EXPECT_EQ(tip.calls, 0);

  tasks->updateTime(10);
  clock.advance(0.2);  // 20 s
  std::vector<Fish> boss = tasks->getTaskFish();
  ASSERT_EQ(boss.size(), 1u);
  EXPECT_EQ(boss[0].kind, 4);
  EXPECT_EQ(boss[0].trackId, 101);
  EXPECT_FLOAT_EQ(boss[0].delay, 5.0f);
  EXPECT_GE(boss[0].value, 200);
  EXPECT_LE(boss[0].value, 400);
  EXPECT_EQ(tip.calls, 1);
  EXPECT_EQ(tip.art, 25);
  EXPECT_EQ(tip.kind, 2);
  // "0" as the fixed value goes with a worth drawn from a range, whose ends are then given in high
  // and low.
  EXPECT_EQ(tip.fixed, "0");
  EXPECT_EQ(tip.high, "400");
  EXPECT_EQ(tip.low, "200");
  EXPECT_EQ(GameStatus::getInstance()->getTimeFromLastBoss(), 0u);  // marked

  tasks->updateTime(10);
  clock.advance(10);
  EXPECT_TRUE(tasks->getTaskFish().empty());
}

TEST_F(TaskFishTest, BossTipKindFollowsTheTaskAndAFixedValueShowsAlone) {
  write("toll1_fish.conf", "[4]\nIF_BIG_FISH = 1\nLIFE_GOLD_VALUE = 300\nFRAME_PREFIX = 25\n");
  reloadTables();
  struct Case {
    int type, tipKind;
  } cases[] = {{6, 2}, {12, 1}, {13, 0}};
  for (const Case& c : cases) {
    start("");
    // start has just marked a boss, so 30 s must pass before another is allowed. generateFish is
    // called directly, which leaves timers and rates out of it.
    clock.advance(30);
    std::vector<Fish> out;
    tasks->generateFish(out, {4}, c.type);
    ASSERT_EQ(out.size(), 1u) << c.type;
    EXPECT_EQ(out[0].value, 300);
    EXPECT_EQ(out[0].getFishTaskType(), c.type);
    EXPECT_EQ(tip.kind, c.tipKind);
    EXPECT_EQ(tip.fixed, "300");
    EXPECT_EQ(tip.high, "");
    EXPECT_EQ(tip.low, "");
  }
}

TEST_F(TaskFishTest, EachTaskTypeMakesItsFish) {
  start("");
  clock.advance(100);
  // These types take no kinds from the list: with an empty one they still make a single fish of
  // kind 255, and its value is 0.
  for (int type : {0, 2, 5, 7}) {
    std::vector<Fish> out;
    tasks->generateFish(out, {}, type);
    ASSERT_EQ(out.size(), 1u) << type;
    EXPECT_EQ(out[0].kind, 255);
    EXPECT_EQ(out[0].trackId, 101);  // list 1 of kind 22
    EXPECT_EQ(out[0].value, 0);
    EXPECT_EQ(out[0].getFishTaskType(), type);
  }

  std::set<int> counts;
  for (int round = 0; round < 40; ++round) {
    std::vector<Fish> group;
    tasks->generateFish(group, {1, 2, 3}, 1);
    counts.insert(static_cast<int>(group.size()));
    for (const Fish& f : group) {
      EXPECT_TRUE(f.kind >= 1 && f.kind <= 3);
      EXPECT_TRUE(f.trackId == 1 || f.trackId == 2);
      EXPECT_EQ(f.getFishTaskType(), 1);
      EXPECT_EQ(f.offset, engine::Vec2());
    }
  }
  // Comparing the whole set shows both that 2 and 3 each occur and that no other group size does;
  // the 40 rounds give both a fair chance to turn up.
  EXPECT_EQ(counts, (std::set<int>{2, 3}));

  // A row shares one track, and its fish are set apart only by their offsets, 100 each: the fourth
  // fish of type 10 is shifted by 300.
  for (int type : {3, 10}) {
    std::vector<Fish> row;
    tasks->generateFish(row, {3}, type);
    ASSERT_EQ(row.size(), type == 3 ? 3u : 4u);
    for (size_t i = 0; i < row.size(); ++i) {
      EXPECT_EQ(row[i].kind, 3);
      EXPECT_EQ(row[i].trackId, row[0].trackId);
      EXPECT_EQ(row[i].offset, engine::Vec2(0, 100.0f * i));
      EXPECT_GE(row[i].value, 4);
      EXPECT_LE(row[i].value, 6);
    }
  }

  std::vector<Fish> bomb;
  tasks->generateFish(bomb, {2}, 4);
  ASSERT_EQ(bomb.size(), 1u);
  EXPECT_EQ(bomb[0].value, 3);

  // These types need a kind from the list, so an empty list makes no fish rather than a default
  // one.
  for (int type : {1, 3, 4, 6, 8, 10, 11}) {
    std::vector<Fish> none;
    tasks->generateFish(none, {}, type);
    EXPECT_TRUE(none.empty()) << type;
  }
}

TEST_F(TaskFishTest, CleanupRestartsTheTimers) {
  start("open = 0\ntime0 = 20\n");
  tasks->updateTime(30);
  EXPECT_EQ(tasks->getTaskFish().size(), 1u);
  // After 30 s the clock and counter must both go back. With only the counter cleared, the old
  // chance would fire again in the first second; with only the clock cleared, the chance at 20 s
  // would count as used.
  tasks->cleanup();
  EXPECT_FLOAT_EQ(tasks->clock, 0);
  EXPECT_EQ(tasks->counters[0], 0);
  EXPECT_EQ(releases(25), (std::vector<int>{20}));
}

TEST_F(TaskFishTest, ReloadedTracksForgetTheOldDraws) {
  int first = GetPathMgr()->GetTrackIdByFishType(1, 0);
  EXPECT_TRUE(first == 1 || first == 2);  // the other one waits in the bag
  write("path/tracksmall.dat", "small/5.txt\n");
  write("path/small/5.txt", fishtest::straightTrack("1", 10, {0, 0}, {100, 0}, 0));
  GetPathMgr()->Init();
  // Draws empty a bag before it is filled again, so one old track is still waiting when Init runs.
  // If the bag survived the reload, one of these three draws would give 1 or 2.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetPathMgr()->GetTrackIdByFishType(1, 0), 5);
}

}  // namespace
