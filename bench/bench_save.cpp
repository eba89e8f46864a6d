// Cost of one save and one load of the player record (the save runs on the frame thread every
// 3 seconds, so it should stay well under a frame).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"
#include "progress/EncryptBuf.h"
#include "progress/User.h"

namespace {

struct TempData {
  TempData() {
    char tmpl[] = "/tmp/seabrisk-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    engine::FileUtils::getInstance()->setWritablePath(dir);
    User::hooks().deviceId = [] { return std::string("bench-device-0123456789"); };
    User::hooks().ladderRungs = [] {
      std::vector<int> r;
      for (int i = 0; i < 36; ++i) r.push_back(i);
      return r;
    };
  }
  ~TempData() { std::filesystem::remove_all(dir); }
  std::string dir;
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

// The frame thread's own share of a save: sealing every value and writing the XML text, without
// the file system (the atomic write's flush to disk comes on top and depends on the disk).
void BM_SealAndSerialiseRecord(benchmark::State& state) {
  TempData tmp;
  User u;
  fill(u);
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::writePlistToString(engine::Value(u.buildSaveDictionary())));
}
BENCHMARK(BM_SealAndSerialiseRecord)->Unit(benchmark::kMicrosecond);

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
