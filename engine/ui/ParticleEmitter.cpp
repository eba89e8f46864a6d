/*
 * Turns a plist's settings into particles and steps them, and also decodes the image data a plist
 * may embed. The settings come in through fromValueMap and setConfig. Each update then emits by
 * rate through emitOne and fill, runs the move loop that fits the mode, and lets dropDead close
 * the gaps. Particles live in blocks_ four abreast, and only the first count_ of them are real, so
 * emitting, moving and dropping must agree on that layout and count. decodeBase64 and inflateMaybe
 * stand apart from the emitter and are run in that order on the embedded image text.
 */
#include "engine/ui/ParticleEmitter.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/base/Random.h"
#include "engine/ui/ParticleLanes.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// A missing key has to read as a null Value here, since that is what selects the default.
float num(const ValueMap& m, const char* key, float def) {
  const Value& v = valueAt(m, key);
  return v.isNull() ? def : v.asFloat();
}

// Builds the four keys from one prefix, so "startColor" reads startColorRed, startColorGreen and
// so on; each channel falls back to its own default.
Color4F color(const ValueMap& m, const std::string& prefix, const Color4F& def) {
  return {num(m, (prefix + "Red").c_str(), def.r), num(m, (prefix + "Green").c_str(), def.g),
          num(m, (prefix + "Blue").c_str(), def.b), num(m, (prefix + "Alpha").c_str(), def.a)};
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace

// The fallbacks here repeat the member defaults of ParticleConfig, so a change to one has to be
// made in both places.
ParticleConfig ParticleConfig::fromValueMap(const ValueMap& m) {
  ParticleConfig c;
  c.mode = static_cast<int>(num(m, "emitterType", 0)) == 1 ? Mode::Radius : Mode::Gravity;
  // A negative count becomes 0, and update then emits nothing because count_ is never below it.
  c.maxParticles = std::max(0, static_cast<int>(num(m, "maxParticles", 100)));
  c.duration = num(m, "duration", -1);
  c.angle = num(m, "angle", 90);
  c.angleVar = num(m, "angleVariance", 0);
  c.life = num(m, "particleLifespan", 1);
  c.lifeVar = num(m, "particleLifespanVariance", 0);
  c.emissionRate = num(m, "emissionRate", 0);
  c.sourcePos = Vec2(num(m, "sourcePositionx", 0), num(m, "sourcePositiony", 0));
  c.posVar = Vec2(num(m, "sourcePositionVariancex", 0), num(m, "sourcePositionVariancey", 0));
  c.startColor = color(m, "startColor", {1, 1, 1, 1});
  c.startColorVar = color(m, "startColorVariance", {0, 0, 0, 0});
  c.endColor = color(m, "finishColor", {1, 1, 1, 0});
  c.endColorVar = color(m, "finishColorVariance", {0, 0, 0, 0});
  c.startSize = num(m, "startParticleSize", 10);
  c.startSizeVar = num(m, "startParticleSizeVariance", 0);
  c.endSize = num(m, "finishParticleSize", -1);
  c.endSizeVar = num(m, "finishParticleSizeVariance", 0);
  c.startSpin = num(m, "rotationStart", 0);
  c.startSpinVar = num(m, "rotationStartVariance", 0);
  c.endSpin = num(m, "rotationEnd", 0);
  c.endSpinVar = num(m, "rotationEndVariance", 0);
  c.gravity = Vec2(num(m, "gravityx", 0), num(m, "gravityy", 0));
  c.speed = num(m, "speed", 0);
  c.speedVar = num(m, "speedVariance", 0);
  c.radialAccel = num(m, "radialAcceleration", 0);
  c.radialAccelVar = num(m, "radialAccelVariance", 0);
  c.tangentialAccel = num(m, "tangentialAcceleration", 0);
  c.tangentialAccelVar = num(m, "tangentialAccelVariance", 0);
  // Radius mode runs from maxRadius at birth to minRadius at death, so the larger name is the
  // start.
  c.startRadius = num(m, "maxRadius", 0);
  c.startRadiusVar = num(m, "maxRadiusVariance", 0);
  c.endRadius = num(m, "minRadius", -1);
  c.endRadiusVar = num(m, "minRadiusVariance", 0);
  c.rotatePerSecond = num(m, "rotatePerSecond", 0);
  c.rotatePerSecondVar = num(m, "rotatePerSecondVariance", 0);
  int src = static_cast<int>(num(m, "blendFuncSource", 770));
  int dst = static_cast<int>(num(m, "blendFuncDestination", 771));
  (void)src;
  // Destination GL_ONE is the additive glow; everything else draws as normal alpha.
  c.blend = dst == 1 ? BlendMode::Additive : BlendMode::Normal;
  c.textureFileName = valueAt(m, "textureFileName").asString();
  c.textureImageData = valueAt(m, "textureImageData").asString();
  return c;
}

// The fallback rate holds about maxParticles alive at once: 100 particles living 2 seconds gives
// 50 a second. A life of 0 with no rate gives 0, which update takes as no emission and which keeps
// it from dividing by zero.
float ParticleConfig::effectiveEmissionRate() const {
  if (emissionRate > 0) return emissionRate;
  return life > 0 ? maxParticles / life : 0.f;
}

// particles() and emitOne copy a Particle to and from a plain float array with memcpy, so padding
// or a field out of step with ParticleField would put values in the wrong lanes.
static_assert(sizeof(Particle) == kParticleFields * sizeof(float), "a particle is its fields, no padding");
static_assert(kParticleLanes == lanes::kWidth, "a block is one vector a field");
static_assert(offsetof(Particle, color) == kRed * sizeof(float) && offsetof(Particle, size) == kSize * sizeof(float) &&
                  offsetof(Particle, timeToLive) == kTimeToLive * sizeof(float) &&
                  offsetof(Particle, dir) == kDirX * sizeof(float) &&
                  offsetof(Particle, deltaRadius) == kDeltaRadius * sizeof(float),
              "the fields in Particle's order");

// Clears the live particles and starts emission again. The storage is kept and only ever grows, so
// a smaller config reuses the old room.
void ParticleEmitter::setConfig(const ParticleConfig& c) {
  config_ = c;
  reset();
  // Room for the most it will hold, so emitting never grows the arrays (bounded for odd files).
  size_t room = static_cast<size_t>(std::clamp(config_.maxParticles, 0, 4096));
  if (room > capacity_) growTo(room);
}

// Rounds up to whole blocks: a capacity of 5 becomes 8, which is 2 blocks of 100 floats. Existing
// blocks keep their contents and index, so live particles survive, but pointers taken from block()
// may dangle afterwards.
void ParticleEmitter::growTo(size_t capacity) {
  capacity_ = lanes::roundUp(capacity);
  blocks_.resize(capacity_ / kParticleLanes * kParticleBlockFloats);
}

// Rebuilds gathered_ on each call, so the returned reference shows the new contents after the next
// call.
const std::vector<Particle>& ParticleEmitter::particles() const {
  gathered_.resize(count_);
  for (size_t i = 0; i < count_; ++i) {
    float v[kParticleFields];
    for (int f = 0; f < kParticleFields; ++f) v[f] = at(static_cast<ParticleField>(f), i);
    std::memcpy(static_cast<void*>(&gathered_[i]), v, sizeof v);
  }
  return gathered_;
}

// Only the count is cleared; the old floats stay in blocks_ and are overwritten as new particles
// are emitted.
void ParticleEmitter::reset() {
  count_ = 0;
  pulled_ = false;
  emitCounter_ = 0;
  elapsed_ = 0;
  active_ = true;
}

void ParticleEmitter::stop() {
  active_ = false;
  elapsed_ = config_.duration;
  emitCounter_ = 0;
}

void ParticleEmitter::emitOne(const Vec2& origin) {
  const ParticleConfig& c = config_;
  Particle p;
  // base + spread * a number in [-1, 1), the numbers taken in the order they always were:
  // out of the random block in one go when it holds all of them, else one at a time.
  const bool gravity = c.mode == ParticleConfig::Mode::Gravity;
  // Must equal the number of times fill calls around for this config. The 15 are life, two
  // position, eight colour, start size, two spin and the angle. Gravity mode with an end size
  // takes 15 + 1 + 3 = 19. A new draw in fill needs a matching change here, or the block of
  // numbers is misread.
  const int draws = 15 + (c.endSize >= 0) + (gravity ? 3 : 2 + !(c.endRadius < 0));  // as fill takes them
  if (const uint32_t* numbers = Random::take(draws)) {
    fill(p, origin, [&](float base, float spread) { return base + spread * Random::minus1To1(*numbers++); });
  } else {
    fill(p, origin, [](float base, float spread) { return base + spread * Random::randMinus1To1(); });
  }
  // Reached when maxParticles was raised through config() or is above the room setConfig reserves.
  // It has to come before the lane pointer is taken, as growing can move the storage.
  if (count_ == capacity_) growTo(std::max<size_t>(8, capacity_ * 2));
  float v[kParticleFields];
  std::memcpy(v, static_cast<const void*>(&p), sizeof v);
  // Particle 6 goes to block 1, lane 2; its field f is then f * kParticleLanes floats further on.
  float* lane = writableBlock(count_ / kParticleLanes) + count_ % kParticleLanes;
  for (int f = 0; f < kParticleFields; ++f) lane[f * kParticleLanes] = v[f];
  ++count_;
}

// The order of the around calls is part of the result, because each one takes the next random
// number. The vertical position is drawn before the horizontal, and the braced colours are
// evaluated left to right.
template <class Spread>
void ParticleEmitter::fill(Particle& p, const Vec2& origin, Spread around) {
  const ParticleConfig& c = config_;
  p.timeToLive = std::max(0.f, around(c.life, c.lifeVar));
  float py = around(c.sourcePos.y, c.posVar.y);
  float px = around(c.sourcePos.x, c.posVar.x);
  p.pos = Vec2(px, py);
  p.startPos = origin;
  Color4F s{clamp01(around(c.startColor.r, c.startColorVar.r)), clamp01(around(c.startColor.g, c.startColorVar.g)),
            clamp01(around(c.startColor.b, c.startColorVar.b)), clamp01(around(c.startColor.a, c.startColorVar.a))};
  Color4F e{clamp01(around(c.endColor.r, c.endColorVar.r)), clamp01(around(c.endColor.g, c.endColorVar.g)),
            clamp01(around(c.endColor.b, c.endColorVar.b)), clamp01(around(c.endColor.a, c.endColorVar.a))};
  p.color = s;
  // Every delta is a change per second over the particle's life, so alpha going from 1 to 0 in 2
  // seconds gives -0.5. A life of 0 divides by 1 instead; such a particle is retired in the same
  // update that emits it.
  float ttl = p.timeToLive > 0 ? p.timeToLive : 1.f;
  p.deltaColor = {(e.r - s.r) / ttl, (e.g - s.g) / ttl, (e.b - s.b) / ttl, (e.a - s.a) / ttl};
  float startSize = std::max(0.f, around(c.startSize, c.startSizeVar));
  p.size = startSize;
  // A negative end size skips its draw and leaves deltaSize at 0, so the size holds. The count in
  // emitOne tests the same condition.
  if (c.endSize >= 0) {
    float endSize = std::max(0.f, around(c.endSize, c.endSizeVar));
    p.deltaSize = (endSize - startSize) / ttl;
  }
  float startSpin = around(c.startSpin, c.startSpinVar);
  float endSpin = around(c.endSpin, c.endSpinVar);
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / ttl;
  float a = around(c.angle, c.angleVar) * kDegToRad;
  if (c.mode == ParticleConfig::Mode::Gravity) {
    float speed = around(c.speed, c.speedVar);
    p.dir = Vec2(std::cos(a) * speed, std::sin(a) * speed);
    p.radialAccel = around(c.radialAccel, c.radialAccelVar);
    p.tangentialAccel = around(c.tangentialAccel, c.tangentialAccelVar);
    // Tells update to use the slower loop that works out a direction for each particle. It is set
    // at birth because the spread can give a pull even where the base value is 0.
    if (p.radialAccel != 0 || p.tangentialAccel != 0) pulled_ = true;
  } else {
    float startR = around(c.startRadius, c.startRadiusVar);
    float endR = c.endRadius < 0 ? startR : around(c.endRadius, c.endRadiusVar);
    p.radius = startR;
    p.deltaRadius = (endR - startR) / ttl;
    p.angle = a;
    p.degreesPerSecond = around(c.rotatePerSecond, c.rotatePerSecondVar) * kDegToRad;
    // The same negated cosine and sine as the Radius loop in move, so the particle starts on the
    // side of the source where its motion carries on.
    p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius) + p.pos;
  }
}

// New particles are emitted first and then moved and aged with the rest, so they take a full step
// in the update that creates them.
void ParticleEmitter::update(float dt, const Vec2& origin) {
  if (dt < 0) dt = 0;
  const ParticleConfig& c = config_;
  if (active_) {
    float rate = c.effectiveEmissionRate();
    if (rate > 0) {
      float every = 1.f / rate;
      // The counter stands still while the emitter is full, so a long wait doesn't save up a burst
      // for when room appears.
      if (static_cast<int>(count_) < c.maxParticles) emitCounter_ += dt;
      // Time left over carries to the next step. At 10 a second a dt of 0.25 emits two and keeps
      // about 0.05.
      while (static_cast<int>(count_) < c.maxParticles && emitCounter_ > every) {
        emitOne(origin);
        emitCounter_ -= every;
      }
    }
    elapsed_ += dt;
    if (c.duration >= 0 && elapsed_ > c.duration) stop();
  }
  // One loop for each kind of motion, so a particle's step asks nothing the emitter knows.
  bool died;
  if (c.mode != ParticleConfig::Mode::Gravity)
    died = move<Motion::Radius>(dt);
  else if (pulled_)
    died = move<Motion::PulledGravity>(dt);
  else
    died = move<Motion::Gravity>(dt);
  if (died) dropDead();
  // The flag clears only once no particle is left. Until then the pulled loop may run for
  // particles without a pull, which it moves by gravity alone.
  if (count_ == 0) pulled_ = false;
}

// Every particle steps, the ones that die this step too; dropDead throws those away after.
// True when some particle died.
template <ParticleEmitter::Motion kMotion>
bool ParticleEmitter::move(float dt) {
  using namespace lanes;
  const ParticleConfig& c = config_;
  const size_t n = count_;
  if constexpr (kMotion == Motion::PulledGravity) {
    for (size_t i = 0; i < n; ++i) {
      float* b = writableBlock(i / kWidth) + i % kWidth;
      auto f = [b](ParticleField k) -> float& { return b[k * kWidth]; };
      Vec2 acc = c.gravity;
      // Without radial or tangential pull the direction to the source adds nothing.
      if (f(kRadialAccel) != 0 || f(kTangentialAccel) != 0) {
        // The tangential direction is the radial one turned a quarter turn anticlockwise: an
        // offset of (3, 4) gives radial (0.6, 0.8) and tangential (-0.8, 0.6). A particle exactly
        // on the source has no direction, and the zero vector avoids normalizing nothing.
        Vec2 rel = Vec2(f(kPosX), f(kPosY)) - c.sourcePos;
        Vec2 radial = (rel.x || rel.y) ? rel.normalized() : Vec2();
        Vec2 tangential(-radial.y, radial.x);
        acc = radial * f(kRadialAccel) + tangential * f(kTangentialAccel) + c.gravity;
      }
      // Velocity changes before position, so the new speed already counts in this step. The vector
      // loop for plain gravity keeps the same order.
      f(kDirX) += acc.x * dt;
      f(kDirY) += acc.y * dt;
      f(kPosX) += f(kDirX) * dt;
      f(kPosY) += f(kDirY) * dt;
    }
  } else if constexpr (kMotion == Motion::Radius) {
    for (size_t i = 0; i < n; ++i) {
      float* b = writableBlock(i / kWidth) + i % kWidth;
      auto f = [b](ParticleField k) -> float& { return b[k * kWidth]; };
      f(kAngle) += f(kDegreesPerSecond) * dt;
      f(kRadius) += f(kDeltaRadius) * dt;
      Vec2 p = c.sourcePos + Vec2(-std::cos(f(kAngle)) * f(kRadius), -std::sin(f(kAngle)) * f(kRadius));
      f(kPosX) = p.x;
      f(kPosY) = p.y;
    }
  }
  const F4 step = splat(dt), zero = splat(0.f);
  const F4 pullX = splat(c.gravity.x * dt), pullY = splat(c.gravity.y * dt);
  const I4 lane = {0, 1, 2, 3};
  I4 died = {0, 0, 0, 0};
  // Ages all kinds of particle, and for plain gravity moves them too; the other two motions have
  // already set their positions above.
  for (size_t i = 0; i < n; i += kWidth) {
    float* b = writableBlock(i / kWidth);
    auto add = [b](ParticleField to, F4 v) { store(b + to * kWidth, load(b + to * kWidth) + v); };
    auto field = [b](ParticleField k) { return load(b + k * kWidth); };
    if constexpr (kMotion == Motion::Gravity) {
      add(kDirX, pullX);
      add(kDirY, pullY);
      add(kPosX, field(kDirX) * step);
      add(kPosY, field(kDirY) * step);
    }
    const F4 ttl = field(kTimeToLive) - step;
    store(b + kTimeToLive * kWidth, ttl);
    // The first mask leaves out leftover lanes in the last block. With 6 particles the second
    // block has n - i = 2, so only lanes 0 and 1 can report a death.
    died |= (lane < static_cast<int32_t>(n - i)) & (ttl <= zero);
    // Colours may drift outside 0 to 1 here; they are clamped when drawing turns them into bytes.
    add(kRed, field(kDeltaRed) * step);
    add(kGreen, field(kDeltaGreen) * step);
    add(kBlue, field(kDeltaBlue) * step);
    add(kAlpha, field(kDeltaAlpha) * step);
    const F4 grown = field(kSize) + field(kDeltaSize) * step;
    store(b + kSize * kWidth, higher(grown, zero));  // std::max(0, grown), lane by lane
    add(kRotation, field(kDeltaRotation) * step);
  }
  return (died[0] | died[1] | died[2] | died[3]) != 0;
}

// Order is kept, so the oldest stay first. If particle 1 of four dies, 2 moves to 1 and 3 to 2.
// The target is never ahead of the source, so nothing is overwritten before it is read.
void ParticleEmitter::dropDead() {
  // Each particle that lives moves down over the gaps, every field of it.
  size_t live = 0;
  for (size_t i = 0; i < count_; ++i) {
    const float* from = block(i / kParticleLanes) + i % kParticleLanes;
    // The same test move uses to report a death, so a reported particle is sure to be removed
    // here.
    if (from[kTimeToLive * kParticleLanes] <= 0) continue;
    if (live != i) {
      float* to = writableBlock(live / kParticleLanes) + live % kParticleLanes;
      for (int f = 0; f < kParticleFields; ++f) to[f * kParticleLanes] = from[f * kParticleLanes];
    }
    ++live;
  }
  count_ = live;
}

// Collects six bits a character and emits a byte whenever eight are ready: "TWFu" gives 19, 22, 5,
// 46 and so "Man". Both the standard and the URL alphabets are accepted, and decoding ends at the
// first '='.
std::vector<unsigned char> decodeBase64(const std::string& text) {
  auto val = [](char ch) -> int {
    if (ch >= 'A' && ch <= 'Z') return ch - 'A';
    if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
    if (ch >= '0' && ch <= '9') return ch - '0' + 52;
    if (ch == '+' || ch == '-') return 62;
    if (ch == '/' || ch == '_') return 63;
    return -1;
  };
  std::vector<unsigned char> out;
  out.reserve(text.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (char ch : text) {
    if (ch == '=') break;
    int v = val(ch);
    if (v < 0) continue;
    // Old bits fall off the top of acc, which does no harm: fewer than eight are still waiting at
    // any time, and the mask below picks out the byte. Bits left at the end that don't fill a byte
    // are dropped.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<unsigned char>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

std::vector<unsigned char> inflateMaybe(const std::vector<unsigned char>& data) {
  bool gz = data.size() > 2 && data[0] == 0x1f && data[1] == 0x8b;
  // A zlib header has 8 in the low four bits of its first byte, and its first two bytes read as
  // one big-endian number divide by 31: 0x78 0x9C is 30876, or 31 * 996.
  bool zl = data.size() > 2 && (data[0] & 0x0F) == 8 && ((data[0] << 8) | data[1]) % 31 == 0;
  if (!gz && !zl) return data;
  z_stream zs{};
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return data;  // 32: detect gzip or zlib header
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  std::vector<unsigned char> out;
  unsigned char buf[16384];
  int rc = Z_OK;
  // A cap keeps a hostile file from inflating without bound.
  const size_t kCap = 64u << 20;
  // The size is checked before each call, so the output can pass the cap by less than one buffer.
  while (rc == Z_OK && out.size() < kCap) {
    zs.next_out = buf;
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
  }
  inflateEnd(&zs);
  // Truncated or damaged data, and output stopped by the cap, give an empty result and not a
  // partial one. particleTextureFor then gets no image from it and goes on to the texture file
  // name.
  if (rc != Z_STREAM_END) return {};
  return out;
}

}  // namespace engine
