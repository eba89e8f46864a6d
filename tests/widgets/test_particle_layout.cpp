// The quads a particle system builds are pinned bit for bit: digests of every quad of seeded
// plays, taken when particles were still kept one struct per particle and drawn one at a
// time. Keeping the fields in arrays and building the quads in vector loops must give the same
// bytes in the same order (the screenshots and seeded replays depend on them), on every
// processor the suite runs on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/base/Plist.h"
#include "engine/base/Random.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/ParticleSystem.h"

using namespace engine;

namespace {

uint64_t fnv(uint64_t h, const void* data, size_t n) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  return h;
}

struct QuadDigest : NullRenderer {
  uint64_t h = 0xcbf29ce484222325ull;
  size_t quads = 0;
  void drawQuads(Texture2D* tex, const Quad* q, int count, BlendMode blend) override {
    NullRenderer::drawQuads(tex, q, count, blend);
    static_assert(sizeof(Quad) == 4 * (sizeof(Vec2) + sizeof(Color4B) + 2 * sizeof(float)), "no padding");
    h = fnv(h, &count, sizeof count);
    h = fnv(h, q, sizeof(Quad) * static_cast<size_t>(count));
    quads += static_cast<size_t>(count);
  }
};

ParticleConfig gameFile(const char* name) {
  return ParticleConfig::fromValueMap(readPlistFile(std::string(SEABRISK_RESOURCES_DIR) + "/" + name));
}

ParticleConfig spread(ParticleConfig::Mode mode) {
  ParticleConfig c;
  c.mode = mode;
  c.maxParticles = 70;
  c.emissionRate = 140;
  c.life = 0.7f;
  c.lifeVar = 0.5f;  // some are born dead
  c.posVar = Vec2(25, 10);
  c.startColor = {1, 0.5f, 0.2f, 1};
  c.startColorVar = {0.3f, 0.6f, 0.1f, 0.2f};  // some past the clamps
  c.endColor = {0, 1, 0.25f, 0};
  c.startSize = 16;
  c.startSizeVar = 18;  // some start at zero
  c.endSize = 2;
  c.endSizeVar = 3;
  c.startSpin = 30;
  c.startSpinVar = 200;
  c.endSpin = -300;
  c.endSpinVar = 120;
  c.angle = 80;
  c.angleVar = 70;
  c.gravity = Vec2(10, -120);
  c.speed = 90;
  c.speedVar = 60;
  c.startRadius = 70;
  c.startRadiusVar = 20;
  c.endRadius = 10;
  c.endRadiusVar = 5;
  c.rotatePerSecond = 90;
  c.rotatePerSecondVar = 180;
  return c;
}

ParticleConfig pulled() {
  ParticleConfig c = spread(ParticleConfig::Mode::Gravity);
  c.radialAccel = -40;
  c.radialAccelVar = 30;
  c.tangentialAccel = 25;
  c.tangentialAccelVar = 50;
  return c;
}

ParticleConfig spunFarOut() {  // spins past where the short polynomials hold, beside ordinary ones
  ParticleConfig c = spread(ParticleConfig::Mode::Gravity);
  c.startSpin = 1e7f;
  c.startSpinVar = 2e7f;
  c.endSpin = -1e7f;
  return c;
}

ParticleConfig unturned() {  // no spin at all: squares through the transform only
  ParticleConfig c = spread(ParticleConfig::Mode::Gravity);
  c.startSpin = c.startSpinVar = c.endSpin = c.endSpinVar = 0;
  return c;
}

const float kTurn = 30 * 3.14159265f / 180;

struct Layout {
  const char* name;
  ParticleConfig config;
  uint32_t seed;
  ParticleSystem::PositionType type;
  AffineTransform t;
  uint8_t opacity;
  uint64_t want;
};

// Every quad of 90 steps: the system wanders near the centre of the screen, emits, starts over
// as a pooled effect does, stops.
uint64_t play(const Layout& l, size_t& quads) {
  Random::seed(l.seed);
  RefPtr<ParticleSystem> ps(ParticleSystem::createWithConfig(l.config, nullptr));
  ps->setPositionType(l.type);
  ps->setOpacity(l.opacity);
  QuadDigest rec;
  for (int step = 0; step < 90; ++step) {
    ps->setPosition(Vec2(step * 1.25f - 50, 30 - step * 0.5f));
    ps->update(step % 5 == 2 ? 1.f / 30 : 1.f / 60);
    if (step == 30) ps->resetSystem();
    if (step == 60) ps->stopSystem();
    ps->draw(&rec, l.t);
  }
  quads = rec.quads;
  return rec.h;
}

}  // namespace

class ParticleLayoutTest : public WidgetFixture {};

TEST_F(ParticleLayoutTest, QuadsAreTheBytesTheyAlwaysWere) {
  using PT = ParticleSystem::PositionType;
  const AffineTransform centred{1, 0, 0, 1, 400, 240};
  const AffineTransform turned{1.5f * std::cos(kTurn), 1.5f * std::sin(kTurn), -1.5f * std::sin(kTurn),
                               1.5f * std::cos(kTurn), 410, 250};
  const AffineTransform mirrored{-1, 0, 0, 1, 420, 230};
  const AffineTransform sheared{1, 0.25f, -0.5f, 0.8f, 390, 245};
  const Layout layouts[] = {
      {"HitFishStar.plist, free", gameFile("HitFishStar.plist"), 7, PT::FREE, centred, 255, 0xd896aacd0e00a969ull},
      {"goldfly.plist, free, turned", gameFile("goldfly.plist"), 2024, PT::FREE, turned, 255, 0x1bb8908b99e51173ull},
      {"ParticleButtle.plist, grouped, half opacity", gameFile("ParticleButtle.plist"), 99, PT::GROUPED, centred,
       128, 0x74ed8d40fb01674dull},
      {"gravity, free, sheared", spread(ParticleConfig::Mode::Gravity), 1, PT::FREE, sheared, 255, 0xf0e9c987d121de71ull},
      {"gravity with pull, grouped, mirrored", pulled(), 2, PT::GROUPED, mirrored, 200, 0xadbf60ab5660cc3dull},
      {"radius, free, turned", spread(ParticleConfig::Mode::Radius), 3, PT::FREE, turned, 255, 0xf02988ddbcb1f506ull},
      {"radius, grouped, faint", spread(ParticleConfig::Mode::Radius), 4, PT::GROUPED, centred, 1, 0xaa069f6afdc4e460ull},
      {"spins far out, free, sheared", spunFarOut(), 5, PT::FREE, sheared, 255, 0x91cab682a1e15aa2ull},
      {"no spin, grouped, turned", unturned(), 6, PT::GROUPED, turned, 77, 0xde0d974923bd21bull},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    size_t quads = 0;
    uint64_t got = play(l, quads);
    EXPECT_GT(quads, 300u);  // a play that drew next to nothing would pin nothing
    EXPECT_EQ(got, l.want) << std::hex << "0x" << got;
  }
}
