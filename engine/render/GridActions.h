// The wave distortion: a sprite drawn as a grid of cells whose vertices swing on sine waves
// for the action's duration. Horizontal waves run along x and lift the picture up and down;
// vertical waves run along y and push it sideways. `waves` full swings over the duration,
// `amplitude` points at the crest. The sprite is drawn flat again when the action ends.
#pragma once
#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

class Sprite;

class Waves : public ActionInterval {
 public:
  static Waves* create(float duration, const Size& gridSize, unsigned waves, float amplitude, bool horizontal,
                       bool vertical);
  bool init(float duration, const Size& gridSize, unsigned waves, float amplitude, bool horizontal, bool vertical);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

  float getAmplitude() const { return amplitude_; }
  void setAmplitudeRate(float r) { amplitudeRate_ = r; }

 private:
  Sprite* sprite_ = nullptr;  // the target, when it is a sprite
  int cols_ = 0, rows_ = 0;
  unsigned waves_ = 0;
  float amplitude_ = 0, amplitudeRate_ = 1;
  bool horizontal_ = false, vertical_ = false;
};

}  // namespace engine
