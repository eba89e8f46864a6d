/*
 * Keeps one prototype per particle file, made on first use, and builds or reuses effects from it.
 * Each public call goes through proto(), so preloading is optional and only moves the cost
 * earlier. Finished effects return to use by leaving their parent, which the pool checks for.
 */
#include "shooting/ParticleStock.h"

#include <algorithm>

#include "engine/sprite/Texture2D.h"

ParticleStock::ParticleStock() = default;
ParticleStock::~ParticleStock() = default;

ParticleStock::Proto* ParticleStock::proto(const std::string& plist) {
  auto it = protos_.find(plist);
  if (it == protos_.end()) {
    engine::ParticleSystem* first = engine::ParticleSystem::create(plist);
    if (!first) return nullptr;
    it = protos_
             .emplace(plist, Proto{first->config(), engine::RefPtr<engine::Texture2D>(first->getTexture()), {}})
             .first;
    // The picture is made already: copies for new effects need not carry its bytes.
    if (it->second.texture) std::string().swap(it->second.config.textureImageData);
  }
  // Map entries do not move when others are added, so the pointer stays good for the life of the
  // stock.
  return &it->second;
}

bool ParticleStock::preload(const std::string& plist) { return proto(plist) != nullptr; }

float ParticleStock::seconds(const std::string& plist) {
  Proto* p = proto(plist);
  if (!p) return 0;
  const engine::ParticleConfig& c = p->config;
  // A negative duration counts as 0. Emission 0.1, life 0.4 and variance 0.3 give 0.8 seconds.
  return std::max(0.0f, c.duration) + c.life + std::max(0.0f, c.lifeVar);
}

bool ParticleStock::preload(const std::string& plist, size_t count) {
  Proto* p = proto(plist);
  if (!p) return false;
  p->pool.reserve(count);
  // The pool stops taking nodes at kMaxItems, so without the min a larger count would loop for
  // ever.
  while (p->pool.size() < std::min(count, NodePool<engine::ParticleSystem>::kMaxItems)) {
    engine::ParticleSystem* s = engine::ParticleSystem::createWithConfig(p->config, p->texture.get());
    if (!s) break;
    s->setAutoRemoveOnFinish(true);
    p->pool.add(s);
  }
  return true;
}

engine::ParticleSystem* ParticleStock::particle(const std::string& plist) {
  Proto* found = proto(plist);
  if (!found) return nullptr;
  if (auto* item = found->pool.takeFree()) {
    engine::ParticleSystem* s = item->node.get();
    // A reused effect has already run out and must be restarted. The caller should give it a
    // parent soon, since without one the pool may count it as free.
    s->resetSystem();
    s->setAutoRemoveOnFinish(true);
    return s;
  }
  engine::ParticleSystem* s = engine::ParticleSystem::createWithConfig(found->config, found->texture.get());
  if (s) {
    s->setAutoRemoveOnFinish(true);
    found->pool.add(s);
  }
  return s;
}
