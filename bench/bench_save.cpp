// Cost of one save and one load of the player record. The 3-second save only copies the
// record's values on the frame thread (BM_SaveFrameShare, target under 0.2 ms); the writer
// thread seals, serialises (BM_SealAndSerialiseRecord) and writes them (BM_SaveRecord is the
// whole save done at once, as unlocks do).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"
#include "progress/EncryptBuf.h"
#include "progress/SaveWriter.h"
#include "progress/User.h"

namespace {

struct TempData {
  TempData() {
    char tmpl[] = "/tmp/seabrisk-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    engine::FileUtils::getInstance()->setWritablePath(dir);
    User::setHooks(&hooks);
    hooks.deviceId = [] { return std::string("bench-device-0123456789"); };
    hooks.ladderRungs = [] {
      std::vector<int> r;
      for (int i = 0; i < 36; ++i) r.push_back(i);
      return r;
    };
  }
  ~TempData() {
    User::setHooks(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::string dir;
  UserHooks hooks = User::defaultHooks();
};

// A record with a full day of play: three missions, thirty scenes, the whole ladder.
void fill(User& u) {
  u.addGold(123456, false);
  u.addExp(98765);
  for (int t = 0; t < 3; ++t) {
    MissionEntity m;
    m.missionType = t;
    m.stageId = t * 2;
    m.fishCount = 40;
    m.rewardGold = 800;
    u.missionMap[t] = m;
  }
  u.missionDate = "12_22";
}

void BM_SaveRecord(benchmark::State& state) {
  TempData tmp;
  User u;
  fill(u);
  for (auto _ : state) u.saveFileToDisk();
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMicrosecond);

// The writer's work before the disk: sealing every value and writing the XML text (the atomic
// write's flush to disk comes on top and depends on the disk).
void BM_SealAndSerialiseRecord(benchmark::State& state) {
  TempData tmp;
  User u;
  fill(u);
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::writePlistToString(engine::Value(u.buildSaveDictionary())));
}
BENCHMARK(BM_SealAndSerialiseRecord)->Unit(benchmark::kMicrosecond);

// What the frame pays for a 3-second save: copy the values, hand them to the writer. The
// writer is let finish between saves, outside the timing, as it does between save points
// (it has a second of real time; at 25 frames a second no frame waits for it).
void BM_SaveFrameShare(benchmark::State& state) {
  TempData tmp;
  User u;
  fill(u);
  std::vector<double> wall, cpu;
  auto threadCpu = [] {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
  };
  for (auto _ : state) {
    double c0 = threadCpu();
    auto t0 = std::chrono::steady_clock::now();
    u.saveInBackground();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu.push_back(threadCpu() - c0);
    wall.push_back(secs);
    state.SetIterationTime(secs);
    SaveWriter::instance().flush();
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  if (!wall.empty()) {
    state.counters["min_us"] = wall.front() * 1e6;
    state.counters["median_us"] = wall[wall.size() / 2] * 1e6;
    state.counters["thread_cpu_median_us"] = cpu[cpu.size() / 2] * 1e6;
  }
}
BENCHMARK(BM_SaveFrameShare)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoadRecord(benchmark::State& state) {
  TempData tmp;
  {
    User u;
    fill(u);
    u.saveFileToDisk();
  }
  for (auto _ : state) {
    User u;
    benchmark::DoNotOptimize(u.loadFileFromDisk());
  }
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond);

void BM_SealEightBytes(benchmark::State& state) {
  long long v = 42;
  for (auto _ : state) benchmark::DoNotOptimize(EncryptBuf::EncryptNumber(v));
}
BENCHMARK(BM_SealEightBytes);

}  // namespace

BENCHMARK_MAIN();
