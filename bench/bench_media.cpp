// Costs on the frame thread of the sound vocabulary and of reading a server answer:
// a throttled effect call (held back, and let through to the recording driver), a death
// sound lookup, a request signature and the parse of a version answer.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/json/Json.h"
#include "engine/platform/FileUtils.h"
#include "online/WebRequestHelper.h"
#include "sound/FishDyingSoundReader.h"
#include "sound/SoundHelper.h"
#include "sound/SoundManager.h"

namespace {

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::FileUtils::getInstance()->setSearchPaths({SEABRISK_RESOURCES_DIR});
  engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>());
  FishDyingSoundReader::getInstance()->read();
}

void BM_FireHeldBack(benchmark::State& state) {
  setUp();
  engine::ManualClock clock;
  engine::Clock::setCurrent(&clock);
  SoundHelper::shareSoundHelper()->reset();
  SoundManager::sharedManager()->playFire();
  for (auto _ : state) SoundManager::sharedManager()->playFire();  // inside 0.2 s: dropped
  engine::Clock::setCurrent(nullptr);
}
BENCHMARK(BM_FireHeldBack);

void BM_FireLetThrough(benchmark::State& state) {
  setUp();
  engine::ManualClock clock;
  engine::Clock::setCurrent(&clock);
  SoundHelper::shareSoundHelper()->reset();
  for (auto _ : state) {
    clock.advance(0.25);
    SoundManager::sharedManager()->playFire();  // path lookup, file check, preload, play
    // The recording driver grows with every call; start it afresh now and then.
    if ((state.iterations() & 1023) == 0) {
      state.PauseTiming();
      engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>());
      state.ResumeTiming();
    }
  }
  engine::Clock::setCurrent(nullptr);
}
BENCHMARK(BM_FireLetThrough);

void BM_DeathSoundLookup(benchmark::State& state) {
  setUp();
  int art = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FishDyingSoundReader::getInstance()->soundFor(art));
    art = art % 30 + 1;
  }
}
BENCHMARK(BM_DeathSoundLookup);

void BM_Sign(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(WebRequestHelper::sign("0123456789abcdef0123456789abcdeftoday"));
}
BENCHMARK(BM_Sign);

void BM_ParseVersionAnswer(benchmark::State& state) {
  const std::string body =
      R"({"status":1,"NeedForcedUpdating":"0","NoticeString":"有新版本","DownloadUrl":"http://example/x.apk"})";
  for (auto _ : state) {
    engine::Value root;
    engine::json::parse(body, root);
    benchmark::DoNotOptimize(engine::json::getString(root, "DownloadUrl"));
  }
}
BENCHMARK(BM_ParseVersionAnswer);

// The real mixer (SDL's dummy device when SDL_AUDIODRIVER=dummy): one start of a decoded,
// cached effect and its stop.
void BM_MixerPlayCachedEffect(benchmark::State& state) {
  setUp();
  engine::AudioEngine::end();
  engine::AudioEngine* a = engine::AudioEngine::getInstance();
  if (a->isMuted()) {
    state.SkipWithError("no audio device (set SDL_AUDIODRIVER=dummy)");
    return;
  }
  std::string full = engine::FileUtils::getInstance()->fullPathForFilename("shot_shoot.mp3");
  a->preloadEffect(full);
  for (auto _ : state) a->stopEffect(a->playEffect(full));
  engine::AudioEngine::end();
  engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>());
}
BENCHMARK(BM_MixerPlayCachedEffect);

}  // namespace

BENCHMARK_MAIN();
