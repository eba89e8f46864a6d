// Shows the nets that open where bullets touch fish, with their stars.
#pragma once
#include <string>
#include <vector>

#include "engine/node/Layer.h"
#include "engine/render/Sprite.h"
#include "play/PlayScene.h"
#include "shooting/EffectPile.h"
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
  // Ahead of play: nets of the cannon's kind and star effects ready for this many at once.
  void reserveNets(size_t count);
  void reserveStars(size_t count);
  static float netSeconds();  // a net's opening, from first scale to its removal
  float starSeconds();        // a star effect's longest life

  engine::SpriteBatchNode* netBatch = nullptr;
  EffectPile* particles = nullptr;  // the star effects, in the order they began

 private:
  struct NetKind {
    int kind;  // the cannon's kind, whose net this is
    std::string frame;
    NodePool<engine::Sprite> pool;  // nets of this picture that have closed, with their actions
  };
  NetKind& netKind(int kind);
  engine::Sprite* makeNet(NetKind& nk, engine::Action** open);  // pooled with its action
  std::vector<NetKind> nets_;
  ParticleStock stars_;
};
