// The drawing part of the spawner's cycle on real frames: the share of small and big fish, a
// huge fish at most every 45 s, and the 45 s count restarting even where no huge fish exist.
#include <gtest/gtest.h>

#include <map>

#include "FishFixture.h"
#include "fish/Bird_Factory.h"

using fishtest::FishTest;

namespace {

class SpawnerDrawTest : public FishTest {
 protected:
  void withBigAndHuge(bool huge) {
    std::string table =
        "[1]\nIF_BIG_FISH = 0\nLIFE_GOLD_VALUE = 10\nFRAME_PREFIX = 1\n"
        "[13]\nIF_BIG_FISH = 1\nLIFE_GOLD_VALUE = 50\nFRAME_PREFIX = 13\n";
    if (huge) table += "[21]\nIF_BIG_FISH = 1\nLIFE_GOLD_VALUE = 150\nFRAME_PREFIX = 21\n";
    write("toll1_fish.conf", table);
    write("path/big/101.txt", fishtest::straightTrack("13,21", 20, {800, 300}, {0, 300}, 180));
    reloadTables();
    factory.initialise(1);
    factory.lineUpDue = false;
    factory.cycleTime = 40.0f;
  }
  // Runs `seconds` of 1/25 s frames; counts the queued fish by kind, and the cycle times of huge ones.
  void run(float seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 25); ++f) {
      factory.distribute_bird(0.04f);
      while (!factory.pendingBatches.empty()) {
        for (const Fish& fish : factory.get_bird()) {
          ++byKind[fish.kind];
          if (fish.kind == 21) hugeAt.push_back(factory.getElapsedTime());
        }
      }
      sinceHugeMax = std::max(sinceHugeMax, factory.sinceHuge);
    }
  }

  Bird_Factory factory;
  std::map<int, int> byKind;
  std::vector<float> hugeAt;
  float sinceHugeMax = 0;
};

TEST_F(SpawnerDrawTest, SmallAndBigShareTheTicksAndHugeFishKeep45SecondsApart) {
  withBigAndHuge(true);
  run(540);  // to cycle time 580: all in the drawing part
  int ticks = 540 * 2;
  // No swatch in this scene: its 20 % of the ticks make nothing.
  EXPECT_NEAR(byKind[1], ticks * 0.6, ticks * 0.06);
  EXPECT_NEAR(byKind[13], ticks * 0.2, ticks * 0.05);
  ASSERT_GE(hugeAt.size(), 8u);
  for (size_t i = 1; i < hugeAt.size(); ++i) EXPECT_GT(hugeAt[i] - hugeAt[i - 1], 45.0f);
  EXPECT_LT(sinceHugeMax, 60.0f);  // one comes soon after its 45 s: big ticks are frequent
}

TEST_F(SpawnerDrawTest, WithoutHugeFishABigTickStillRestartsTheCount) {
  withBigAndHuge(false);
  run(200);
  EXPECT_TRUE(hugeAt.empty());
  EXPECT_GT(byKind[13], 0);
  EXPECT_LT(sinceHugeMax, 60.0f);
  EXPECT_LT(factory.sinceHuge, 60.0f);
}

}  // namespace
