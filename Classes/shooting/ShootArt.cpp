#include "shooting/ShootArt.h"

#include <algorithm>

#include <cstdio>
#include <map>
#include <vector>

#include "engine/director/Director.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"
#include "engine/ui/ParticleSystem.h"
#include "shell/Game_Scene.h"
#include "core/Global.h"
#include "core/Singleton.h"
#include "shooting/NodePool.h"

std::string ShootArt::format(const char* pattern, int a) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}

std::string ShootArt::format(const char* pattern, int a, int b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

bool ShootArt::hasFrame(const std::string& name) {
  return engine::SpriteFrameCache::getInstance()->spriteFrameByName(name) != nullptr;
}

engine::Animation* ShootArt::frames(const char* pattern, int from, int to, float delay,
                                    bool restoreFirst) {
  auto* cache = engine::SpriteFrameCache::getInstance();
  std::vector<engine::SpriteFrame*> list;
  for (int i = from; i <= to; ++i)
    if (auto* f = cache->spriteFrameByName(format(pattern, i))) list.push_back(f);
  if (list.empty()) return nullptr;
  engine::Animation* a = engine::Animation::createWithSpriteFrames(list, delay);
  if (a) a->setRestoreOriginalFrame(restoreFirst);
  return a;
}

namespace {
struct SharedFrames {
  std::string pattern;
  int from, to;
  float delay;
  bool restore;
  uint64_t generation;
  engine::RefPtr<engine::Animation> animation;
};
std::vector<SharedFrames>& sharedFrameList() {
  static std::vector<SharedFrames> list;  // a handful of effects
  return list;
}
}  // namespace

engine::Animation* ShootArt::sharedFrames(const char* pattern, int from, int to, float delay, bool restoreFirst) {
  uint64_t gen = engine::SpriteFrameCache::getInstance()->generation();
  for (SharedFrames& s : sharedFrameList()) {
    if (s.from != from || s.to != to || s.delay != delay || s.restore != restoreFirst || s.pattern != pattern)
      continue;
    if (s.generation != gen) {
      s.animation = frames(pattern, from, to, delay, restoreFirst);
      s.generation = gen;
    }
    return s.animation.get();
  }
  engine::Animation* a = frames(pattern, from, to, delay, restoreFirst);
  sharedFrameList().push_back(SharedFrames{pattern, from, to, delay, restoreFirst, gen, engine::RefPtr<engine::Animation>(a)});
  return a;
}

void ShootArt::forgetSharedFrames() { sharedFrameList().clear(); }

engine::Sprite* ShootArt::sprite(const std::string& name) {
  if (hasFrame(name)) return engine::Sprite::createWithSpriteFrameName(name);
  return engine::Sprite::create(name);
}

Game_Scene* ShootArt::scene() { return Singleton<Global>::instance()->gameScene; }

engine::Size ShootArt::win() {
  engine::Size s = engine::Director::getInstance()->getWinSize();
  if (s.width <= 0 || s.height <= 0) return engine::Size(800, 480);
  return s;
}

namespace {
struct ParticleProto {
  engine::ParticleConfig config;
  engine::RefPtr<engine::Texture2D> texture;
  NodePool<engine::ParticleSystem> pool;  // finished effects, ready to play again
};

// Null when the file cannot be read (tried again next time).
ParticleProto* particleProto(const std::string& plist) {
  static std::map<std::string, ParticleProto> protos;  // nets and coins open many a second
  auto it = protos.find(plist);
  if (it == protos.end()) {
    engine::ParticleSystem* first = engine::ParticleSystem::create(plist);
    if (!first) return nullptr;
    it = protos
             .emplace(plist, ParticleProto{first->config(), engine::RefPtr<engine::Texture2D>(first->getTexture()), {}})
             .first;
    // The picture is made already: copies for new effects need not carry its bytes.
    if (it->second.texture) std::string().swap(it->second.config.textureImageData);
  }
  return &it->second;
}
}  // namespace

bool ShootArt::preloadParticle(const std::string& plist) { return particleProto(plist) != nullptr; }

float ShootArt::particleSeconds(const std::string& plist) {
  ParticleProto* proto = particleProto(plist);
  if (!proto) return 0;
  const engine::ParticleConfig& c = proto->config;
  return std::max(0.0f, c.duration) + c.life + std::max(0.0f, c.lifeVar);
}

bool ShootArt::preloadParticle(const std::string& plist, size_t count) {
  ParticleProto* proto = particleProto(plist);
  if (!proto) return false;
  proto->pool.reserve(count);
  while (proto->pool.size() < std::min(count, NodePool<engine::ParticleSystem>::kMaxItems)) {
    engine::ParticleSystem* p = engine::ParticleSystem::createWithConfig(proto->config, proto->texture.get());
    if (!p) break;
    p->setAutoRemoveOnFinish(true);
    proto->pool.add(p);
  }
  return true;
}

engine::ParticleSystem* ShootArt::particle(const std::string& plist) {
  ParticleProto* found = particleProto(plist);
  if (!found) return nullptr;
  ParticleProto& proto = *found;
  if (auto* item = proto.pool.takeFree()) {
    engine::ParticleSystem* p = item->node.get();
    p->resetSystem();
    p->setAutoRemoveOnFinish(true);
    return p;
  }
  engine::ParticleSystem* p = engine::ParticleSystem::createWithConfig(proto.config, proto.texture.get());
  if (p) {
    p->setAutoRemoveOnFinish(true);
    proto.pool.add(p);
  }
  return p;
}
