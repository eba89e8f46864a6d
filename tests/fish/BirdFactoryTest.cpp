// The spawner's clock: tick timing, the line-up, the queue cap, groups and the tide.
#include <gtest/gtest.h>

#include "data/TempResources.h"
#include "data/FishReader.h"
#include "data/PathMgr.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Random.h"
#include "fish/Bird_Factory.h"

namespace {

class Observer : public engine::Ref {};

class SpawnerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // One line-up of one group: node kinds 3..1 (reversed range), start tick 50, track 7,
    // authoring offset (110, 66).
    res.write("path/script.dat", "script/5.txt\n");
    res.write("path/script/5.txt", "header\n(3, 1, 50, 7, 110, 66)\n(3, 1, 0, 8, 0, 0)\n");
    res.write("path/LineUp.dat", "lineup/1.txt\n");
    res.write("path/lineup/1.txt", "(5, 25)\n");
    res.write("path/tracksmall.dat", "t/7.txt\nt/8.txt\n");
    res.write("path/t/7.txt", "1,2,3\n(0,0,0,0)\n(1100,660,0,0)\n");
    res.write("path/t/8.txt", "1,2,3\n(0,0,0,0)\n(1100,660,0,0)\n");
    GetPathMgr()->Init();
    engine::Random::seed(7);
    factory.initialise(1);
  }
  void TearDown() override { factory.cleanup(); }

  TempResources res;
  Bird_Factory factory;
};

TEST_F(SpawnerFixture, FirstTickComesOnThe13thFrameAndMakesTheLineUp) {
  const float dt = 1.0f / 25.0f;
  for (int frame = 1; frame <= 12; ++frame) factory.distribute_bird(dt);
  EXPECT_TRUE(factory.pendingBatches.empty());
  factory.distribute_bird(dt);
  ASSERT_EQ(factory.pendingBatches.size(), 1u);
  EXPECT_EQ(factory.pendingCount, 2);
  EXPECT_FALSE(factory.lineUpDue);

  FishBatch batch = factory.get_bird();
  EXPECT_EQ(factory.pendingCount, 0);
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_GE(batch[0].kind, 1);
  EXPECT_LE(batch[0].kind, 3);
  EXPECT_EQ(batch[0].kind, batch[1].kind);  // one kind drawn for the whole group
  EXPECT_EQ(batch[0].trackId, 7);
  EXPECT_FLOAT_EQ(batch[0].delay, 1.5f);   // (50 + 25) ticks of 20 ms
  EXPECT_FLOAT_EQ(batch[1].delay, 0.5f);
  EXPECT_FLOAT_EQ(batch[0].offset.x, 80.0f);  // 110 of 1100 on an 800-wide screen
  EXPECT_FLOAT_EQ(batch[0].offset.y, 48.0f);

  // The rest of the first 40 s makes nothing more.
  while (factory.getElapsedTime() < 39.9f) factory.distribute_bird(dt);
  EXPECT_TRUE(factory.pendingBatches.empty());
  EXPECT_TRUE(factory.getIsLineUp());
}

TEST_F(SpawnerFixture, ThreeHundredWaitingFishHoldTheTickBack) {
  for (int i = 0; i < 300; ++i) factory.add_bird(1, 7);
  for (int i = 0; i < 20; ++i) factory.distribute_bird(0.04f);
  EXPECT_EQ(factory.pendingCount, 300);
  EXPECT_GT(factory.sinceSpawn, 0.5f);  // keeps growing while held back
  EXPECT_TRUE(factory.lineUpDue);

  factory.get_bird();
  factory.distribute_bird(0.04f);
  EXPECT_FALSE(factory.lineUpDue);  // the held tick came at once and made the line-up
  EXPECT_EQ(factory.pendingCount, 299 + 2);
}

TEST_F(SpawnerFixture, TideIsAnnouncedOnceAndTheNextTickMakesTheLineUp) {
  Observer watcher;
  int tides = 0;
  engine::NotificationCenter::getInstance()->addObserver(
      &watcher, [&](engine::Ref*) { ++tides; }, NOTIFICATION_FISH_COMMING);

  factory.lineUpDue = false;
  factory.cycleTime = 589.9f;
  factory.sinceSpawn = 0.45f;
  factory.distribute_bird(0.1f);  // tick at 590.0
  EXPECT_EQ(tides, 1);
  EXPECT_FLOAT_EQ(factory.getElapsedTime(), 0.0f);
  EXPECT_TRUE(factory.lineUpDue);
  EXPECT_TRUE(factory.pendingBatches.empty());

  for (int i = 0; i < 13; ++i) factory.distribute_bird(0.04f);
  EXPECT_EQ(tides, 1);
  EXPECT_EQ(factory.pendingBatches.size(), 1u);
  engine::NotificationCenter::getInstance()->removeAllObservers(&watcher);
}

TEST_F(SpawnerFixture, TimeScaleShortensTheTick) {
  factory.set_time_scale(2.0f);
  factory.distribute_bird(0.13f);  // 0.26 of spawner time: past 0.5 / 2
  EXPECT_EQ(factory.pendingBatches.size(), 1u);
}

TEST_F(SpawnerFixture, SwatchNodesMakeGroupsOnlyAtRate100) {
  res.write("path/randSwatch.dat", "s/1.txt\ns/2.txt\n");
  res.write("path/s/1.txt", "header\n(100, 0, 5, 8, 0, 0)\n");
  res.write("path/s/2.txt", "header\n(50, 0, 5, 8, 0, 0)\n");
  GetPathMgr()->Init();
  factory.create_rand_swatch_bird();
  ASSERT_EQ(factory.pendingBatches.size(), 1u);
  EXPECT_EQ(factory.pendingBatches.front().size(), 1u);  // only the node on track 8
  EXPECT_EQ(factory.pendingBatches.front()[0].trackId, 8);

  Bird_Factory other;
  other.initialise(2);
  other.create_rand_swatch_bird();
  EXPECT_TRUE(other.pendingBatches.empty());
}

}  // namespace
