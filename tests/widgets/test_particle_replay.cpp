// A seeded play replays bit for bit: an emitter's particles, and how many numbers it took
// from the engine's random source, are pinned here by digests of today's simulation. The
// random sequence is shared with the whole game (the economy simulator agrees with a real
// play only while every draw happens in the same order), so a change in what an emitter
// draws, or in any particle's bits, shows here first.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/base/Plist.h"
#include "engine/base/Random.h"
#include "engine/ui/ParticleEmitter.h"

using namespace engine;

namespace {

uint64_t fnv(uint64_t h, const void* data, size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  return h;
}

struct Replay {
  uint64_t particles;  // every field of every live particle, step by step
  uint32_t nextDraw;   // the random number after the play: the draws it took
};

Replay play(const ParticleConfig& c, uint32_t seed) {
  Random::seed(seed);
  ParticleEmitter e;
  e.setConfig(c);
  uint64_t h = 0xcbf29ce484222325ull;
  for (int step = 0; step < 150; ++step) {
    Vec2 origin(100 + step * 1.5f, 200 - step * 0.75f);
    e.update(step % 7 == 3 ? 1.f / 30 : 1.f / 60, origin);
    if (step == 100) e.stop();
    for (const Particle& p : e.particles()) h = fnv(h, &p, sizeof p);
  }
  return {h, Random::next()};
}

ParticleConfig gameFile(const char* name) {
  return ParticleConfig::fromValueMap(readPlistFile(std::string(SEABRISK_RESOURCES_DIR) + "/" + name));
}

ParticleConfig mixed(ParticleConfig::Mode mode) {
  ParticleConfig c;
  c.mode = mode;
  c.maxParticles = 80;
  c.emissionRate = 120;
  c.life = 0.6f;
  c.lifeVar = 0.5f;  // some are born dead
  c.sourcePos = Vec2(0, -0.f);
  c.posVar = Vec2(12, 0);
  c.startColor = {1, 0.5f, 0, 1};
  c.startColorVar = {0, 0.25f, 0, 0};
  c.endColor = {0, 1, 0.25f, 0};
  c.startSize = 20;
  c.startSizeVar = 20;  // some start at the clamp
  c.endSize = 0;
  c.startSpin = -0.f;
  c.endSpin = 90;
  c.endSpinVar = 45;
  c.angle = 45;
  c.angleVar = 30;
  c.gravity = Vec2(0, -98);
  c.speed = 0;
  c.speedVar = 70;
  c.radialAccel = 10;
  c.tangentialAccelVar = 25;
  c.startRadius = 60;
  c.startRadiusVar = 0;
  c.endRadius = 5;
  c.endRadiusVar = 4;
  c.rotatePerSecondVar = 120;
  return c;
}

}  // namespace

TEST(ParticleReplay, ASeededPlayGivesTodaysParticlesAndDraws) {
  ParticleConfig noEnds = mixed(ParticleConfig::Mode::Radius);
  noEnds.endSize = -1;
  noEnds.endRadius = -1;
  ParticleConfig negativeZero = mixed(ParticleConfig::Mode::Gravity);
  negativeZero.radialAccel = -0.f;  // kept with its sign, every particle, all life long
  struct Case {
    const char* name;
    ParticleConfig config;
    uint32_t seed;
    Replay want;
  } cases[] = {
      {"goldfly.plist", gameFile("goldfly.plist"), 2024, {0x27f7772e641bce52ull, 2740944679u}},
      {"HitFishStar.plist", gameFile("HitFishStar.plist"), 7, {0x4dd02507d0c00d10ull, 587878444u}},
      {"ParticleButtle.plist", gameFile("ParticleButtle.plist"), 99, {0x4406aa4ef23d1feaull, 1691438480u}},
      {"gravity, mixed spreads", mixed(ParticleConfig::Mode::Gravity), 1, {0xd3c27e3de58f5992ull, 2056530866u}},
      {"radius, mixed spreads", mixed(ParticleConfig::Mode::Radius), 2, {0x89d7bd24cb4dc7e1ull, 1342786097u}},
      {"radius, no end size or radius", noEnds, 3, {0xbd76d9bbf1465a23ull, 2359339690u}},
      {"gravity, a negative zero without spread", negativeZero, 4, {0xd228540bd7b3fc17ull, 1023099018u}},
  };
  for (auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    ASSERT_GT(tc.config.maxParticles, 0);
    Replay got = play(tc.config, tc.seed);
    EXPECT_EQ(got.particles, tc.want.particles) << std::hex << "0x" << got.particles;
    EXPECT_EQ(got.nextDraw, tc.want.nextDraw);
  }
}

TEST(ParticleReplay, AParticleKeepsItsPullWhenTheSettingsLoseTheirs) {
  ParticleConfig c;
  c.maxParticles = 1;
  c.emissionRate = 1000;
  c.life = 5;
  c.posVar = Vec2(30, 30);
  c.speed = 10;
  c.gravity = Vec2(0, -20);
  c.radialAccel = 40;
  c.tangentialAccelVar = 15;
  ParticleEmitter kept, changed;
  for (ParticleEmitter* e : {&kept, &changed}) {
    Random::seed(21);
    e->setConfig(c);
    e->update(1.f / 60);
    ASSERT_EQ(e->particles().size(), 1u);
  }
  // Particles born from now on have no pull; the one alive keeps what it was born with.
  changed.config().radialAccel = 0;
  changed.config().tangentialAccelVar = 0;
  for (int step = 0; step < 120; ++step) {
    kept.update(1.f / 60);
    changed.update(1.f / 60);
  }
  const Particle& a = kept.particles().at(0);
  const Particle& b = changed.particles().at(0);
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
  // And the pull shows: born without it, the same particle ends up elsewhere.
  c.radialAccel = 0;
  c.tangentialAccelVar = 0;
  ParticleEmitter never;
  Random::seed(21);
  never.setConfig(c);
  for (int step = 0; step < 121; ++step) never.update(1.f / 60);
  EXPECT_GT((never.particles().at(0).pos - a.pos).length(), 20);
}
