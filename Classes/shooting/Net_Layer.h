// Shows the nets that open where bullets touch fish, with their stars.
#pragma once
#include <string>
#include <vector>

#include "engine/node/Layer.h"
#include "engine/render/Sprite.h"
#include "play/PlayScene.h"
#include "shooting/NodePool.h"
#include "shooting/ParticleStock.h"

namespace engine {
class SpriteBatchNode;
}

class Net_Layer : public engine::Layer, public PlayPart {
 public:
  static Net_Layer* create(PlayScene* play = nullptr);
  bool init() override;
  void net_open(int multiplier, const engine::Vec2& p);

  engine::SpriteBatchNode* netBatch = nullptr;
  engine::Node* particles = nullptr;

 private:
  struct NetKind {
    int kind;  // the cannon's kind, whose net this is
    std::string frame;
    NodePool<engine::Sprite> pool;  // nets of this picture that have closed, with their actions
  };
  std::vector<NetKind> nets_;
  ParticleStock stars_;
};
