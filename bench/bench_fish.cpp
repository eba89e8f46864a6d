// Figures of the living sea: one frame of fish logic (spawner, task manager, queues, 99 fish
// moving with their shadows and swimming animations) without a renderer, and the same full
// sea drawn offscreen (software) and in a window (run under xvfb-run where there is no
// display). Prints milliseconds a frame; the logic target is under 0.3 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "data/FishReader.h"
#include "data/PathMgr.h"
#include "data/Scene_Reader.h"
#include "engine/actions/Action.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/node/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlRenderer.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"
#include "fish/FishSprite.h"
#include "fish/FishTaskManager.h"
#include "fish/Fish_Layer.h"
#include "fish/Scene_Layer.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"

namespace {

// Milliseconds a frame by row name, filled by report and printed by main. The library may call a
// benchmark several times while it settles on an iteration count; each call overwrites its row, so
// the last one stands. Rows print in name order.
std::map<std::string, double> g_ms;

// The record's hooks for the whole run: no 3-second save.
UserHooks userHooks = User::defaultHooks();

// One sea for one benchmark call: build, then any number of frames, then teardown. There is no
// destructor that cleans up, so teardown must be called by hand. The director is given the address
// of the clock, so the Sea must stay in place while it runs.
struct Sea {
  engine::ManualClock clock;
  Fish_Layer* fish = nullptr;
  std::string dir;

  void build(engine::Renderer* renderer) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/seabrisk-benchfish-XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    auto* fu = engine::FileUtils::getInstance();
    fu->setSearchPaths({std::string(SEABRISK_RESOURCES_DIR) + "/"});
    fu->setWritablePath(dir);
    userHooks.periodicSave = nullptr;
    User::setHooks(&userHooks);
    engine::Director* director = engine::Director::getInstance();
    // The director and the caches are shared by the whole process, so what an earlier call left is
    // dropped before the new renderer and clock go in.
    director->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    director->setRenderer(renderer);
    director->setClock(&clock);
    director->setAnimationInterval(0.04);
    // A fixed seed starts each build from the same random sequence, which keeps runs comparable.
    engine::Random::seed(2024);

    Game_Config::getGameConfig()->sceneId = 1;
    GetFishReader()->Init(1);
    GetPathMgr()->Init();
    Scene_Reader::getInstance()->read();
    auto* frames = engine::SpriteFrameCache::getInstance();
    // Runs after the fish reader's Init, whose fishMap names the sheets to load.
    for (auto& kv : GetFishReader()->fishMap)
      if (!kv.second.plistName.empty()) frames->addSpriteFramesWithFile(kv.second.plistName);
    for (const char* sheet : {"Paotai_In_Game.plist", "FishTaskAddition.plist", "task_anim_4.plist", "amingame.plist"})
      frames->addSpriteFramesWithFile(sheet);

    engine::Scene* scene = engine::Scene::create();
    scene->addChild(Scene_Layer::create());
    fish = Fish_Layer::create();
    scene->addChild(fish);
    director->runWithScene(scene);
    director->mainLoop();
    // Past the line-up, in the drawing part of the cycle; a task due now and then.
    fish->birdFactory.lineUpDue = false;
    fish->birdFactory.cycleTime = 60;
    while (fish->liveFish.size() < Fish_Layer::kMaxLiveFish) addOne(true);
  }

  // One more fish the way the spawner makes them; spread along its track when filling up.
  void addOne(bool spread) {
    FishReader* reader = GetFishReader();
    // A draw of 0 asks for a big fish, the others for a small one. A negative kind means no big
    // fish was found, and a small one takes its place.
    int kind = engine::Random::randInt(0, 3) == 0 ? reader->GetRandomBigFish() : reader->GetRandomSmallFish();
    if (kind < 0) kind = reader->GetRandomSmallFish();
    // Tries for a track with 0 as second argument first, and with 1 only when that gives a
    // negative id.
    int track = GetPathMgr()->GetTrackIdByFishType(kind, 0);
    if (track < 0) track = GetPathMgr()->GetTrackIdByFishType(kind, 1);
    Fish f;
    f.kind = static_cast<uint8_t>(kind);
    f.trackId = static_cast<uint16_t>(track);
    // The id must be set before the fish is sent, because the lookup below finds the live fish by
    // it.
    FishIDManager::getInstance()->setFishID(&f);
    f.value = reader->GetFish(kind).lifeGoldValue;
    fish->net_send_bird(f);
    Fish* g = fish->findLiveFish(static_cast<unsigned>(f.id));
    if (spread && g && g->sprite) {
      auto* move = g->sprite->getActionByTag(FishSprite::kTagMoveSpeed);
      // A track of 400 points gives along = 10, so the move is advanced by at most 8. Stopping at
      // four fifths keeps a new fish from starting at the very end of its track.
      float along = static_cast<float>(GetPathMgr()->GetTrack(track).size()) * 0.025f;
      if (move) move->advance(engine::Random::rand01() * along * 0.8f);
    }
  }

  // Adds at most one fish a frame, so after several leave together the sea refills over the next
  // frames. That spawn is part of the measured time. The clock moves by hand before the loop runs,
  // so each frame simulates 0.04 s however long it really takes.
  void frame() {
    if (fish->liveFish.size() < Fish_Layer::kMaxLiveFish) addOne(false);
    clock.advance(0.04);
    engine::Director::getInstance()->mainLoop();
  }

  void teardown() {
    engine::Director::getInstance()->reset();
    // The task manager is a singleton that outlives this sea, so it is told to let go of the bird
    // factory, which belongs to the fish layer.
    FishTaskManager::getInstance()->setBirdFactory(nullptr);
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    std::error_code ec;
    // The error_code form reports a failed removal through ec instead of throwing.
    std::filesystem::remove_all(dir, ec);
  }
};

void report(benchmark::State& state, const std::string& name, int frames, double secs, size_t live) {
  // 500 frames in 2 s give 4 ms; no frames give 0 rather than a division by zero.
  double ms = frames ? secs * 1000.0 / frames : 0;
  state.counters["ms_per_frame"] = ms;
  state.counters["live_fish"] = static_cast<double>(live);
  g_ms[name] = ms;
}

void BM_FishLogicFrame(benchmark::State& state) {
  Sea sea;
  sea.build(nullptr);
  int frames = 0;
  size_t live = 0;
  // Started after build, so loading and filling the sea stay out of the figure.
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    sea.frame();
    live += sea.fish->liveFish.size();
    ++frames;
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // The mean is a whole-number division: 99 and 98 live fish over two frames report 98.
  report(state, "logic (null renderer)", frames, secs, frames ? live / frames : 0);
  sea.teardown();
}
BENCHMARK(BM_FishLogicFrame)->Unit(benchmark::kMicrosecond);

void BM_FishSeaDrawn(benchmark::State& state) {
  // Argument 0 draws offscreen in software, 1 opens a window.
  int which = static_cast<int>(state.range(0));
  std::string err;
  std::unique_ptr<engine::SdlRenderer> r =
      which == 0 ? engine::SdlRenderer::createSoftware(800, 480, &err)
                 : engine::SdlRenderer::createWindow("bench_fish", 800, 480, false, &err);
  if (!r) {
    // Marks this variant as skipped and leaves before report, so the closing summary has no row
    // for it while the other benchmarks still run.
    state.SkipWithError(("no renderer: " + err).c_str());
    return;
  }
  r->setDesignSize(engine::Size(800, 480));
  Sea sea;
  sea.build(r.get());
  int frames = 0;
  size_t live = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    sea.frame();
    live += sea.fish->liveFish.size();
    ++frames;
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  report(state, which == 0 ? "drawn offscreen (software)" : "drawn in a window", frames, secs,
         frames ? live / frames : 0);
  // Runs before r is destroyed at the end of the function, so the director is reset and the
  // textures are dropped while the renderer still exists.
  sea.teardown();
}
BENCHMARK(BM_FishSeaDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own flags out of argv. With a filter flag, only the benchmarks that ran
  // have rows in the summary below.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nOne frame of the full sea (99 fish with shadows, swimming, background):\n");
  for (auto& kv : g_ms) std::printf("  %-28s %8.3f ms a frame\n", kv.first.c_str(), kv.second);
  std::printf("  target for the logic: under 0.3 ms a frame\n");
  return 0;
}
