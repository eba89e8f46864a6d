// Steady play asks the heap for nothing: a seeded full sea (the spawner's fish topped up to the
// cap, a volley of bullets in flight netting, catching and paying out) is played for seconds
// after it settled, and any heap allocation inside one of those frames fails the test, with
// the frame it came in. Counted by a replaced global operator new, in this program of its own.
// No clock is read: the figure is a count, the same on any machine.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "core/GameStatus.h"
#include "core/Game_Config.h"
#include "data/BaoZouReader.h"
#include "data/FishReader.h"
#include "data/Lock_Reader.h"
#include "data/PathMgr.h"
#include "data/Scene_Reader.h"
#include "engine/actions/Action.h"
#include "engine/base/Clock.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "common/CountingRenderer.h"
#include "engine/sprite/SpriteFrame.h"
#include "fish/FishSprite.h"
#include "fish/FishTaskManager.h"
#include "fish/Fish_Layer.h"
#include "progress/User.h"
#include "shell/Game_Scene.h"
#include "shooting/Bullet_Layer.h"
#include "shell/PlayReserve.h"
#include "shooting/Role_Layer.h"

// The sanitizers' builds give objects the plain heap on purpose (engine/base/Ref.cpp), and
// bring their own operator new: the count means something only without them.
#if defined(__SANITIZE_ADDRESS__)
#define SEABRISK_HEAP_COUNTED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SEABRISK_HEAP_COUNTED 0
#endif
#endif
#ifndef SEABRISK_HEAP_COUNTED
#define SEABRISK_HEAP_COUNTED 1
#endif

#if !SEABRISK_HEAP_COUNTED
#define COUNTED_HEAP_COUNTERS_ONLY
#endif
#include "common/CountedHeap.h"

namespace {

constexpr size_t kBullets = 150;  // always in flight: the full-sea bench's crowd

class SteadyPlayHeap : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* fu = engine::FileUtils::getInstance();
    fu->setResourceRoot(std::filesystem::path(SEABRISK_RESOURCES_DIR).parent_path().string());
    fu->setSearchPaths({"Resources"});
    char tmpl[] = "/tmp/seabrisk-heap-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fu->setWritablePath(dir_ + "/");
    hooks_ = User::defaultHooks();
    hooks_.periodicSave = nullptr;  // the writer thread's buffers are not the frame's
    User::setHooks(&hooks_);
    engine::Random::seed(2027);
    director_ = engine::Director::getInstance();
    director_->setClock(&clock_);
    director_->setRenderer(&renderer_);
    director_->setAnimationInterval(0.04);

    // What the play loading reads and adds for scene 1.
    Game_Config::getGameConfig()->sceneId = 1;
    Lock_Reader::getInstance()->read();
    Scene_Reader::getInstance()->read();
    BaoZouReader::getInstance()->read();
    GetPathMgr()->Init();
    GetFishReader()->Init(1);
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const char* s : {"BombAnimation.plist", "Paotai_In_Game.plist", "FishTaskAddition.plist", "ButtonInGame.plist",
                          "insideMenu.plist", "task_anim_4.plist", "Gold.plist", "levelup.plist", "Bullet.plist",
                          "amingame.plist", "net.plist"})
      frames->addSpriteFramesWithFile(s);
    for (auto& kv : GetFishReader()->fishMap)
      if (!kv.second.plistName.empty()) frames->addSpriteFramesWithFile(kv.second.plistName);
    User::sharedUser()->setMinCannonLevel(1);
    // At the top level: a volley of 150 a frame would climb a level every few seconds, and a
    // level-up is an event with its show (its label's new text is drawn afresh), not steady play.
    User::sharedUser()->setLevel(static_cast<int>(BaoZouReader::getInstance()->upGrades.size()));

    scene_ = Game_Scene::create();
    ASSERT_NE(scene_, nullptr);
    reservePlay(*scene_, PlayCrowd{Fish_Layer::kMaxLiveFish, kBullets, 0.04f});  // more in flight than the rules' crowd
    director_->runWithScene(scene_);
    director_->runFrames(clock_, 2);
    // Past the line-up, in the part of the cycle where the spawner draws.
    scene_->fishLayer->birdFactory.lineUpDue = false;
    scene_->fishLayer->birdFactory.cycleTime = 60;
  }

  void TearDown() override {
    director_->reset();
    FishTaskManager::getInstance()->setBirdFactory(nullptr);
    User::setHooks(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Fish the way the spawner makes them, a little way along their tracks, up to the cap.
  void topUpFish() {
    Fish_Layer* sea = scene_->fishLayer;
    FishReader* reader = GetFishReader();
    for (int guard = 0; sea->liveFish.size() < Fish_Layer::kMaxLiveFish && guard < 400; ++guard) {
      int kind = engine::Random::randInt(0, 3) == 0 ? reader->GetRandomBigFish() : reader->GetRandomSmallFish();
      if (kind < 0) kind = reader->GetRandomSmallFish();
      int track = GetPathMgr()->GetTrackIdByFishType(kind, 0);
      if (track < 0) track = GetPathMgr()->GetTrackIdByFishType(kind, 1);
      if (kind < 0 || track < 0) continue;
      Fish f;
      f.kind = static_cast<uint8_t>(kind);
      f.trackId = static_cast<uint16_t>(track);
      FishIDManager::getInstance()->setFishID(&f);
      if (sea->findLiveFish(static_cast<unsigned>(f.id))) continue;
      f.value = reader->GetFish(kind).lifeGoldValue > 0 ? reader->GetFish(kind).lifeGoldValue : 2;
      sea->net_send_bird(f);
      if (Fish* g = sea->findLiveFish(static_cast<unsigned>(f.id)))
        if (auto* move = g->sprite ? g->sprite->getActionByTag(FishSprite::kTagMoveSpeed) : nullptr)
          move->advance((0.1f + engine::Random::rand01() * 0.6f) * 0.025f *
                        static_cast<float>(GetPathMgr()->FindTrack(f.trackId)->size()));
    }
  }
  // A volley in flight: fired from the cannon at angles across the sea.
  void topUpBullets(size_t inFlight) {
    Bullet_Layer* bullets = scene_->bulletLayer;
    while (bullets->bullets.size() < inFlight)
      bullets->local_fire(scene_->roleLayer->get_bow_world_position(),
                          -80.0f + static_cast<float>(engine::Random::next() % 160), 1, 0, 0);
  }
  void frame() {
    clock_.advance(0.04);
    director_->mainLoop();
  }

  UserHooks hooks_;
  engine::ManualClock clock_;
  engine::CountingRenderer renderer_;
  engine::Director* director_ = nullptr;
  Game_Scene* scene_ = nullptr;
  std::string dir_;
};

TEST_F(SteadyPlayHeap, AFullSeaPlaysTwentySecondsWithoutAHeapAllocation) {
  if (!SEABRISK_HEAP_COUNTED) GTEST_SKIP() << "a sanitizer build: objects take the plain heap by design";
  // Six seconds to fill the sea and let nets, coins and effects reach their numbers.
  for (int i = 0; i < 150; ++i) {
    topUpFish();
    topUpBullets(kBullets);
    frame();
  }
  uint64_t nets = 0, catches = 0, allocations = 0;
  std::vector<int> framesThatAllocated;
  for (int i = 0; i < 500; ++i) {
    topUpFish();
    topUpBullets(kBullets);
    const long long goldBefore = User::sharedUser()->getGold();
    const uint64_t before = countedheap::allocations.load();
    countedheap::counting = true;
    frame();
    countedheap::counting = false;
    const uint64_t made = countedheap::allocations.load() - before;
    allocations += made;
    if (made) framesThatAllocated.push_back(i);
    nets += kBullets - scene_->bulletLayer->bullets.size();
    if (User::sharedUser()->getGold() > goldBefore) ++catches;
  }
  // The sea really was busy: nets opened and fish were paid for all through.
  EXPECT_GT(nets, 500u * 10);
  EXPECT_GT(catches, 100u);
  EXPECT_EQ(allocations, 0u) << framesThatAllocated.size() << " of 500 steady frames allocated, the first "
                             << (framesThatAllocated.empty() ? -1 : framesThatAllocated.front())
                             << " (build/bench/bench_full_sea with SEABRISK_ALLOC_TRACE=1 --steady shows where)";
}

}  // namespace
