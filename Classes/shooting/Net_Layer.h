// Shows the nets that open where bullets touch fish, and resolves each net's catch.
#pragma once
#include "engine/node/Layer.h"

namespace engine {
class SpriteBatchNode;
}

class Bullet;

class Net_Layer : public engine::Layer {
 public:
  static Net_Layer* create();
  bool init() override;
  void net_open(int multiplier, const engine::Vec2& p);
  void checkcollision(Bullet* b);

  engine::SpriteBatchNode* netBatch = nullptr;
  engine::Node* particles = nullptr;
};
