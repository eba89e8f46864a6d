// Particle systems as a busy sea has them: a few hundred net-star bursts (the game's
// HitFishStar.plist: a tenth of a second of emission, some 6 live particles each), each started
// again every 42 frames as pooled effects are, staggered so the live counts mix; and, second
// argument 1, the same stars emitting for ever (some 40 live particles each). One iteration is
// one frame of every system: the step, the quads built into the null renderer, or the draw of
// systems wholly off screen. Prints figures; asserts nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/Plist.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/ParticleSystem.h"

using namespace engine;

namespace {

constexpr int kRestartEvery = 42;

struct Stars {
  std::vector<RefPtr<ParticleSystem>> systems;
  NullRenderer renderer;
  int frame = 0;

  explicit Stars(int count, bool steady) {
    Random::seed(12);
    ParticleConfig c =
        ParticleConfig::fromValueMap(readPlistFile(std::string(SEABRISK_RESOURCES_DIR) + "/HitFishStar.plist"));
    if (steady) c.duration = -1;
    for (int i = 0; i < count; ++i) {
      systems.emplace_back(ParticleSystem::createWithConfig(c, nullptr));
      systems.back()->setPosition(Vec2(static_cast<float>(40 + (i * 37) % 720), static_cast<float>(40 + (i * 53) % 400)));
    }
    for (int f = 0; f < 2 * kRestartEvery; ++f) step();
  }
  void step() {
    for (size_t i = 0; i < systems.size(); ++i) {
      if ((frame + static_cast<int>(i)) % kRestartEvery == 0) systems[i]->resetSystem();
      systems[i]->update(1.f / 60);
    }
    ++frame;
  }
  // Each system through its own place (as the director draws it), moved by `by`.
  void draw(const Vec2& by) {
    renderer.resetStats();
    for (auto& s : systems) {
      const Vec2 at = s->getPosition() + by;
      s->draw(&renderer, AffineTransform{1, 0, 0, 1, at.x, at.y});
    }
  }
  double particles() const {
    double n = 0;
    for (auto& s : systems) n += s->getParticleCount();
    return n;
  }
};

void BM_ParticleStep(benchmark::State& state) {
  Stars stars(static_cast<int>(state.range(0)), state.range(1) != 0);
  double particles = 0;
  for (auto _ : state) {
    stars.step();
    particles += stars.particles();
  }
  state.counters["particles"] = particles / static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(particles));
}
BENCHMARK(BM_ParticleStep)->Args({100, 0})->Args({500, 0})->Args({100, 1})->Unit(benchmark::kMicrosecond);

void BM_ParticleDraw(benchmark::State& state) {
  Stars stars(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    stars.draw(Vec2());
    benchmark::DoNotOptimize(stars.renderer.stats().quads);
  }
  state.counters["quads"] = stars.renderer.stats().quads;
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * stars.renderer.stats().quads);
}
BENCHMARK(BM_ParticleDraw)->Args({100, 0})->Args({500, 0})->Args({100, 1})->Unit(benchmark::kMicrosecond);

void BM_ParticleDrawOffScreen(benchmark::State& state) {
  Stars stars(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    stars.draw(Vec2(-2000, 0));
    benchmark::DoNotOptimize(stars.renderer.stats().quads);
  }
  state.counters["quads"] = stars.renderer.stats().quads;
  state.counters["particles"] = stars.particles();
}
BENCHMARK(BM_ParticleDrawOffScreen)->Args({500, 0})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
