// The cost of a frame of 100 TrueType labels of which one changes its text each frame
// (a counter ticking among static captions), through the director's whole frame: the new
// text is rasterised and uploaded, and all 100 are drawn. For scale, the same frame with
// no change and with all 100 changing. Runs on the null renderer (text and scene cost
// only), on the software renderer (with drawing) and with no renderer (undrawn play).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextRasterizer.h"

using namespace engine;

namespace {

struct LabelScene {
  explicit LabelScene(Renderer* r) {
    Clock::setCurrent(&clock);
    Director* d = Director::getInstance();
    d->reset();
    d->setClock(&clock);
    d->setRenderer(r);
    Scene* s = Scene::create();
    for (int i = 0; i < 100; ++i) {
      LabelTTF* l = LabelTTF::create(i % 2 ? "金币 " + std::to_string(i * 37) : "Level " + std::to_string(i),
                                     "Helvetica", 14 + i % 3 * 4);
      l->setPosition(Vec2(60 + (i % 10) * 75.f, 30 + (i / 10) * 45.f));
      s->addChild(l);
      labels.push_back(l);
    }
    d->runWithScene(s);
    d->runFrames(clock, 1);
  }
  ~LabelScene() {
    Director* d = Director::getInstance();
    d->reset();
    AutoreleasePool::current().drain();
    d->setRenderer(nullptr);
    d->setClock(nullptr);
    Clock::setCurrent(nullptr);
  }
  void frame(int changing, int tick) {
    for (int k = 0; k < changing; ++k) labels[(tick + k) % 100]->setString(std::to_string(tick * 100 + k));
    Director::getInstance()->runFrames(clock, 1);
  }
  ManualClock clock;
  std::vector<LabelTTF*> labels;
};

void runFrames(benchmark::State& state, Renderer* r) {
  const int changing = static_cast<int>(state.range(0));
  LabelScene scene(r);
  uint64_t before = TextRasterizer::renderCount();
  int tick = 0;
  for (auto _ : state) scene.frame(changing, ++tick);
  state.counters["rasterised/frame"] =
      benchmark::Counter(static_cast<double>(TextRasterizer::renderCount() - before) / tick);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(tick), benchmark::Counter::kIsRate);
}

// Play with no renderer at all (headless=none, the soak, the economy runs): nothing is drawn,
// so nothing needs rasterising.
void BM_LabelsUndrawn(benchmark::State& state) { runFrames(state, nullptr); }

void BM_LabelsNullRenderer(benchmark::State& state) {
  NullRenderer r;
  runFrames(state, &r);
}

void BM_LabelsSoftwareRenderer(benchmark::State& state) {
  std::string err;
  auto r = SdlRenderer::createSoftware(800, 480, &err);
  if (!r) {
    state.SkipWithError(("no software renderer: " + err).c_str());
    return;
  }
  runFrames(state, r.get());
}

}  // namespace

BENCHMARK(BM_LabelsUndrawn)->Arg(1)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelsNullRenderer)->Arg(1)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelsSoftwareRenderer)->Arg(1)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
