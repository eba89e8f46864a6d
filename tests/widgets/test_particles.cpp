// The particle emitter simulation and the plist settings it reads.
#include <gtest/gtest.h>
#include <zlib.h>

#include "engine/base/Random.h"
#include "engine/ui/ParticleEmitter.h"

using namespace engine;

namespace {

// Steps a particle emitter without a renderer and checks its emission, ageing, motion and fading,
// along with the settings read from a key map and the decoding of embedded texture bytes. The
// emitter tests start from a config with no speed and no angle spread, change the settings under
// test, seed the random source and step to a known age. Expected values come from rate times time
// or from an even change over the life, with tolerances that leave room for the step size.
ParticleConfig still(int max, float life) {
  ParticleConfig c;
  c.maxParticles = max;
  c.life = life;
  c.speed = 0;
  c.angleVar = 0;
  return c;
}

// Steps until the time is used up, so 0.5 s at the default step is about 30 updates. The small
// slack helps keep rounding in t from adding one more.
void run(ParticleEmitter& e, float seconds, float step = 1.f / 60) {
  for (float t = 0; t < seconds - 1e-6f; t += step) e.update(step);
}

}  // namespace

TEST(ParticleConfig, ReadsThePlistKeys) {
  ValueMap m{{"maxParticles", Value(250)},
             {"duration", Value(2.5)},
             {"emitterType", Value(1)},
             {"angle", Value(45)},
             {"particleLifespan", Value(1.5)},
             {"particleLifespanVariance", Value(0.5)},
             {"gravityx", Value(-15)},
             {"gravityy", Value(130)},
             {"startParticleSize", Value(40)},
             {"finishParticleSize", Value(10)},
             {"startColorRed", Value(0.5)},
             {"finishColorAlpha", Value(0.25)},
             {"sourcePositionVariancex", Value(10)},
             {"maxRadius", Value(80)},
             {"minRadius", Value(5)},
             {"rotatePerSecond", Value(90)},
             {"blendFuncSource", Value(770)},
             {"blendFuncDestination", Value(1)},
             {"textureFileName", Value("bubble.png")}};
  ParticleConfig c = ParticleConfig::fromValueMap(m);
  EXPECT_EQ(c.maxParticles, 250);
  EXPECT_FLOAT_EQ(c.duration, 2.5f);
  EXPECT_EQ(c.mode, ParticleConfig::Mode::Radius);
  EXPECT_FLOAT_EQ(c.life, 1.5f);
  EXPECT_FLOAT_EQ(c.lifeVar, 0.5f);
  EXPECT_EQ(c.gravity, Vec2(-15, 130));
  EXPECT_FLOAT_EQ(c.startSize, 40);
  EXPECT_FLOAT_EQ(c.endSize, 10);
  EXPECT_FLOAT_EQ(c.startColor.r, 0.5f);
  EXPECT_FLOAT_EQ(c.startColor.g, 1.f);  // missing keys keep the defaults
  EXPECT_FLOAT_EQ(c.endColor.a, 0.25f);
  EXPECT_EQ(c.posVar, Vec2(10, 0));
  // The larger radius is the start and the smaller the end, so these particles run inwards from 80
  // to 5.
  EXPECT_FLOAT_EQ(c.startRadius, 80);
  EXPECT_FLOAT_EQ(c.endRadius, 5);
  EXPECT_EQ(c.blend, BlendMode::Additive);
  EXPECT_EQ(c.textureFileName, "bubble.png");
  // With no emission rate in the map, the rate is the cap over the life: 250 / 1.5, about 167 a
  // second.
  EXPECT_FLOAT_EQ(c.effectiveEmissionRate(), 250 / 1.5f);

  ParticleConfig d = ParticleConfig::fromValueMap({});
  EXPECT_EQ(d.blend, BlendMode::Normal);
  EXPECT_EQ(d.mode, ParticleConfig::Mode::Gravity);
}

TEST(ParticleEmitter, EmitsAtItsRateUpToTheCap) {
  Random::seed(7);
  ParticleEmitter e;
  e.setConfig(still(100, 10));  // rate 10 a second, nobody dies in the test
  run(e, 1.0f);
  EXPECT_NEAR(static_cast<int>(e.particles().size()), 10, 1);
  // Nobody can die in the next half second, so ending at exactly 5 also needs setConfig to drop
  // the ten or so particles from the first run.
  ParticleConfig c = still(5, 10);
  c.emissionRate = 1000;
  e.setConfig(c);
  run(e, 0.5f);
  EXPECT_EQ(e.particles().size(), 5u);
}

TEST(ParticleEmitter, ADurationEndsEmissionAndTheSystemFinishesWhenTheLastDies) {
  Random::seed(7);
  ParticleConfig c = still(50, 0.5f);
  // Emission ends at 0.3 s and a particle lives 0.5 s. The checks at 0.2, 0.4, 0.5 and 1.1 s
  // therefore fall during emission, after it with particles alive, and after the last has died.
  c.duration = 0.3f;
  ParticleEmitter e;
  e.setConfig(c);
  run(e, 0.2f);
  EXPECT_TRUE(e.isActive());
  EXPECT_FALSE(e.particles().empty());
  run(e, 0.2f);
  EXPECT_FALSE(e.isActive());
  EXPECT_FALSE(e.isFinished());  // particles still alive
  size_t n = e.particles().size();
  run(e, 0.1f);
  EXPECT_LE(e.particles().size(), n);  // no new ones
  run(e, 0.6f);
  EXPECT_TRUE(e.isFinished());

  ParticleEmitter forever;
  forever.setConfig(still(10, 0.1f));
  // Three seconds is thirty lifetimes, so the emitter has to keep replacing its dead. Only stop()
  // ends it.
  run(forever, 3);
  EXPECT_TRUE(forever.isActive());
  forever.stop();
  run(forever, 0.2f);
  EXPECT_TRUE(forever.isFinished());
}

TEST(ParticleEmitter, GravityModeMovesBySpeedAndGravity) {
  Random::seed(1);
  ParticleConfig c = still(1, 10);
  // The first 0.01 s step owes ten particles and the cap lets one through, so the test follows a
  // single particle from its birth.
  c.emissionRate = 1000;
  c.gravity = Vec2(0, 100);
  c.speed = 50;
  c.angle = 0;  // to the right
  ParticleEmitter e;
  e.setConfig(c);
  e.update(0.01f);
  ASSERT_EQ(e.particles().size(), 1u);
  Vec2 p0 = e.particles()[0].pos;
  run(e, 1.0f, 0.01f);
  Vec2 p1 = e.particles()[0].pos;
  EXPECT_NEAR(p1.x - p0.x, 50, 2);  // 50 points a second along the angle
  // Half of 100 times 1 squared is 50. The tolerance allows for adding gravity in steps rather
  // than continuously.
  EXPECT_NEAR(p1.y - p0.y, 50, 3);  // half g t^2
}

TEST(ParticleEmitter, RadiusModeRunsTheRadiusFromStartToEnd) {
  Random::seed(1);
  ParticleConfig c = still(1, 1);
  c.mode = ParticleConfig::Mode::Radius;
  c.emissionRate = 1000;
  c.startRadius = 100;
  c.endRadius = 0;
  c.rotatePerSecond = 180;
  ParticleEmitter e;
  e.setConfig(c);
  e.update(0.002f);
  ASSERT_EQ(e.particles().size(), 1u);
  EXPECT_NEAR(e.particles()[0].pos.length(), 100, 1);
  run(e, 0.5f, 0.01f);
  // Halfway through a one second life the radius is 100 * (1 - 0.5) = 50. The rotation turns the
  // particle about the centre and does not change its distance.
  EXPECT_NEAR(e.particles()[0].pos.length(), 50, 2);
  EXPECT_NEAR(e.particles()[0].radius, 50, 2);
}

TEST(ParticleEmitter, SizeAndColourMoveTowardTheirFinishValues) {
  Random::seed(3);
  ParticleConfig c = still(1, 1);
  c.emissionRate = 1000;
  c.startSize = 40;
  c.endSize = 0;
  c.startColor = {1, 1, 1, 1};
  c.endColor = {0, 0, 0, 0};
  ParticleEmitter e;
  e.setConfig(c);
  e.update(0.002f);
  run(e, 0.5f, 0.01f);
  ASSERT_EQ(e.particles().size(), 1u);
  EXPECT_NEAR(e.particles()[0].size, 20, 1);
  EXPECT_NEAR(e.particles()[0].color.a, 0.5f, 0.02f);
  c.endSize = -1;  // the start size for the whole life
  // Setting the config again starts over with a new particle, since the old one would keep the
  // size change it was born with.
  e.setConfig(c);
  e.update(0.002f);
  run(e, 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(e.particles()[0].size, 40);
}

TEST(ParticleData, Base64AndGzipRoundTrip) {
  std::string text = "embedded particle texture bytes \x01\x02\x03";
  // gzip it with zlib, then base64 it the standard way.
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  ASSERT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<unsigned char> gz(256);
  zs.next_in = reinterpret_cast<Bytef*>(text.data());
  zs.avail_in = static_cast<uInt>(text.size());
  zs.next_out = gz.data();
  zs.avail_out = static_cast<uInt>(gz.size());
  // Z_STREAM_END proves that the whole stream fitted in the 256 bytes, so total_out is its full
  // length.
  ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  gz.resize(zs.total_out);
  deflateEnd(&zs);
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string b64;
  for (size_t i = 0; i < gz.size(); i += 3) {
    // Packs three bytes into 24 bits and cuts them into four groups of six. The gzip start 1f 8b
    // 08 gives 7, 56, 44, 8, which is "H4sI". Missing bytes count as zero here and become '='
    // below.
    uint32_t v = gz[i] << 16 | (i + 1 < gz.size() ? gz[i + 1] << 8 : 0) | (i + 2 < gz.size() ? gz[i + 2] : 0);
    b64 += abc[(v >> 18) & 63];
    b64 += abc[(v >> 12) & 63];
    b64 += i + 1 < gz.size() ? abc[(v >> 6) & 63] : '=';
    b64 += i + 2 < gz.size() ? abc[v & 63] : '=';
    // Breaks the text after each tenth group, that is 40 characters, so the decoder has to skip
    // white space.
    if (i % 30 == 27) b64 += "\n  ";  // line breaks as plist editors write them
  }
  std::vector<unsigned char> out = inflateMaybe(decodeBase64(b64));
  EXPECT_EQ(std::string(out.begin(), out.end()), text);
  // Plain (not compressed) data passes through; truncated gzip gives nothing.
  std::vector<unsigned char> plain{'P', 'N', 'G'};
  EXPECT_EQ(inflateMaybe(plain), plain);
  std::vector<unsigned char> cut(gz.begin(), gz.begin() + gz.size() / 2);
  // Half a stream inflates partway before it runs out; the result has to be empty rather than
  // those first bytes.
  EXPECT_TRUE(inflateMaybe(cut).empty());
}
