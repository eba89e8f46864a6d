// Figures for reading the game's tables: the sectioned format on its own, and the readers
// over the real files that the loading screens read.
#include <benchmark/benchmark.h>

#include <string>

#include "data/CfgReader.h"
#include "data/FishReader.h"
#include "data/PathMgr.h"
#include "data/Scene_Reader.h"
#include "engine/platform/FileUtils.h"

namespace {

// A table of n sections of ten pairs each, written the way the game's files are.
std::string makeTable(int sections) {
  std::string t = "\xEF\xBB\xBF# generated\r\n";
  for (int s = 1; s <= sections; ++s) {
    t += "[" + std::to_string(s) + "]\r\n";
    for (int k = 0; k < 10; ++k) t += "KEY_" + std::to_string(k) + " = " + std::to_string(s * k) + ", 7, 9\r\n";
  }
  return t;
}

void BM_CfgParse(benchmark::State& state) {
  std::string text = makeTable(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CfgReader r;
    r.Parse(text);
    benchmark::DoNotOptimize(r.sections.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CfgParse)->Arg(20)->Arg(1000);

void useRealResources() {
  engine::FileUtils::getInstance()->setSearchPaths({std::string(SEABRISK_RESOURCES_DIR) + "/"});
}

void BM_SceneAndFishTables(benchmark::State& state) {
  useRealResources();
  for (auto _ : state) {
    Scene_Reader::getInstance()->read();
    GetFishReader()->Init(1);
    benchmark::DoNotOptimize(GetFishReader()->smallPool.size());
  }
}
BENCHMARK(BM_SceneAndFishTables)->Unit(benchmark::kMicrosecond);

void BM_PathMgrInit(benchmark::State& state) {
  useRealResources();
  PathMgr m;
  for (auto _ : state) {
    m.Init();
    benchmark::DoNotOptimize(m.tracks.size());
  }
  state.counters["tracks"] = static_cast<double>(m.tracks.size());
  state.counters["groups"] = static_cast<double>(m.groups.size());
}
BENCHMARK(BM_PathMgrInit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
