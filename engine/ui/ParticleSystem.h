// A particle system node read from a particle plist: the emitter simulation of
// ParticleEmitter drawn as one textured quad per particle. Free particles stay where they
// were born when the system moves (trails); grouped ones move with it. With auto-removal
// on, the system leaves its parent once emission has ended and the last particle died.
#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ParticleEmitter.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
 public:
  enum class PositionType { FREE, GROUPED };

  static ParticleSystem* create(const std::string& plistFile);
  static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture);
  bool initWithFile(const std::string& plistFile);
  bool initWithConfig(const ParticleConfig& config, Texture2D* texture);

  // The emitter's settings; changes take effect for particles born from then on.
  ParticleConfig& config() { return emitter_.config(); }
  const ParticleEmitter& emitter() const { return emitter_; }

  void setStartSize(float v) { config().startSize = v; }
  float getStartSize() const { return emitter_.config().startSize; }
  void setStartSizeVar(float v) { config().startSizeVar = v; }
  void setEndSize(float v) { config().endSize = v; }
  float getEndSize() const { return emitter_.config().endSize; }
  void setEndSizeVar(float v) { config().endSizeVar = v; }
  void setLife(float v) { config().life = v; }
  float getLife() const { return emitter_.config().life; }
  void setLifeVar(float v) { config().lifeVar = v; }
  float getLifeVar() const { return emitter_.config().lifeVar; }
  void setPosVar(const Vec2& v) { config().posVar = v; }
  const Vec2& getPosVar() const { return emitter_.config().posVar; }
  void setGravity(const Vec2& g) { config().gravity = g; }
  const Vec2& getGravity() const { return emitter_.config().gravity; }
  void setSpeed(float v) { config().speed = v; }
  void setSpeedVar(float v) { config().speedVar = v; }
  void setAngle(float v) { config().angle = v; }
  void setAngleVar(float v) { config().angleVar = v; }
  void setDuration(float v) { config().duration = v; }
  float getDuration() const { return emitter_.config().duration; }
  void setEmissionRate(float v) { config().emissionRate = v; }
  float getEmissionRate() const { return emitter_.config().effectiveEmissionRate(); }
  void setTotalParticles(int n) { config().maxParticles = n; }
  int getTotalParticles() const { return emitter_.config().maxParticles; }
  void setStartColor(const Color4F& c) { config().startColor = c; }
  void setEndColor(const Color4F& c) { config().endColor = c; }
  void setBlendAdditive(bool additive) { config().blend = additive ? BlendMode::Additive : BlendMode::Normal; }
  BlendMode getBlendMode() const { return emitter_.config().blend; }
  void setPositionType(PositionType t) { positionType_ = t; }
  PositionType getPositionType() const { return positionType_; }

  void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
  void stopSystem() { emitter_.stop(); }
  void resetSystem() { emitter_.reset(); }
  bool isActive() const { return emitter_.isActive(); }
  int getParticleCount() const { return static_cast<int>(emitter_.count()); }

  void setTexture(Texture2D* t);
  Texture2D* getTexture() const { return texture_.get(); }

  void onEnter() override;
  void update(float dt) override;
  void draw(Renderer* r, const AffineTransform& nodeToWorld) override;

 protected:
  ParticleSystem() = default;
  ~ParticleSystem() override;
  ParticleEmitter emitter_;
  RefPtr<Texture2D> texture_;
  PositionType positionType_ = PositionType::FREE;
  bool autoRemoveOnFinish_ = false;
};

// Holds particle systems that share one texture, so the renderer draws them as one run.
class ParticleBatchNode : public Node {
 public:
  static ParticleBatchNode* create(const std::string& imageFile, int capacity = 500);
  static ParticleBatchNode* createWithTexture(Texture2D* tex, int capacity = 500);
  bool initWithTexture(Texture2D* tex, int capacity);
  Texture2D* getTexture() const { return texture_.get(); }
  int getCapacity() const { return capacity_; }
  // Systems added here draw with the batch's texture.
  void addChild(Node* child, int z, int tag) override;
  using Node::addChild;

 protected:
  ParticleBatchNode() = default;
  ~ParticleBatchNode() override;
  RefPtr<Texture2D> texture_;
  int capacity_ = 500;
};

// The bytes a particle of colour c draws with: each channel clamped to [0, 1], times 255
// (alpha: times the node's opacity), rounded half up; a channel that is not a number draws
// full. The first is what draw uses (the whole part plus the rounded-off fraction, in float,
// over a system's channels at once), the second the reference it must agree with (adding the
// half in double).
Color4B particleColourBytes(const Color4F& c, uint8_t opacity);
Color4B particleColourBytesPortable(const Color4F& c, uint8_t opacity);

// The texture of a particle file: its embedded image when it has one, else its
// textureFileName looked up beside the plist and then by name. Cached per plist.
Texture2D* particleTextureFor(const std::string& plistFullPath, const ParticleConfig& config);

}  // namespace engine
