// The fish layer: admission to the queues (the 99 limit, unknown kinds), one fish of each
// queue a frame, the parts of a fish in the sea, the end of a track, deaths and their payout,
// the tide, the freeze and the lock skill's touch.
#include <gtest/gtest.h>

#include "FishFixture.h"
#include "engine/actions/ActionInterval.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "fish/FishAddition.h"
#include "fish/FishSprite.h"
#include "fish/FishTaskManager.h"
#include "fish/Fish_Layer.h"
#include "fish/Scene_Layer.h"
#include "shell/Game_Scene.h"
#include "shooting/Coin_Layer.h"
#include "core/Singleton.h"
#include "play/Bullet.h"

using fishtest::FishTest;

namespace {

constexpr uint32_t kNoLock = 0xFFFFFFFFu;  // no fish locked

// The fixture puts a Fish_Layer straight into the test scene, with no play scene around it. The
// tests then set the layer's queues, spawner and shared singletons by hand, so each one has to
// arrange whatever state it depends on.
class FishLayerTest : public FishTest {
 protected:
  void SetUp() override {
    FishTest::SetUp();
    layer = Fish_Layer::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
  }
  // A spawner-made fish of this kind and track, with its id and value, straight into the sea.
  Fish* send(int kind, int track = 2, FishTaskType type = -1) {
    // The id is given before the fish is sent because the lookup at the end uses that same id. The
    // result is the layer's own entry, not this local Fish, and is null when the layer turned the
    // fish away. Kind 255 takes the special task path and the rest take the ordinary one.
    Fish f;
    f.kind = static_cast<uint8_t>(kind);
    f.trackId = static_cast<uint16_t>(track);
    f.setFishTaskType(type);
    FishIDManager::getInstance()->setFishID(&f);
    // The payout tests rest on this table value: kind 1 is worth 10, so a multiplier of 5 pays 50.
    f.value = GetFishReader()->GetFish(kind).lifeGoldValue;
    if (kind == 255)
      layer->net_send_special_task(f);
    else
      layer->net_send_bird(f);
    return layer->findLiveFish(static_cast<unsigned>(f.id));
  }
  // Ids and values are left unset here, since giving them is part of the admission that
  // createNormalFish does.
  static FishBatch batchOf(std::initializer_list<int> kinds) {
    FishBatch b;
    for (int k : kinds) {
      Fish f;
      f.kind = static_cast<uint8_t>(k);
      f.trackId = 2;
      b.push_back(f);
    }
    return b;
  }
  // This bypasses the spawner's own bookkeeping, so both fields must be changed together.
  // pendingCount counts fish, not batches: one batch of ten adds 10.
  void offer(const FishBatch& b) {
    layer->birdFactory.pendingBatches.push_back(b);
    layer->birdFactory.pendingCount += static_cast<int>(b.size());
  }
  // Gives null both when no action has this tag and when the action is not a Speed. The loops
  // below dereference the result directly, so they hold only for fish that are swimming.
  static engine::Speed* speedOf(FishSprite* s, int tag) { return dynamic_cast<engine::Speed*>(s->getActionByTag(tag)); }
  static Bullet bullet(int multiplier) {
    Bullet b;
    b.multiplier = static_cast<uint16_t>(multiplier);
    return b;
  }

  Fish_Layer* layer = nullptr;
};

// A batch goes in whole or not at all. With 95 live, ten more would make 105: at cycle time 100
// none are admitted, while at 10, inside the line-up, all ten are. The pending count returns to 0
// either way, so a dropped batch isn't offered again.
TEST_F(FishLayerTest, ABatchThatWouldPass99IsDroppedOutsideTheLineUpOnly) {
  for (int i = 0; i < 95; ++i) ASSERT_NE(send(1), nullptr);
  ASSERT_EQ(layer->liveFish.size(), 95u);
  struct Case {
    float cycleTime;
    size_t admitted;
  } cases[] = {{100.0f, 0}, {10.0f, 10}};
  for (const Case& c : cases) {
    // Emptied for each case, so that the size checked afterwards counts this case's admissions
    // alone.
    layer->normalQueue.clear();
    layer->birdFactory.cycleTime = c.cycleTime;
    offer(batchOf({1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    layer->createNormalFish();
    EXPECT_EQ(layer->normalQueue.size(), c.admitted) << c.cycleTime;
    EXPECT_EQ(layer->birdFactory.pendingCount, 0);
  }
  // Four more fit: 95 + 4 is not above 99.
  layer->normalQueue.clear();
  // The loop's last case left the cycle time at 10, where the limit does not apply. Without this
  // line the four fish would be admitted whatever the limit said.
  layer->birdFactory.cycleTime = 100.0f;
  offer(batchOf({1, 1, 1, 1}));
  layer->createNormalFish();
  EXPECT_EQ(layer->normalQueue.size(), 4u);
}

// An unknown kind costs only its own fish: of 1, 99 and 3, the first and last are queued in their
// old order. Kind 3 has a value range, so its value is checked as 4 to 6 and not as one number.
TEST_F(FishLayerTest, AdmissionGivesIdsAndValuesAndSkipsKindsTheTableLacks) {
  offer(batchOf({1, 99, 3}));
  layer->createNormalFish();
  ASSERT_EQ(layer->normalQueue.size(), 2u);
  const Fish& a = layer->normalQueue[0];
  const Fish& b = layer->normalQueue[1];
  EXPECT_EQ(a.kind, 1);
  EXPECT_EQ(a.value, 10);
  EXPECT_EQ(b.kind, 3);
  EXPECT_GE(b.value, 4);
  EXPECT_LE(b.value, 6);
  EXPECT_NE(a.id, b.id);
  EXPECT_GE(a.id, 0);
}

// The two queues are drained side by side. The first frame takes one fish from each, which makes 2
// live and leaves 2 normal ones; the next two frames take one normal fish each, which makes 4.
TEST_F(FishLayerTest, OneFishOfEachQueueEntersAFrame) {
  layer->birdFactory.lineUpDue = false;  // keep the spawner's own line-up out of it
  offer(batchOf({1, 2, 3}));
  std::vector<Fish> task;
  FishTaskManager::getInstance()->generateFish(task, {}, 0);
  // The fish goes straight into the task queue, past the step that would number it, so it gets its
  // id here. Live fish are looked up by id.
  FishIDManager::getInstance()->setFishID(&task[0]);
  layer->taskQueue.push_back(task[0]);
  frames(1);
  EXPECT_EQ(layer->liveFish.size(), 2u);
  EXPECT_EQ(layer->normalQueue.size(), 2u);
  EXPECT_TRUE(layer->taskQueue.empty());
  frames(2);
  EXPECT_EQ(layer->liveFish.size(), 4u);
  EXPECT_TRUE(layer->normalQueue.empty());
}

TEST_F(FishLayerTest, AFishInTheSeaHasItsSpriteShadowAnimationsAndFade) {
  Fish* g = send(2);
  ASSERT_NE(g, nullptr);
  FishSprite* s = g->sprite;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getParent(), layer);
  // The sprite's 0 is the level the others are measured from: the shadow sits at -1, behind it,
  // and decorations at -1 or 1.
  EXPECT_EQ(s->getZOrder(), 0);
  EXPECT_FLOAT_EQ(s->getScale(), 0.7f);
  EXPECT_EQ(s->getFishId(), static_cast<unsigned>(g->id));
  EXPECT_EQ(g->artNumber, 2);
  EXPECT_EQ(g->value, 3);
  ASSERT_NE(speedOf(s, FishSprite::kTagMoveSpeed), nullptr);
  ASSERT_NE(speedOf(s, FishSprite::kTagSwimSpeed), nullptr);

  auto* shadow = dynamic_cast<engine::Sprite*>(s->getChildByTag(FishSprite::kTagShadow));
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->getZOrder(), -1);
  EXPECT_EQ(shadow->getAnchorPoint(), engine::Vec2(0, 0));
  EXPECT_EQ(shadow->getPosition(), engine::Vec2(10, 10));
  EXPECT_EQ(shadow->getColor(), engine::Color3B(0, 0, 0));
  EXPECT_EQ(shadow->getOpacity(), 0);

  // Taken before any frame runs, so that a different picture later on proves that the swim
  // animation is playing. The shadow must show the same picture as the fish at every moment it is
  // compared.
  engine::SpriteFrame* first = s->displayFrame();
  frames(1);
  EXPECT_LT(s->getOpacity(), 20);  // fading in
  // Together with the frame above this makes 31 frames of 0.04 s. By then the fade is over: the
  // fish is fully opaque, but its shadow stops at 160 and stays see-through.
  frames(30);  // 1.24 s
  EXPECT_EQ(s->getOpacity(), 255);
  EXPECT_EQ(shadow->getOpacity(), 160);
  EXPECT_NE(s->displayFrame(), first);  // swimming
  EXPECT_EQ(shadow->displayFrame(), s->displayFrame());
  EXPECT_GT(s->getPositionX(), 0);
  EXPECT_FLOAT_EQ(s->getRotation(), 180);  // heading 0 (to the right): head turned right
}

// Types 1 and 3 lie behind the fish, type 4 in front, and type 6 has no decoration at all. The
// decoration is a child of the layer and not of the sprite, so it has to be moved and removed
// separately.
TEST_F(FishLayerTest, TaskFishGetTheirDecorationsAndSpecialsTheirFixedPictures) {
  struct Case {
    int kind, type;
    int additionZ;  // 99: none
  } cases[] = {{1, 1, -1}, {2, 3, -1}, {3, 4, 1}, {1, 6, 99}};
  for (const Case& c : cases) {
    Fish* g = send(c.kind, 2, c.type);
    ASSERT_NE(g, nullptr);
    FishAddition* add = g->sprite->getFishAddition();
    if (c.additionZ == 99) {
      EXPECT_EQ(add, nullptr);
      continue;
    }
    ASSERT_NE(add, nullptr) << c.type;
    EXPECT_EQ(add->getParent(), layer);
    EXPECT_EQ(add->getZOrder(), c.additionZ);
    EXPECT_EQ(add->getFishAdditionType(), c.type);
  }

  // Adding the difference brings the shared total to 37.4 whatever it held before. The label then
  // shows it as a whole number, 37.
  User::sharedUser()->addPersonalPearlWarehouseGlobal(37.4f - User::sharedUser()->getPersonalPearlWarehouseGlobal());
  Fish* pearl = send(255, 101, 7);
  ASSERT_NE(pearl, nullptr);
  EXPECT_EQ(pearl->sprite->getFishAddition(), nullptr);
  auto* label = dynamic_cast<engine::LabelTTF*>(pearl->sprite->getChildByTag(Fish_Layer::kTagPearlLabel));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "37");
  EXPECT_NE(send(255, 101, 0), nullptr);
  EXPECT_NE(send(255, 101, 2), nullptr);  // "task_energy" has no plain frame: its "_01" one
  EXPECT_EQ(send(255, 101, 5), nullptr);  // this table has no row 55
  EXPECT_EQ(send(255, 101, 9), nullptr);  // no picture for this type
}

TEST_F(FishLayerTest, AFishWithoutPictureOrTrackNeverEntersAndLeavesNothingBehind) {
  // Counted before the failed sends. A decoration that was added and then left behind would show
  // up as one child too many.
  size_t children = layer->getChildrenCount();
  // The new table must hold row 9, so that kind 9 fails on its picture and not on a missing row.
  // Row 1 stays with a good picture, so that the second fish fails on its track alone.
  write("toll1_fish.conf", "[1]\nLIFE_GOLD_VALUE = 1\nFRAME_PREFIX = 1\n[9]\nLIFE_GOLD_VALUE = 1\nFRAME_PREFIX = 88\n");
  reloadTables();
  EXPECT_EQ(send(9), nullptr);             // no frame "88_01.png"
  EXPECT_EQ(send(1, 555, 1), nullptr);     // no track 555, and its decoration goes too
  EXPECT_TRUE(layer->liveFish.empty());
  EXPECT_EQ(layer->getChildrenCount(), children);
}

TEST_F(FishLayerTest, AFishLeavesAtTheEndOfItsTrack) {
  Fish* g = send(1, 1, 4);  // 40 points: one second
  ASSERT_NE(g, nullptr);
  // The id is copied because the live entry behind g is gone once the fish leaves, and g must not
  // be read after that.
  int id = g->id;
  // 24 frames are 0.96 s, just short of the track's end; two more make 1.04 s, just past it.
  frames(24);
  EXPECT_EQ(layer->liveFish.count(id), 1u);
  frames(2);
  EXPECT_EQ(layer->liveFish.count(id), 0u);
  EXPECT_EQ(layer->getChildrenCount(), 0u);  // sprite and decoration gone
}

// The first death pays 10 times 5, which is 50, and takes the fish out of the live map. The second
// call with the same id finds no live fish and so pays nothing, which is what keeps two hits on
// one fish from paying twice.
TEST_F(FishLayerTest, DeathPaysOnceClearsTheLockAndPlaysItsAnimation) {
  Fish* g = send(1);
  ASSERT_NE(g, nullptr);
  // Id and sprite are saved now, since g is no longer valid after the death. The sprite outlives
  // the live entry because it stays in the layer for its death animation.
  unsigned id = static_cast<unsigned>(g->id);
  FishSprite* s = g->sprite;
  GameStatus::getInstance()->setFishId(id);
  long long gold = User::sharedUser()->getGold();
  Bullet b = bullet(5);
  layer->net_bird_dead(id, &b);
  EXPECT_EQ(User::sharedUser()->getGold(), gold + 50);
  EXPECT_EQ(GameStatus::getInstance()->getFishId(), kNoLock);
  EXPECT_EQ(layer->findLiveFish(id), nullptr);
  layer->net_bird_dead(id, &b);
  EXPECT_EQ(User::sharedUser()->getGold(), gold + 50);

  // The swim frames at twice the pace, three times: 8 frames of 0.05 s, 1.2 s in all.
  EXPECT_EQ(s->getParent(), layer);
  // 29 frames are 1.16 s, still inside the 1.2 s animation; 31 frames are 1.24 s, when the sprite
  // has been removed.
  frames(29);
  EXPECT_EQ(s->getParent(), layer);
  frames(2);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
}

// The payout is 10 times 5 times 2, which is 100. The pool of type 2 loses the full 100 and not
// just the extra 50.
TEST_F(FishLayerTest, EnergyCannonDoublesThePayoutAndTakesItFromItsPool) {
  User* user = User::sharedUser();
  user->addTaskGoldByTaskType(2, 1000);
  // Read after the 1000 has been added, so that anything already in the pool does not matter.
  float pool = user->getTaskGoldByTaskType(2);
  GameStatus::getInstance()->setGoldBeishu(2);
  Fish* g = send(1);
  long long gold = user->getGold();
  Bullet b = bullet(5);
  layer->net_bird_dead(static_cast<unsigned>(g->id), &b);
  EXPECT_EQ(user->getGold(), gold + 100);
  EXPECT_FLOAT_EQ(user->getTaskGoldByTaskType(2), pool - 100);
}

// Of the four deaths only the two of kind 2 count, which takes progress from 4 to 6. With
// missionType -1 no mission is running, and a further death of kind 2 changes nothing.
TEST_F(FishLayerTest, MissionCountsOnlyItsKind) {
  Game_Config* config = Game_Config::getGameConfig();
  config->currentMission.missionType = 0;
  config->currentMission.fishType = 2;
  // Progress is read from the user's entry under key 0, the same number as the missionType;
  // currentMission only supplies its starting values. This is a reference into the map, so it ends
  // with the erase below.
  MissionEntity& counted = User::sharedUser()->missionMap[0];
  counted = config->currentMission;
  counted.fishCount = 100;
  counted.missionProgress = 4;
  Bullet b = bullet(1);
  for (int kind : {1, 2, 2, 3}) layer->net_bird_dead(static_cast<unsigned>(send(kind)->id), &b);
  EXPECT_EQ(counted.missionProgress, 6);
  config->currentMission.missionType = -1;
  layer->net_bird_dead(static_cast<unsigned>(send(2)->id), &b);
  EXPECT_EQ(counted.missionProgress, 6);
  // The user is shared between tests, so the entry is taken out again.
  User::sharedUser()->missionMap.erase(0);
}

// Both kinds of special leave the live map at the moment of death. They differ in the sprite: type
// 2 goes at once, while type 7 stays in the layer until its animation is over, within the 8 s that
// the 200 frames give it.
TEST_F(FishLayerTest, SpecialDeathsEndTheirWay) {
  Bullet b = bullet(10);
  long long gold = User::sharedUser()->getGold();
  Fish* energy = send(255, 101, 2);
  ASSERT_NE(energy, nullptr);
  layer->net_bird_dead(static_cast<unsigned>(energy->id), &b);
  EXPECT_TRUE(layer->liveFish.empty());
  EXPECT_EQ(layer->getChildrenCount(), 0u);  // removed at once

  Fish* pearl = send(255, 101, 7);
  FishSprite* s = pearl->sprite;
  layer->net_bird_dead(static_cast<unsigned>(pearl->id), &b);
  EXPECT_TRUE(layer->liveFish.empty());
  EXPECT_EQ(s->getParent(), layer);  // its opening animation plays first
  EXPECT_EQ(User::sharedUser()->getGold(), gold);  // specials are worth 0 here
  frames(200);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(FishLayerTest, TheTideSpeedsUpTheSeaAndDropsWaitingTaskFish) {
  Fish* a = send(1);
  Fish* b = send(2);
  // A freeze works through the same speed actions, so this checks that the tide overwrites a
  // stopped fish's speed too.
  a->sprite->stopFishMoveAnimation();  // frozen fish are sped up too
  std::vector<Fish> task;
  FishTaskManager::getInstance()->generateFish(task, {}, 0);
  layer->taskQueue.push_back(task[0]);
  // Any value other than 0 would do; it makes the reset by the tide visible.
  FishTaskManager::getInstance()->clock = 77;

  // No frame runs between the post and the checks, so the layer has to react inside the call
  // itself.
  engine::NotificationCenter::getInstance()->postNotification(NOTIFICATION_FISH_COMMING);
  for (Fish* f : {a, b}) {
    EXPECT_FLOAT_EQ(speedOf(f->sprite, FishSprite::kTagMoveSpeed)->getSpeed(), 6.5f);
    EXPECT_FLOAT_EQ(speedOf(f->sprite, FishSprite::kTagSwimSpeed)->getSpeed(), 6.5f);
  }
  EXPECT_TRUE(layer->taskQueue.empty());
  EXPECT_FLOAT_EQ(FishTaskManager::getInstance()->clock, 0);
  // The tide changes the fish that are there when it comes and leaves no lasting setting: one sent
  // afterwards swims at 1.0.
  Fish* later = send(3);
  EXPECT_FLOAT_EQ(speedOf(later->sprite, FishSprite::kTagMoveSpeed)->getSpeed(), 1.0f);
  EXPECT_FLOAT_EQ(speedOf(later->sprite, FishSprite::kTagSwimSpeed)->getSpeed(), 1.0f);
}

TEST_F(FishLayerTest, DuringAFreezeSpawnerFishEnterAndTaskFishWait) {
  layer->birdFactory.lineUpDue = false;
  layer->birdFactory.cycleTime = 50;
  GameStatus::getInstance()->setIsLockScreen(true);
  offer(batchOf({1, 2}));
  std::vector<Fish> task;
  FishTaskManager::getInstance()->generateFish(task, {}, 7);
  FishIDManager::getInstance()->setFishID(&task[0]);
  layer->taskQueue.push_back(task[0]);
  // Two frames would be enough for the two spawner fish. The third shows that the task fish still
  // waits when nothing else is entering.
  frames(3);
  EXPECT_EQ(layer->liveFish.size(), 2u);
  EXPECT_EQ(layer->taskQueue.size(), 1u);
  EXPECT_FLOAT_EQ(FishTaskManager::getInstance()->clock, 0);  // the task clock stands still
  GameStatus::getInstance()->setIsLockScreen(false);
  frames(1);
  EXPECT_EQ(layer->liveFish.size(), 3u);
  EXPECT_GT(FishTaskManager::getInstance()->clock, 0);
}

// Ten frames add 0.4 s at the normal pace. In a rampage each frame counts as 0.12 s, so the next
// ten add 1.2 s and the total is 1.6 s.
TEST_F(FishLayerTest, RampageRunsTheSpawnerThreeTimesAsFast) {
  frames(10);
  EXPECT_NEAR(layer->birdFactory.getElapsedTime(), 0.4f, 1e-4);
  GameStatus::getInstance()->setIsBaozou(true);
  frames(10);
  EXPECT_NEAR(layer->birdFactory.getElapsedTime(), 1.6f, 1e-4);
}

TEST_F(FishLayerTest, SpeedUpReachesEveryLiveFish) {
  std::vector<Fish*> sea;
  for (int i = 0; i < 5; ++i) sea.push_back(send(1 + i % 3));
  layer->net_speed_up(3.0f);
  for (Fish* f : sea) {
    EXPECT_FLOAT_EQ(speedOf(f->sprite, FishSprite::kTagMoveSpeed)->getSpeed(), 3.0f);
    EXPECT_FLOAT_EQ(speedOf(f->sprite, FishSprite::kTagSwimSpeed)->getSpeed(), 3.0f);
  }
}

// With the real play scene, so that a tap finds the fish layer through the play.
class LockTouchTest : public FishTest {
 protected:
  void SetUp() override {
    FishTest::SetUp();
    engine::UserDefault::getInstance()->setBoolForKey(Game_Scene::kFirstLoginKey, false);
    play = Game_Scene::create();
    ASSERT_NE(play, nullptr);
    director->replaceScene(play);
    frames(1);
    // The conditional turns a missing fish layer into a failed check instead of a crash. It also
    // shows that the layer can find its way back to the play, which the lock touch relies on.
    ASSERT_EQ(play->fishLayer ? play->fishLayer->play() : nullptr, play);
    ASSERT_NE(play->fishLayer, nullptr);
    ASSERT_NE(play->sceneLayer, nullptr);
  }
  // The fish is frozen before it is placed, so that it stays at the given point through the taps
  // that follow. Kind 1 and track 2 must be valid, since the lookup result is used without a null
  // check.
  FishSprite* placeFish(engine::Vec2 at) {
    Fish f;
    f.kind = 1;
    f.trackId = 2;
    FishIDManager::getInstance()->setFishID(&f);
    play->fishLayer->net_send_bird(f);
    FishSprite* s = play->fishLayer->findLiveFish(static_cast<unsigned>(f.id))->sprite;
    s->stopFishMoveAnimation();
    s->setPosition(at);
    return s;
  }
  // Began and ended carry the same touch id and point, so each tap is complete before the next one
  // starts.
  void tap(engine::Vec2 at) {
    auto* d = director->getTouchDispatcher();
    d->touchBegan(1, at);
    d->touchEnded(1, at);
  }
  Game_Scene* play = nullptr;
};

// At most one fish carries the marker, and the id in GameStatus changes along with it. Moving the
// lock from a to b must hide a's marker as well as show b's; a tap on open water leaves the lock
// alone.
TEST_F(LockTouchTest, TapsMoveTheLockOnlyWhileTheSkillIsOn) {
  FishSprite* a = placeFish({200, 200});
  FishSprite* b = placeFish({600, 300});
  GameStatus* status = GameStatus::getInstance();

  tap({200, 200});
  EXPECT_FALSE(a->lockMarker->isVisible());
  EXPECT_EQ(status->getFishId(), kNoLock);

  status->setIsLockFish(true);
  tap({200, 200});
  EXPECT_TRUE(a->lockMarker->isVisible());
  EXPECT_EQ(status->getFishId(), a->getFishId());

  tap({600, 300});
  EXPECT_FALSE(a->lockMarker->isVisible());
  EXPECT_TRUE(b->lockMarker->isVisible());
  EXPECT_EQ(status->getFishId(), b->getFishId());

  tap({600, 300});  // the locked fish again keeps its marker
  EXPECT_TRUE(b->lockMarker->isVisible());
  EXPECT_EQ(status->getFishId(), b->getFishId());

  tap({400, 50});  // the sea between fish changes nothing
  EXPECT_EQ(status->getFishId(), b->getFishId());
}

TEST_F(LockTouchTest, LeavingThePlayDropsTheLayersAndTheirObservers) {
  auto* nc = engine::NotificationCenter::getInstance();
  Fish_Layer* fishLayer = play->fishLayer;
  EXPECT_TRUE(nc->hasObserver(fishLayer, NOTIFICATION_FISH_COMMING));
  EXPECT_TRUE(nc->hasObserver(play->sceneLayer, NOTIFICATION_FISH_COMMING));
  placeFish({100, 100});
  // The extra reference keeps the coin layer alive after its scene is gone, so that play() can
  // still be called on it. The play and its other layers are not touched after the switch.
  engine::RefPtr<Coin_Layer> kept(play->coinLayer);  // a layer someone still holds
  director->replaceScene(engine::Scene::create());
  frames(2);
  EXPECT_EQ(kept->play(), nullptr);  // late callbacks find no scene
  EXPECT_EQ(nc->observerCount(), 0u);
  // The task manager is a singleton and outlives the layer, so its pointer to the layer's spawner
  // has to be cleared when the layer goes.
  EXPECT_EQ(FishTaskManager::getInstance()->getBirdFactory(), nullptr);
}

}  // namespace
