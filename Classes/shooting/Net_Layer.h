// Shows the nets that open where bullets touch fish, and resolves each net's catch.
#pragma once
#include <string>
#include <vector>

#include "engine/node/Layer.h"
#include "engine/render/Sprite.h"
#include "shooting/NetResolver.h"
#include "shooting/EffectPile.h"
#include "shooting/NodePool.h"

namespace engine {
class SpriteBatchNode;
}

class Bullet;

class Net_Layer : public engine::Layer {
 public:
  static Net_Layer* create();
  bool init() override;
  void net_open(int multiplier, const engine::Vec2& p);
  // Decides the net of bullet b on the live fish that may touch it (`near`, in id order, as
  // the bullet layer lists them); the ids killed are added to *killed.
  void checkcollision(Bullet* b, const std::vector<NetResolver::Near>& near, std::vector<int>* killed);

  // Ahead of play: nets of the cannon's kind and star effects ready for this many at once.
  void reserveNets(size_t count);
  void reserveStars(size_t count);
  static float netSeconds();   // a net's opening, from first scale to its removal
  static float starSeconds();  // a star effect's longest life

  engine::SpriteBatchNode* netBatch = nullptr;
  EffectPile* particles = nullptr;  // the star effects, in the order they began

 private:
  struct NetKind {
    int kind;  // the cannon's kind, whose net this is
    std::string frame;
    NodePool<engine::Sprite> pool;  // nets of this picture that have closed, with their actions
  };
  NetKind& netKind(int kind);
  static int cannonKind();
  engine::Sprite* makeNet(NetKind& nk, engine::Action** open);  // pooled with its action
  std::vector<NetKind> nets_;
};
