// A particle system wholly outside the screen builds and sends no quads, one that reaches the
// screen at all sends every quad, and its simulation runs on while it is left out: brought
// back, it draws what it would have drawn had it never left.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "WidgetFixture.h"
#include "engine/base/Random.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/ParticleSystem.h"

using namespace engine;

namespace {

// What one frame handed the renderer (800 by 480: what shows is the design rectangle).
struct FrameQuads : NullRenderer {
  std::vector<Quad> quads;
  int calls = 0;
  void beginFrame(const Color4B& clear) override {
    NullRenderer::beginFrame(clear);
    quads.clear();
    calls = 0;
  }
  void drawQuads(Texture2D* tex, const Quad* q, int count, BlendMode blend) override {
    NullRenderer::drawQuads(tex, q, count, blend);
    quads.insert(quads.end(), q, q + count);
    ++calls;
  }
};

// A drifting cloud about 80 points across around its source.
ParticleConfig cloud() {
  ParticleConfig c;
  c.maxParticles = 50;
  c.emissionRate = 90;
  c.life = 1;
  c.lifeVar = 0.3f;
  c.posVar = Vec2(40, 30);
  c.speed = 20;
  c.speedVar = 15;
  c.angleVar = 180;
  c.startSize = 14;
  c.startSpinVar = 90;
  c.endSpin = 180;
  return c;
}

// Particles that stay on their source: squares of 20 turned by 45 degrees, so they reach
// 10 * sqrt(2) = 14.1 from their centre.
ParticleConfig point() {
  ParticleConfig c;
  c.maxParticles = 12;
  c.emissionRate = 600;
  c.life = 2;
  c.startSize = 20;
  c.startSpin = c.endSpin = 45;
  return c;
}

enum class Sent { All, None };

struct Phase {
  const char* name;
  Vec2 holder;  // where the system's parent is; the system sits at (400, 240) in it
  Sent sent;
  int frames;
};

struct Seen {
  size_t particles;
  std::vector<Quad> quads;
  int calls;
};

bool sameBytes(const std::vector<Quad>& a, const std::vector<Quad>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Quad)) == 0);
}

}  // namespace

class ParticleCullingTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    Director::getInstance()->setRenderer(&rec);
  }
  void TearDown() override {
    Director::getInstance()->setRenderer(nullptr);
    WidgetFixture::TearDown();
  }
  // Each phase's frames with the system's parent where the phase puts it (or, for the
  // reference play, always where `stay` puts it), from the same seed.
  std::vector<Seen> play(const ParticleConfig& c, ParticleSystem::PositionType type, const std::vector<Phase>& phases,
                         const Phase* stay = nullptr) {
    Random::seed(17);
    Node* holder = Node::create();
    scene->addChild(holder);
    ParticleSystem* ps = ParticleSystem::createWithConfig(c, nullptr);
    ps->setPositionType(type);
    ps->setPosition(Vec2(400, 240));
    holder->addChild(ps);
    std::vector<Seen> seen;
    for (const Phase& p : phases)
      for (int f = 0; f < p.frames; ++f) {
        holder->setPosition(stay ? stay->holder : p.holder);
        frames(1);
        seen.push_back({ps->emitter().count(), rec.quads, rec.calls});
      }
    holder->removeFromParent();
    return seen;
  }
  FrameQuads rec;
};

TEST_F(ParticleCullingTest, OffScreenSendsNothingReachingInSendsAllAndTheSimulationRunsOn) {
  struct Case {
    const char* name;
    ParticleConfig config;
    std::vector<Phase> phases;  // the first and the last are on screen
  } cases[] = {
      {"cloud",
       cloud(),
       {{"on screen", Vec2(0, 0), Sent::All, 15},
        {"far left", Vec2(-1000, 0), Sent::None, 8},
        {"across the left edge", Vec2(-400, 0), Sent::All, 5},
        {"above", Vec2(0, 600), Sent::None, 6},
        {"across the top edge", Vec2(0, 240), Sent::All, 4},
        {"below and right", Vec2(900, -800), Sent::None, 5},
        {"back", Vec2(0, 0), Sent::All, 15}}},
      // Centres 12 left of the screen still reach in turned; 16 left they do not.
      {"turned squares at the edge",
       point(),
       {{"on screen", Vec2(0, 0), Sent::All, 10},
        {"centres 12 left of the screen", Vec2(-412, 0), Sent::All, 5},
        {"centres 16 left of the screen", Vec2(-416, 0), Sent::None, 5},
        {"centres 12 above the screen", Vec2(0, 252), Sent::All, 5},
        {"centres 16 above the screen", Vec2(0, 256), Sent::None, 5},
        {"back", Vec2(0, 0), Sent::All, 10}}},
  };
  for (auto& tc : cases) {
    for (auto type : {ParticleSystem::PositionType::FREE, ParticleSystem::PositionType::GROUPED}) {
      SCOPED_TRACE(::testing::Message() << tc.name
                                        << (type == ParticleSystem::PositionType::FREE ? ", free" : ", grouped"));
      const std::vector<Seen> moved = play(tc.config, type, tc.phases);
      const std::vector<Seen> stayed = play(tc.config, type, tc.phases, &tc.phases.front());
      ASSERT_EQ(moved.size(), stayed.size());
      size_t frame = 0;
      for (const Phase& p : tc.phases)
        for (int f = 0; f < p.frames; ++f, ++frame) {
          SCOPED_TRACE(::testing::Message() << p.name << ", frame " << frame);
          const Seen& m = moved[frame];
          const Seen& s = stayed[frame];
          ASSERT_GT(s.particles, 0u);
          EXPECT_EQ(m.particles, s.particles);  // left out or not, the same simulation
          if (p.sent == Sent::None) {
            EXPECT_EQ(m.calls, 0);
            EXPECT_TRUE(m.quads.empty());
          } else {
            EXPECT_EQ(m.calls, 1);
            EXPECT_EQ(m.quads.size(), m.particles);
          }
          // Where the reference stands, the quads are its bytes.
          if (p.holder == tc.phases.front().holder) {
            EXPECT_TRUE(sameBytes(m.quads, s.quads));
          }
        }
    }
  }
}

TEST_F(ParticleCullingTest, AFadedSystemSendsNothingAndShowsAgainWhenItsOpacityReturns) {
  Random::seed(4);
  Node* holder = Node::create();
  holder->setCascadeOpacityEnabled(true);
  scene->addChild(holder);
  ParticleSystem* ps = ParticleSystem::createWithConfig(cloud(), nullptr);
  ps->setPosition(Vec2(400, 240));
  holder->addChild(ps);
  frames(10);
  ASSERT_EQ(rec.quads.size(), ps->emitter().count());
  holder->setOpacity(0);
  frames(3);
  EXPECT_EQ(rec.calls, 0);
  EXPECT_GT(ps->emitter().count(), 0u);
  holder->setOpacity(255);
  frames(1);
  EXPECT_EQ(rec.quads.size(), ps->emitter().count());
}
