// The quads a particle system hands the renderer: each particle's square, turned by its spin,
// through the node's transform, with the texture's corners on every quad however the count
// rises and falls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "WidgetFixture.h"
#include "engine/base/Random.h"
#include "common/CountingRenderer.h"
#include "engine/ui/ParticleSystem.h"

using namespace engine;

namespace {

// Seeds the random source, steps particle systems to a known state, draws them into a recorder and
// checks the captured quads. Drawing does not step the simulation, so one burst can go through
// several transforms and still be compared with its particle list. Other tests follow the texture
// corners while the count changes and draw two systems in turn. The last test needs no system: it
// compares two colour conversions with a slow reference.
struct QuadRecorder : CountingRenderer {
  std::vector<Quad> quads;
  void drawQuads(Texture2D* tex, const Quad* q, int count, BlendMode blend) override {
    CountingRenderer::drawQuads(tex, q, count, blend);
    // Replaces the list, so it holds the last call's quads alone. They are copied because the
    // systems share the list behind the pointer, and the next draw may refill it.
    quads.assign(q, q + count);
  }
};

// Where a corner belongs, worked out the long way in double.
Vec2 expectedCorner(const AffineTransform& t, Vec2 centre, float size, float spinDeg, int sx, int sy) {
  // The minus sign makes a positive spin clockwise with y up: at size 20 and spin 90, the corner
  // (10, 10) goes to (10, -10).
  double h = size * 0.5, rad = -spinDeg * 3.14159265358979323846 / 180.0;
  double x = sx * h, y = sy * h;
  double lx = centre.x + x * std::cos(rad) - y * std::sin(rad);
  double ly = centre.y + x * std::sin(rad) + y * std::cos(rad);
  // The node's transform comes after the spin, and the rounding to float comes last, so the
  // reference adds almost no error of its own.
  return Vec2(static_cast<float>(t.a * lx + t.c * ly + t.tx), static_cast<float>(t.b * lx + t.d * ly + t.ty));
}

ParticleConfig spinningBurst(int count, float spin, float spinVar) {
  ParticleConfig c;
  c.maxParticles = count;
  c.emissionRate = 1e6f;  // the whole burst in the first step
  // Long enough for a burst to outlive the millisecond step; the test with a changing count sets a
  // shorter life.
  c.life = 10;
  c.posVar = Vec2(60, 40);
  c.startSize = 24;
  c.startSizeVar = 16;
  c.startSpin = c.endSpin = spin;
  c.startSpinVar = spinVar;
  return c;
}

}  // namespace

class ParticleQuadsTest : public WidgetFixture {};

TEST_F(ParticleQuadsTest, CornersAreTheSpunSquareThroughTheTransform) {
  const float r30 = 30 * 3.14159265f / 180;
  struct Case {
    const char* name;
    AffineTransform t;
  } transforms[] = {
      {"identity", AffineTransform()},
      {"turned, scaled, moved", {1.5f * std::cos(r30), 1.5f * std::sin(r30), -1.5f * std::sin(r30),
                                 1.5f * std::cos(r30), 400, 240}},
      {"mirrored", {-1, 0, 0, 1, 800, 0}},
      {"sheared", {1, 0.25f, -0.5f, 0.8f, 12, -7}},
  };
  // Spins on and around the quarter turns, far out, and spread at random.
  struct Burst {
    // At quarter turns the sine and cosine are 0 or 1 in size, and -45.001 lies just past an
    // eighth. 3600.5 is ten turns and half a degree, and a spread of 20000 reaches over 55 turns
    // either way.
    float spin, spinVar;
  } bursts[] = {{0, 0}, {90, 0}, {-180, 0}, {45, 0}, {-45.001f, 0}, {270, 0}, {3600.5f, 0},
                {-123456.7f, 0}, {0, 720}, {0, 20000}};
  for (auto& b : bursts) {
    Random::seed(11);
    RefPtr<ParticleSystem> ps(ParticleSystem::createWithConfig(spinningBurst(60, b.spin, b.spinVar), nullptr));
    ps->setPosition(Vec2(100, 50));
    // A millisecond at 1e6 a second asks for 1000 births, so the maximum of 60 is what sets the
    // count.
    ps->update(0.001f);
    ps->setPosition(Vec2(130, 20));  // free particles stay where they were born
    const auto& parts = ps->emitter().particles();
    ASSERT_EQ(parts.size(), 60u);
    for (auto& tc : transforms) {
      for (auto type : {ParticleSystem::PositionType::FREE, ParticleSystem::PositionType::GROUPED}) {
        SCOPED_TRACE(::testing::Message() << tc.name << ", spin " << b.spin << " +- " << b.spinVar
                                          << (type == ParticleSystem::PositionType::FREE ? ", free" : ", grouped"));
        ps->setPositionType(type);
        QuadRecorder rec;
        ps->draw(&rec, tc.t);
        ASSERT_EQ(rec.quads.size(), parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
          const Particle& p = parts[i];
          Vec2 c = p.pos;
          // A grouped particle moves with the system, while a free one needs the system's later
          // move taken out: born at (100, 50) and drawn at (130, 20), it shifts by (-30, 30).
          if (type == ParticleSystem::PositionType::FREE) c += p.startPos - ps->getPosition();
          // Quads come in particle order, which lets one index serve both lists.
          const Quad& q = rec.quads[i];
          const std::pair<const V2F_C4B_T2F*, Vec2> corners[] = {
              {&q.bl, expectedCorner(tc.t, c, p.size, p.rotation, -1, -1)},
              {&q.br, expectedCorner(tc.t, c, p.size, p.rotation, 1, -1)},
              {&q.tl, expectedCorner(tc.t, c, p.size, p.rotation, -1, 1)},
              {&q.tr, expectedCorner(tc.t, c, p.size, p.rotation, 1, 1)}};
          for (auto& [v, want] : corners) {
            // Coordinates reach several hundred, where neighbouring floats are up to 6e-5 apart,
            // so this allows about five such steps.
            ASSERT_NEAR(v->pos.x, want.x, 3e-4f) << "particle " << i << " spin " << p.rotation;
            ASSERT_NEAR(v->pos.y, want.y, 3e-4f) << "particle " << i << " spin " << p.rotation;
          }
        }
      }
    }
  }
}

TEST_F(ParticleQuadsTest, EveryQuadKeepsTheTextureCornersAsTheCountFallsAndRises) {
  Random::seed(5);
  ParticleConfig c = spinningBurst(40, 0, 90);
  c.emissionRate = 40;  // one every 25 ms
  c.life = 0.5f;
  c.lifeVar = 0.4f;
  RefPtr<ParticleSystem> ps(ParticleSystem::createWithConfig(c, nullptr));
  size_t most = 0, fewest = 1000;
  bool grewAfterFalling = false;
  for (int step = 0; step < 120; ++step) {
    ps->update(1.f / 30);
    // From here to step 70 a full second passes, longer than the longest life of 0.9 s, so the
    // system runs empty before it is started over.
    if (step == 40) ps->stopSystem();
    if (step == 70) ps->resetSystem();  // a pooled effect playing its next burst
    QuadRecorder rec;
    ps->draw(&rec, AffineTransform());
    size_t n = rec.quads.size();
    // Empty frames are left out; a fewest of 0 would let any later particle count as growth.
    if (n > 0 && n < fewest) fewest = n;
    if (n > most) most = n;
    if (step > 70 && n > fewest) grewAfterFalling = true;
    for (size_t i = 0; i < n; ++i) {
      const Quad& q = rec.quads[i];
      // v is 1 along the bottom and 0 along the top. Quads added when the count rises again must
      // have these corners too, not just those filled earlier.
      ASSERT_TRUE(q.bl.u == 0 && q.bl.v == 1 && q.br.u == 1 && q.br.v == 1 && q.tl.u == 0 && q.tl.v == 0 &&
                  q.tr.u == 1 && q.tr.v == 0)
          << "step " << step << ", quad " << i << " of " << n;
    }
  }
  EXPECT_GT(most, 10u);
  EXPECT_TRUE(grewAfterFalling);
}

// Systems draw through one shared list: a small one drawn between two draws of a big one
// must neither see the big one's quads nor leave its own in the big one's.
TEST_F(ParticleQuadsTest, SystemsDrawnInTurnEachHandOverOnlyTheirOwnQuads) {
  Random::seed(8);
  RefPtr<ParticleSystem> small(ParticleSystem::createWithConfig(spinningBurst(5, 30, 0), nullptr));
  RefPtr<ParticleSystem> big(ParticleSystem::createWithConfig(spinningBurst(300, 0, 720), nullptr));
  // Placed far from the big system at the origin, so a quad left over from the other one would
  // differ in position.
  small->setPosition(Vec2(700, 400));
  small->update(0.001f);
  big->update(0.001f);
  const AffineTransform t{1, 0, 0, 1, 5, 9};
  auto draw = [&](ParticleSystem* ps) {
    QuadRecorder rec;
    ps->draw(&rec, t);
    return rec.quads;
  };
  // Exact comparison is right here: neither system is updated between its two draws, so the same
  // input must give the same floats.
  auto same = [](const Quad& a, const Quad& b) {
    // The first pair names its type so that the others can be plain braces.
    for (auto [x, y] : {std::pair{&a.bl, &b.bl}, {&a.br, &b.br}, {&a.tl, &b.tl}, {&a.tr, &b.tr}})
      if (x->pos.x != y->pos.x || x->pos.y != y->pos.y || x->u != y->u || x->v != y->v || !(x->color == y->color))
        return false;
    return true;
  };
  // The order is the test: small, big, small, big. The sizes show whether leftovers are sent, the
  // contents whether a quad was overwritten.
  const std::vector<Quad> smallAlone = draw(small.get());
  const std::vector<Quad> bigFirst = draw(big.get());
  const std::vector<Quad> smallBetween = draw(small.get());
  const std::vector<Quad> bigAgain = draw(big.get());
  ASSERT_EQ(smallAlone.size(), 5u);
  ASSERT_EQ(smallBetween.size(), 5u);
  ASSERT_EQ(bigFirst.size(), 300u);
  ASSERT_EQ(bigAgain.size(), 300u);
  for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(same(smallAlone[i], smallBetween[i])) << "small quad " << i;
  for (size_t i = 0; i < 300; ++i) {
    const Quad& q = bigFirst[i];
    ASSERT_TRUE(q.bl.u == 0 && q.bl.v == 1 && q.br.u == 1 && q.br.v == 1 && q.tl.u == 0 && q.tl.v == 0 &&
                q.tr.u == 1 && q.tr.v == 0)
        << "big quad " << i;
    EXPECT_TRUE(same(q, bigAgain[i])) << "big quad " << i;
  }
}

TEST(ParticleColour, ChannelsClampScaleAndRoundHalfUpAlikeOnBothPaths) {
  // The long way: clamp, scale in float, round half up in double.
  auto want = [](float v, float scale) {
    // std::clamp would pass a NaN through, and converting that to an integer is undefined.
    if (std::isnan(v)) v = 1;  // not a number draws full
    // The half is added in double because in float the value just below 0.5 would round up to 1
    // and give the wrong byte.
    return static_cast<uint8_t>(static_cast<double>(std::clamp(v, 0.f, 1.f) * scale) + 0.5);
  };
  std::vector<float> values = {0.f, -0.f, 1.f, -1e-30f, 1e-30f, 0.9999999f, 1.0000001f, -3.f, 7.f, 1e30f,
                               std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  // Either side of every rounding edge, at each opacity's scale.
  const int opacities[] = {0, 1, 64, 127, 128, 200, 254, 255};
  for (int op : opacities)
    for (int k = 0; k <= 255; ++k) {
      // The value whose scaled result falls halfway between k and k + 1: at opacity 200 and k 0 it
      // is 0.0025. Opacity 0 borrows the scale 255 to avoid dividing by zero, and edges above 1
      // test the clamp.
      float edge = (k + 0.5f) / (op ? op : 255);
      values.push_back(edge);
      values.push_back(std::nextafter(edge, 0.f));
      values.push_back(std::nextafter(edge, 2.f));
    }
  for (int op : opacities) {
    for (size_t i = 0; i < values.size(); ++i) {
      // Each value in every channel, beside three others.
      float v = values[i];
      // v goes into red and alpha, so it meets both the fixed scale of 255 and the opacity; the
      // indices wrap at the end of the list.
      Color4F c{v, values[(i + 1) % values.size()], values[(i + 7) % values.size()], v};
      Color4B fast = particleColourBytes(c, static_cast<uint8_t>(op));
      Color4B slow = particleColourBytesPortable(c, static_cast<uint8_t>(op));
      // Opacity scales alpha alone: a full white at opacity 128 keeps 255 in its colours and gets
      // 128 in alpha.
      Color4B expected(want(c.r, 255), want(c.g, 255), want(c.b, 255), want(c.a, static_cast<float>(op)));
      ASSERT_EQ(fast, expected) << "value " << v << " opacity " << op << ": " << int(fast.r) << ","
                                << int(fast.g) << "," << int(fast.b) << "," << int(fast.a);
      // Both paths are held to the reference, not to each other, so an error they shared would
      // still show.
      ASSERT_EQ(slow, expected) << "value " << v << " opacity " << op;
    }
  }
}
