// Plays a frame animation on a node (sprites show the frames; see Node::setDisplayFrame).
#pragma once
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
 public:
  Animate* clone() const override;
  static Animate* create(Animation* animation);
  bool init(Animation* animation);
  ~Animate() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  Animation* getAnimation() const { return animation_; }

 private:
  Animation* animation_ = nullptr;  // retained
  SpriteFrame* original_ = nullptr;  // retained while running
  size_t nextFrame_ = 0;
  unsigned executedLoops_ = 0;
  unsigned loops_ = 1;   // the animation's, read at the start
  float slack_ = 0;      // the time tolerance as a share of one loop
};

}  // namespace engine
