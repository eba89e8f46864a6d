// Bubbles rising from the corners of the title (kind 0) and map (kind 1) screens.
#pragma once
#include "engine/node/Layer.h"

namespace engine {
class ParticleBatchNode;
}

class BubbleLayer : public engine::Layer {
 public:
  static BubbleLayer* createWithFromLayer(int fromLayer);
  int getFromLayer() const { return fromLayer_; }
  engine::ParticleBatchNode* getBatchNode() const { return batch_; }

 protected:
  BubbleLayer() = default;
  bool initWithFromLayer(int fromLayer);

  engine::ParticleBatchNode* batch_ = nullptr;
  int fromLayer_ = 0;
};
