// The particle effects of one layer, kept by it and dropped with it: each file is read once,
// and finished effects are played again (nets and coins open many a second).
#pragma once
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/ui/ParticleSystem.h"
#include "shooting/NodePool.h"

namespace engine {
class Texture2D;
}

class ParticleStock {
 public:
  ParticleStock();
  ~ParticleStock();
  ParticleStock(const ParticleStock&) = delete;
  ParticleStock& operator=(const ParticleStock&) = delete;

  // An effect that removes itself when done; null when the file cannot be read.
  engine::ParticleSystem* particle(const std::string& plist);
  // Reads the file now, so that the first effect costs no reading; false when unreadable.
  bool preload(const std::string& plist);
  // Reads the file and keeps `count` of its effects ready, so that play reaching that many at
  // once builds none (an effect is a node with its particle list: a few heap blocks each).
  bool preload(const std::string& plist, size_t count);
  // An effect's longest life in seconds (emission plus the longest particle life); 0 unreadable.
  float seconds(const std::string& plist);

 private:
  struct Proto {
    engine::ParticleConfig config;
    engine::RefPtr<engine::Texture2D> texture;
    NodePool<engine::ParticleSystem> pool;  // finished effects, ready to play again
  };
  Proto* proto(const std::string& plist);  // null when unreadable (tried again next time)
  std::map<std::string, Proto> protos_;
};
