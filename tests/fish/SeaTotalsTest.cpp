// The fish layer's running sums of the live sea (all, by kind, by task type) stay equal to
// walking liveFish through arrivals, catches, track ends and an id that comes round again,
// and the catch decision is not offered them once a record was put into the map by hand.
#include <gtest/gtest.h>

#include "FishFixture.h"
#include "fish/Fish_Layer.h"
#include "fish/SeaTotals.h"
#include "shooting/FishLayerSea.h"

using fishtest::FishTest;

namespace {

class SeaTotalsTest : public FishTest {
 protected:
  void SetUp() override {
    FishTest::SetUp();
    layer = Fish_Layer::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
  }
  Fish* send(int kind, int track, FishTaskType type, int value, int id = -1) {
    Fish f;
    f.kind = static_cast<uint8_t>(kind);
    f.trackId = static_cast<uint16_t>(track);
    f.setFishTaskType(type);
    if (id < 0)
      FishIDManager::getInstance()->setFishID(&f);
    else
      f.id = id;
    f.value = value;
    layer->net_send_bird(f);
    return layer->findLiveFish(static_cast<unsigned>(f.id));
  }
  // Every sum the decision asks for, walked and kept, side by side.
  void expectInStep(const char* when) {
    SCOPED_TRACE(when);
    const SeaTotals& t = layer->seaTotals();
    ASSERT_EQ(t.fishCount(), layer->liveFish.size());
    long long all = 0, kind[256] = {}, task[SeaTotals::kTaskTypes] = {};
    for (const auto& kv : layer->liveFish) {
      all += kv.second->value;
      kind[kv.second->kind] += kv.second->value;
      if (SeaTotals::tracksTask(kv.second->getFishTaskType())) task[kv.second->getFishTaskType()] += kv.second->value;
    }
    EXPECT_EQ(t.all(), all);
    for (int k = 0; k < 256; ++k) EXPECT_EQ(t.ofKind(static_cast<uint8_t>(k)), kind[k]) << "kind " << k;
    for (int y = 0; y < SeaTotals::kTaskTypes; ++y) EXPECT_EQ(t.ofTask(y), task[y]) << "task " << y;
    FishLayerSea sea(layer);
    EXPECT_EQ(sea.totals(), &t);
  }
  Fish_Layer* layer = nullptr;
};

TEST_F(SeaTotalsTest, SumsFollowTheSeaThroughArrivalsCatchesAndTrackEnds) {
  layer->birdFactory.lineUpDue = false;
  // Kind, track (1 ends after a second, 2 after ten), task type (70 is beyond the kept types), value.
  struct Sent {
    int kind, track;
    FishTaskType type;
    int value;
  };
  const Sent sent[] = {{1, 1, -1, 10}, {2, 2, -1, 3},  {3, 2, 4, 5},   {3, 1, 4, 6},  {1, 2, 1, 40},
                       {2, 2, 3, 7},   {1, 1, 70, 9},  {4, 2, -1, 300}, {2, 2, 12, 11}, {3, 2, 1, 8}};
  std::vector<int> ids;
  for (const Sent& s : sent) {
    Fish* f = send(s.kind, s.track, s.type, s.value);
    ASSERT_NE(f, nullptr);
    ids.push_back(f->id);
  }
  expectInStep("all sent");

  layer->net_bird_dead(static_cast<unsigned>(ids[4]), 1);  // a task fish caught
  layer->net_bird_dead(static_cast<unsigned>(ids[7]), 5);  // the big one
  layer->net_bird_dead(static_cast<unsigned>(ids[7]), 5);  // again: gone already, nothing changes
  expectInStep("two caught");

  frames(30);  // the fish of track 1 reach its end and leave
  ASSERT_EQ(layer->findLiveFish(static_cast<unsigned>(ids[0])), nullptr);
  expectInStep("track ends");

  // An id that comes round while its fish still swims takes nothing in.
  ASSERT_EQ(send(1, 2, -1, 1000, ids[1]), layer->findLiveFish(static_cast<unsigned>(ids[1])));
  expectInStep("a taken id");

  std::vector<unsigned> live;  // ours and the spawner's
  for (const auto& kv : layer->liveFish) live.push_back(kv.first);
  for (unsigned id : live) layer->net_bird_dead(id, 1);
  expectInStep("all caught");
  EXPECT_EQ(layer->seaTotals().all(), 0);
}

TEST_F(SeaTotalsTest, ARecordPutIntoTheMapByHandSendsTheDecisionBackToWalking) {
  ASSERT_NE(send(1, 2, -1, 10), nullptr);
  FishLayerSea sea(layer);
  EXPECT_NE(sea.totals(), nullptr);
  Fish byHand;
  byHand.id = 1999;
  byHand.value = 50;
  layer->liveFish[1999] = &byHand;
  EXPECT_EQ(sea.totals(), nullptr);
  layer->liveFish.erase(1999);
  EXPECT_NE(sea.totals(), nullptr);
}

}  // namespace
