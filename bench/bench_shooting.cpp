// One frame of play with 99 fish and 150 bullets in flight, on the null renderer: the bullet
// layer's rebounds and circle-against-box tests, the nets that open, the actions that move
// everything. The sea and the bullets are topped up between frames (outside the timing).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "data/BaoZouReader.h"
#include "data/Lock_Reader.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/NullRenderer.h"
#include "engine/sprite/SpriteFrame.h"
#include "fish/FishSprite.h"
#include "fish/Fish_Layer.h"
#include "progress/User.h"
#include "core/Game_Config.h"
#include "shell/Game_Scene.h"
#include "shooting/BowSprite.h"
#include "shooting/Bullet_Layer.h"
#include "shooting/BulletController.h"
#include "shooting/Role_Layer.h"

namespace {

// The record's hooks for the whole run: no 3-second save.
UserHooks userHooks = User::defaultHooks();

// Everything the frame benchmark runs on. The Director is handed the addresses of clock and
// renderer, so a World must live as long as frames are run; world() keeps it in a static.
struct World {
  engine::ManualClock clock;
  engine::NullRenderer renderer;
  Game_Scene* scene = nullptr;
  int nextFishId = 100000;

  World() {
    auto* fu = engine::FileUtils::getInstance();
    // The root is the parent of the resources directory because "Resources" comes back as the
    // search path: /a/Resources gives /a. With a trailing slash in the macro, parent_path() would
    // strip just that slash.
    fu->setResourceRoot(std::filesystem::path(SEABRISK_RESOURCES_DIR).parent_path().string());
    fu->setSearchPaths({"Resources"});
    // mkdtemp writes the final name over the X's, so the template has to be a writable array.
    char tmpl[] = "/tmp/bench-shooting-XXXXXX";
    fu->setWritablePath(std::string(mkdtemp(tmpl)) + "/");
    userHooks.periodicSave = nullptr;
    User::setHooks(&userHooks);
    engine::Random::seed(5);
    auto* d = engine::Director::getInstance();
    d->setClock(&clock);
    engine::Clock::setCurrent(&clock);
    d->setRenderer(&renderer);
    Lock_Reader::getInstance()->read();
    BaoZouReader::getInstance()->read();
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const char* s : {"Bullet.plist", "net.plist", "Gold.plist", "Paotai_In_Game.plist", "fish_1.plist"})
      cache->addSpriteFramesWithFile(s);
    Game_Config::getGameConfig()->sceneId = 1;
    // The shared record is asked for after the writable path and the hooks are set, so that it
    // works with those.
    User::sharedUser()->setMinCannonLevel(1);
    scene = Game_Scene::create();
    d->runWithScene(scene);
    d->runFrames(clock, 2);
    scene->fishLayer->unscheduleUpdate();  // a steady sea: no spawner, no tide
  }

  void topUpFish() {
    Fish_Layer* fl = scene->fishLayer;
    // Fills the gap instead of starting over: fish still alive stay, and each pass adds one under
    // a new id, so the loop ends. If a sprite cannot be made, the top-up stops early and the
    // "fish" counter shows it.
    while (fl->liveFish.size() < 99) {
      FishSprite* s = FishSprite::create("1_01.png");
      if (!s) return;
      auto* g = new Fish();
      g->id = nextFishId++;
      g->value = 2 + static_cast<int>(engine::Random::next() % 40);
      g->kind = 0;
      g->artNumber = 1;
      g->sprite = s;
      s->setPosition(40 + engine::Random::next() % 720, 120 + engine::Random::next() % 340);
      s->setRotation(static_cast<float>(engine::Random::next() % 360));
      fl->addChild(s);
      fl->liveFish[static_cast<unsigned>(g->id)] = g;
    }
  }

  void topUpBullets() {
    Bullet_Layer* bl = scene->bulletLayer;
    Role_Layer* rl = scene->roleLayer;
    // Relies on local_fire adding to bullets; the angles run from -80 to 79 in whole steps.
    while (bl->bullets.size() < 150) {
      float a = -80.0f + static_cast<float>(engine::Random::next() % 160);
      bl->local_fire(rl->get_bow_world_position(), a, 1, 0, 0);
    }
  }
};

World& world() {
  // Built on the first call, before the timed loop. The library may call the benchmark function
  // several times, and those calls share this scene.
  static World w;
  return w;
}

void BM_FrameWith99FishAnd150Bullets(benchmark::State& state) {
  World& w = world();
  size_t bulletsAtStart = 0, fishAtStart = 0, nets = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.topUpFish();
    w.topUpBullets();
    bulletsAtStart += w.scene->bulletLayer->bullets.size();
    fishAtStart += w.scene->fishLayer->liveFish.size();
    state.ResumeTiming();
    engine::Director::getInstance()->runFrames(w.clock, 1);
    // The fall in bullets over the frame, counted from the 150 that topUpBullets left: 147
    // afterwards adds 3.
    nets += 150 - w.scene->bulletLayer->bullets.size();
  }
  state.counters["nets"] = static_cast<double>(nets) / state.iterations();
  state.counters["bullets"] = static_cast<double>(bulletsAtStart) / state.iterations();
  state.counters["fish"] = static_cast<double>(fishAtStart) / state.iterations();
}
BENCHMARK(BM_FrameWith99FishAnd150Bullets)->Unit(benchmark::kMicrosecond);

void BM_CollisionTestsOnly(benchmark::State& state) {
  // 150 x 99 circle-against-box tests as the bullet layer runs them: boxes turned once.
  float acc = 0;
  for (auto _ : state) {
    int hits = 0;
    BulletController::Box boxes[99];
    // Turning the boxes is timed too: 99 turns serve 14,850 tests.
    for (int f = 0; f < 99; ++f) boxes[f] = BulletController::Box::of(f * 8.0f, f * 4.0f, 60, 30, f * 0.1f);
    for (int b = 0; b < 150; ++b)
      for (const auto& box : boxes) hits += box.touches(b * 5.0f, b * 3.0f, 12);
    acc += hits;
    // Keeps the compiler from dropping the tests, whose results nothing else uses.
    benchmark::DoNotOptimize(acc);
  }
}
BENCHMARK(BM_CollisionTestsOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
