// The particle simulation behind ParticleSystem, kept free of nodes so it can be stepped and
// checked on its own: the emitter settings of a particle plist, and the live particles.
// Gravity mode moves particles by speed, gravity and radial/tangential acceleration; radius
// mode turns them around the source while the radius runs from start to end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"

namespace engine {

struct ParticleConfig {
  enum class Mode { Gravity = 0, Radius = 1 };
  Mode mode = Mode::Gravity;
  int maxParticles = 100;
  float duration = -1;  // seconds; -1 emits for ever
  float angle = 90, angleVar = 0;
  float life = 1, lifeVar = 0;
  float emissionRate = 0;  // particles a second; 0 means maxParticles / life
  Vec2 sourcePos, posVar;
  Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
  Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
  float startSize = 10, startSizeVar = 0;
  float endSize = -1, endSizeVar = 0;  // -1: the start size all life long
  float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
  // Gravity mode.
  Vec2 gravity;
  float speed = 0, speedVar = 0;
  float radialAccel = 0, radialAccelVar = 0;
  float tangentialAccel = 0, tangentialAccelVar = 0;
  // Radius mode.
  float startRadius = 0, startRadiusVar = 0, endRadius = -1, endRadiusVar = 0;  // -1: same as start
  float rotatePerSecond = 0, rotatePerSecondVar = 0;
  BlendMode blend = BlendMode::Normal;
  std::string textureFileName;
  std::string textureImageData;  // base64 of a gzip'd (or plain) image, when the file embeds it

  // Reads the usual keys of a particle plist; missing keys keep the defaults above.
  static ParticleConfig fromValueMap(const ValueMap& m);
  float effectiveEmissionRate() const;
};

struct Particle {
  Vec2 pos;       // relative to the emitter's source point
  Vec2 startPos;  // where the emitter was (in the system's parent space) when it was born
  Color4F color, deltaColor;
  float size = 0, deltaSize = 0;
  float rotation = 0, deltaRotation = 0;
  float timeToLive = 0;
  // Gravity mode.
  Vec2 dir;
  float radialAccel = 0, tangentialAccel = 0;
  // Radius mode.
  float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

// The emitter keeps its particles field by field in blocks of four: a block holds each float
// of Particle (in Particle's order) for four particles side by side, so a step and the quad
// building work on four particles at once, and a small system's particles stay together in
// memory.
enum ParticleField : int {
  kPosX, kPosY, kStartX, kStartY,
  kRed, kGreen, kBlue, kAlpha, kDeltaRed, kDeltaGreen, kDeltaBlue, kDeltaAlpha,
  kSize, kDeltaSize, kRotation, kDeltaRotation, kTimeToLive,
  kDirX, kDirY, kRadialAccel, kTangentialAccel,
  kAngle, kDegreesPerSecond, kRadius, kDeltaRadius,
  kParticleFields
};
constexpr size_t kParticleLanes = 4;
constexpr size_t kParticleBlockFloats = kParticleFields * kParticleLanes;

class ParticleEmitter {
 public:
  void setConfig(const ParticleConfig& c);
  ParticleConfig& config() { return config_; }
  const ParticleConfig& config() const { return config_; }

  // One step: emit what the rate asks for, move, age and retire particles. `origin` is the
  // emitter's position at this moment, stored into new particles' startPos.
  void update(float dt, const Vec2& origin = Vec2());
  void stop();     // no more emission; live particles play out
  void reset();    // emission starts over, particles cleared
  bool isActive() const { return active_; }
  bool isFinished() const { return !active_ && count_ == 0; }
  size_t count() const { return count_; }
  // Particle i's value of field f, for i below count().
  float at(ParticleField f, size_t i) const { return blocks_[slot(f, i)]; }
  // Block b (particles 4b to 4b + 3): field f of its particles at f * kParticleLanes. The last
  // block's lanes past count() hold leftovers, to be computed and ignored.
  const float* block(size_t b) const { return blocks_.data() + b * kParticleBlockFloats; }
  // The live particles gathered whole, oldest first (a copy made when asked: for checks and tools).
  const std::vector<Particle>& particles() const;
  float elapsed() const { return elapsed_; }

 private:
  static size_t slot(ParticleField f, size_t i) {
    return i / kParticleLanes * kParticleBlockFloats + static_cast<size_t>(f) * kParticleLanes + i % kParticleLanes;
  }
  float* writableBlock(size_t b) { return blocks_.data() + b * kParticleBlockFloats; }
  void emitOne(const Vec2& origin);
  template <class Spread>
  void fill(Particle& p, const Vec2& origin, Spread around);
  void growTo(size_t capacity);
  enum class Motion { Radius, Gravity, PulledGravity };
  template <Motion kMotion>
  bool move(float dt);  // steps every particle and ages it; true when some died
  void dropDead();      // keeps the live ones, in order
  ParticleConfig config_;
  std::vector<float> blocks_;  // capacity_ / kParticleLanes blocks
  size_t count_ = 0, capacity_ = 0;
  mutable std::vector<Particle> gathered_;
  bool pulled_ = false;  // some live particle has a radial or tangential pull
  float emitCounter_ = 0;
  float elapsed_ = 0;
  bool active_ = true;
};

// base64 text to bytes; characters outside the alphabet are skipped.
std::vector<unsigned char> decodeBase64(const std::string& text);
// gzip or zlib data to bytes; data that is neither comes back unchanged.
std::vector<unsigned char> inflateMaybe(const std::vector<unsigned char>& data);

}  // namespace engine
