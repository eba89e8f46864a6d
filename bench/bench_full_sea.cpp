// The full-sea frame: the play scene with every game layer, 99 live fish swimming their real
// tracks, 150 bullets in flight with their rebounds, the nets they open, the catches with their
// coins, numbers and particles, drawn to the null renderer. One director frame is timed; the
// sea and the bullets are topped up between frames (spawning and firing, outside the timing),
// so every frame sees the same crowd. Beside the wall time it prints the frame thread's CPU
// time (when the two differ, other programs took the core), the heap allocations made inside
// the frame (a replaced global operator new counts them; the goal is none) and those of the
// top-ups.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>
#include <time.h>

#include "data/BaoZouReader.h"
#include "data/FishReader.h"
#include "data/Lock_Reader.h"
#include "data/PathMgr.h"
#include "data/Scene_Reader.h"
#include "engine/actions/Action.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/node/Node.h"
#include "engine/platform/FileUtils.h"
#include "common/CountingRenderer.h"
#include "engine/sprite/SpriteFrame.h"
#include "fish/FishSprite.h"
#include "fish/FishTaskManager.h"
#include "fish/Fish_Layer.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"
#include "shell/Game_Scene.h"
#include "shooting/Bullet_Layer.h"
#include "shooting/Coin_Layer.h"
#include "shooting/Net_Layer.h"
#include "shell/PlayReserve.h"
#include "shooting/Role_Layer.h"

// --- every heap allocation of the process, counted while countedheap::counting is on ---
#include "common/CountedHeap.h"

namespace {
// SEABRISK_ALLOC_TRACE=N: the call stacks of the timed frames' allocations from the Nth on (the
// first is 1), printed at the end as addresses in the program (addr2line -f -C -e
// bench_full_sea turns them into lines).
bool g_inFrame = false;  // only the timed frame's allocations are traced
int g_traceSkip = 0;
constexpr int kTraces = 512, kDepth = 16;
void* g_trace[kTraces][kDepth];
int g_traceDepth[kTraces];
std::atomic<int> g_traced{0};

void traceAllocation() {
  if (!g_inFrame) return;
  int i = g_traced.fetch_add(1) - g_traceSkip;
  if (i >= 0 && i < kTraces) g_traceDepth[i] = backtrace(g_trace[i], kDepth);
}
}  // namespace

namespace {

struct Counting {
  uint64_t start;
  explicit Counting(bool frame = false) : start(countedheap::allocations.load()) {
    g_inFrame = frame;
    countedheap::counting = true;
  }
  uint64_t stop() {
    countedheap::counting = false;
    g_inFrame = false;
    return countedheap::allocations.load() - start;
  }
};

// The crowd: the play's own cap and a full volley unless a growth row asks for another.
size_t g_fishTarget = Fish_Layer::kMaxLiveFish;
size_t g_bulletTarget = 150;

// The record's hooks for the whole run: no 3-second save.
UserHooks userHooks = User::defaultHooks();

struct FullSea {
  engine::ManualClock clock;
  engine::CountingRenderer renderer;
  Game_Scene* scene = nullptr;
  std::string dir;

  FullSea() {
    auto* fu = engine::FileUtils::getInstance();
    fu->setResourceRoot(std::filesystem::path(SEABRISK_RESOURCES_DIR).parent_path().string());
    fu->setSearchPaths({"Resources"});
    char tmpl[] = "/tmp/bench-full-sea-XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    fu->setWritablePath(dir + "/");
    userHooks.periodicSave = nullptr;
    User::setHooks(&userHooks);  // the save's own figures are bench_save's
    engine::Random::seed(2024);
    auto* d = engine::Director::getInstance();
    d->setClock(&clock);
    d->setRenderer(&renderer);
    d->setAnimationInterval(0.04);

    // What the play loading reads for scene 1.
    Game_Config::getGameConfig()->sceneId = 1;
    Lock_Reader::getInstance()->read();
    Scene_Reader::getInstance()->read();
    BaoZouReader::getInstance()->read();
    GetPathMgr()->Init();
    GetFishReader()->Init(1);
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (const char* s : {"BombAnimation.plist", "Paotai_In_Game.plist", "FishTaskAddition.plist",
                          "ButtonInGame.plist", "insideMenu.plist", "task_anim_4.plist", "Gold.plist",
                          "levelup.plist", "Bullet.plist", "amingame.plist", "net.plist"})
      frames->addSpriteFramesWithFile(s);
    for (auto& kv : GetFishReader()->fishMap)
      if (!kv.second.plistName.empty()) frames->addSpriteFramesWithFile(kv.second.plistName);
    User::sharedUser()->setMinCannonLevel(1);

    scene = Game_Scene::create();
    // This crowd is bigger than the rules' (150 bullets always in flight): grown before play too.
    reservePlay(*scene, PlayCrowd{std::max<size_t>(g_fishTarget, Fish_Layer::kMaxLiveFish), std::max<size_t>(g_bulletTarget, 150), 0.04f});
    d->runWithScene(scene);
    d->runFrames(clock, 2);
    // Past the line-up, in the drawing part of the cycle, far from the tide.
    Fish_Layer* fish = scene->fishLayer;
    fish->birdFactory.lineUpDue = false;
    fish->birdFactory.cycleTime = 60;
    topUpFish(true);
    topUpBullets();
    // Let nets, coins and particles reach their steady numbers before anything is measured.
    for (int i = 0; i < 150; ++i) {
      topUpFish(false);
      topUpBullets();
      frame();
    }
  }

  ~FullSea() {
    engine::Director::getInstance()->reset();
    FishTaskManager::getInstance()->setBirdFactory(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // A new fish the way the spawner makes them; spread along its track when filling the sea.
  void addOne(bool spread) {
    FishReader* reader = GetFishReader();
    int kind = engine::Random::randInt(0, 3) == 0 ? reader->GetRandomBigFish() : reader->GetRandomSmallFish();
    if (kind < 0) kind = reader->GetRandomSmallFish();
    int track = GetPathMgr()->GetTrackIdByFishType(kind, 0);
    if (track < 0) track = GetPathMgr()->GetTrackIdByFishType(kind, 1);
    Fish f;
    f.kind = static_cast<uint8_t>(kind);
    f.trackId = static_cast<uint16_t>(track);
    FishIDManager::getInstance()->setFishID(&f);
    f.value = reader->GetFish(kind).lifeGoldValue;
    if (f.value <= 0) f.value = 2;
    Fish_Layer* fish = scene->fishLayer;
    // Ids run round 0 to 2048: in a crowd the next one may still swim, and that fish must
    // not be moved along as if it were the new one (it would be pushed off its track).
    if (fish->findLiveFish(static_cast<unsigned>(f.id))) return;
    fish->net_send_bird(f);
    Fish* g = fish->findLiveFish(static_cast<unsigned>(f.id));
    if (g && g->sprite) {
      auto* move = g->sprite->getActionByTag(FishSprite::kTagMoveSpeed);
      float along = static_cast<float>(GetPathMgr()->GetTrack(track).size()) * 0.025f;
      // Fill-ups start anywhere; replacements start a little way in, on screen.
      float at = spread ? engine::Random::rand01() * 0.8f : 0.1f + engine::Random::rand01() * 0.6f;
      if (move) move->advance(at * along);
    }
  }

  void topUpFish(bool spread) {
    const int guardMax = static_cast<int>(g_fishTarget) * 2 + 2;
    for (int guard = 0; scene->fishLayer->liveFish.size() < g_fishTarget && guard < guardMax; ++guard)
      addOne(spread);
  }

  void topUpBullets() {
    Bullet_Layer* bl = scene->bulletLayer;
    Role_Layer* rl = scene->roleLayer;
    while (bl->bullets.size() < g_bulletTarget) {
      float a = -80.0f + static_cast<float>(engine::Random::next() % 160);
      bl->local_fire(rl->get_bow_world_position(), a, 1, 0, 0);
    }
  }

  void frame() {
    clock.advance(0.04);
    engine::Director::getInstance()->mainLoop();
  }
};

// The timed frame, apart from the settling and the top-ups, so that an instruction count can
// take it alone: valgrind --tool=callgrind --toggle-collect='*measuredFrame*'.
__attribute__((noinline)) void measuredFrame(FullSea& s) { s.frame(); }

FullSea& sea() {
  static FullSea s;
  return s;
}

struct Totals {
  uint64_t frames = 0, frameAllocs = 0, topUpAllocs = 0, nets = 0, fish = 0;
  std::vector<double> ms, cpuMs;  // wall and this thread's CPU time of each frame
};

// The thread's own CPU time: on a shared machine the wall time also counts other programs.
double threadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
Totals g_totals;

void BM_FullSeaFrame(benchmark::State& state) {
  FullSea& s = sea();
  for (auto _ : state) {
    Counting topUp;
    s.topUpFish(false);
    s.topUpBullets();
    g_totals.topUpAllocs += topUp.stop();
    g_totals.fish += s.scene->fishLayer->liveFish.size();

    Counting inFrame(true);
    double c0 = threadSeconds();
    auto t0 = std::chrono::steady_clock::now();
    measuredFrame(s);
    auto t1 = std::chrono::steady_clock::now();
    double c1 = threadSeconds();
    g_totals.frameAllocs += inFrame.stop();

    double secs = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(secs);
    g_totals.ms.push_back(secs * 1e3);
    g_totals.cpuMs.push_back((c1 - c0) * 1e3);
    g_totals.nets += g_bulletTarget - s.scene->bulletLayer->bullets.size();
    ++g_totals.frames;
  }
  double n = static_cast<double>(std::max<uint64_t>(g_totals.frames, 1));
  state.counters["allocs/frame"] = static_cast<double>(g_totals.frameAllocs) / n;
  state.counters["nets/frame"] = static_cast<double>(g_totals.nets) / n;
  state.counters["fish"] = static_cast<double>(g_totals.fish) / n;
}
BENCHMARK(BM_FullSeaFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

double medianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One row of the growth table, in a process of its own (a sea only grows in one): the crowd
// is filled and settled, then `frames` frames are timed.
int growthRow(size_t fish, size_t bullets, int frames) {
  g_fishTarget = fish;
  g_bulletTarget = bullets;
  FullSea& s = sea();
  std::vector<double> cpu;
  uint64_t allocs = 0, live = 0, nets = 0;
  for (int i = 0; i < frames; ++i) {
    s.topUpFish(false);
    s.topUpBullets();
    live += s.scene->fishLayer->liveFish.size();
    Counting inFrame(true);
    double c0 = threadSeconds();
    measuredFrame(s);
    double c1 = threadSeconds();
    allocs += inFrame.stop();
    cpu.push_back((c1 - c0) * 1e3);
    nets += bullets - s.scene->bulletLayer->bullets.size();
  }
  double n = frames;
  double med = medianOf(cpu);
  double perFish = live ? med * 1e3 / (live / n) : 0;
  std::printf("%7.0f fish %5zu bullets %6.1f nets/frame: median %.3f ms CPU, %.2f us a fish, %.3f allocs/frame\n",
              live / n, bullets, nets / n, med, perFish, allocs / n);
  if (std::getenv("SEABRISK_SEA_COUNTS"))
    std::printf("  children: fish layer %zu, net particles %zu, coin particles %zu, coins %zu\n",
                s.scene->fishLayer->getChildrenCount(), s.scene->netLayer->particles->effectCount(),
                s.scene->coinLayer->particles->effectCount(), s.scene->coinLayer->getChildrenCount());
  std::fflush(stdout);
  return 0;
}

// Steady play: after the first second, `frames` frames of the full sea with their heap
// allocations counted (the goal is none); the frame time is the timed benchmark's business.
int steadyRun(int frames) {
  FullSea& s = sea();
  // At the top level: 150 bullets a frame climb a level every few seconds, and a level-up is
  // an event with its show (its label drawn afresh), not steady play.
  User::sharedUser()->setLevel(static_cast<int>(BaoZouReader::getInstance()->upGrades.size()));
  const long long nodesBefore = engine::Node::liveCount();
  uint64_t allocs = 0, worst = 0;
  int worstFrame = -1;
  size_t mostStars = 0, mostFlights = 0;
  for (int i = 0; i < frames; ++i) {
    s.topUpFish(false);
    s.topUpBullets();
    Counting inFrame(true);
    measuredFrame(s);
    uint64_t n = inFrame.stop();
    allocs += n;
    mostStars = std::max(mostStars, s.scene->netLayer->particles->effectCount());
    mostFlights = std::max(mostFlights, s.scene->coinLayer->particles->effectCount());
    if (n > worst) {
      worst = n;
      worstFrame = i;
    }
  }
  std::printf("Steady play (%zu fish, %zu bullets), %d frames after the first second: %llu heap allocations in the "
              "frames (goal 0)",
              g_fishTarget, g_bulletTarget, frames, static_cast<unsigned long long>(allocs));
  if (allocs) std::printf("; most in one frame %llu (frame %d)", static_cast<unsigned long long>(worst), worstFrame);
  std::printf("\n  most effects at once: %zu net stars, %zu gold flights; live nodes %lld before, %lld after\n",
              mostStars, mostFlights, nodesBefore, engine::Node::liveCount());
  std::fflush(stdout);
  return allocs ? 1 : 0;
}

// The growth table: each row is this program again with --row, so every sea starts fresh.
int growthTable(const char* self, int frames) {
  std::printf("Growth of the full-sea frame (CPU time of the frame thread, %d frames a row):\n", frames);
  std::fflush(stdout);
  const std::pair<int, int> rows[] = {{25, 150},  {100, 150}, {400, 150}, {1000, 150}, {2000, 150},
                                      {99, 0},    {99, 150},  {99, 300},  {99, 600},   {99, 1200}};
  int rc = 0;
  for (auto [fish, bullets] : rows) {
    std::string cmd = std::string("'") + self + "' --row " + std::to_string(fish) + " " + std::to_string(bullets) +
                      " " + std::to_string(frames) + " 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) rc = 1;
  }
  return rc;
}

}  // namespace

void printTraces() {
  Dl_info self{};
  dladdr(reinterpret_cast<void*>(&printTraces), &self);
  const auto base = reinterpret_cast<uintptr_t>(self.dli_fbase);
  int n = std::max(0, std::min(g_traced.load() - g_traceSkip, kTraces));
  for (int i = 0; i < n; ++i) {
    std::printf("allocation %d:", i);
    for (int k = 1; k < g_traceDepth[i]; ++k)
      std::printf(" %#lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(g_trace[i][k]) - base));
    std::printf("\n");
  }
}

int main(int argc, char** argv) {
  if (const char* from = std::getenv("SEABRISK_ALLOC_TRACE")) {
    g_traceSkip = std::max(0, std::atoi(from) - 1);
    void* warm[4];
    backtrace(warm, 4);  // its first call loads what it needs
    countedheap::onCounted = traceAllocation;
    std::atexit(printTraces);
  }
  // --growth [frames]: the growth table; --row fish bullets frames: one of its rows;
  // --steady [frames]: the allocations of steady play (100,000 frames unless told).
  if (argc >= 2 && std::string(argv[1]) == "--growth")
    return growthTable(std::filesystem::read_symlink("/proc/self/exe").c_str(), argc >= 3 ? std::max(10, std::atoi(argv[2])) : 400);
  if (argc >= 2 && std::string(argv[1]) == "--steady")
    return steadyRun(argc >= 3 ? std::max(1, std::atoi(argv[2])) : 100000);
  if (argc >= 5 && std::string(argv[1]) == "--row")
    return growthRow(static_cast<size_t>(std::max(0, std::atoi(argv[2]))),
                     static_cast<size_t>(std::max(0, std::atoi(argv[3]))), std::max(1, std::atoi(argv[4])));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Totals& t = g_totals;
  if (!t.frames) return 0;
  std::vector<double> ms = t.ms, cpu = t.cpuMs;
  std::sort(ms.begin(), ms.end());
  std::sort(cpu.begin(), cpu.end());
  double n = static_cast<double>(t.frames);
  std::printf("\nThe full-sea frame (%.1f fish, 150 bullets, %.1f nets a frame), %llu frames:\n", t.fish / n,
              t.nets / n, static_cast<unsigned long long>(t.frames));
  std::printf("  min %.3f ms  p10 %.3f ms  median %.3f ms  p90 %.3f ms  (goal: under 0.25 ms)\n", ms.front(),
              ms[ms.size() / 10], ms[ms.size() / 2], ms[ms.size() * 9 / 10]);
  std::printf("  the frame thread's CPU time: min %.3f ms  median %.3f ms  p90 %.3f ms\n", cpu.front(),
              cpu[cpu.size() / 2], cpu[cpu.size() * 9 / 10]);
  // The count itself too: a few a thousand frames would round to nothing in the rate.
  std::printf("  heap allocations in the frame: %.3f a frame, %llu in all (goal 0); in the top-ups (spawning, "
              "firing): %.1f\n",
              t.frameAllocs / n, static_cast<unsigned long long>(t.frameAllocs), t.topUpAllocs / n);
  return 0;
}
