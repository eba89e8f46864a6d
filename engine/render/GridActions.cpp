/*
 * Bends a sprite by rewriting the offsets of its grid vertices from sine waves on every update.
 * startWithTarget lays the grid, update moves it and stop takes it away. A target that is not a
 * sprite leaves sprite_ null, and the action then runs its time without effect.
 */
#include "engine/render/GridActions.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"

namespace engine {

Waves* Waves::create(float duration, const Size& gridSize, unsigned waves, float amplitude, bool horizontal,
                     bool vertical) {
  Waves* w = new Waves();
  if (w->init(duration, gridSize, waves, amplitude, horizontal, vertical)) return static_cast<Waves*>(w->autorelease());
  delete w;
  return nullptr;
}

bool Waves::init(float duration, const Size& gridSize, unsigned waves, float amplitude, bool horizontal,
                 bool vertical) {
  if (!initWithDuration(duration)) return false;
  // A grid past a few hundred cells a side would only cost time; keep it sane.
  cols_ = std::max(1, std::min(512, int(gridSize.width)));
  rows_ = std::max(1, std::min(512, int(gridSize.height)));
  waves_ = waves;
  amplitude_ = amplitude;
  horizontal_ = horizontal;
  vertical_ = vertical;
  return true;
}

void Waves::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  sprite_ = dynamic_cast<Sprite*>(target);
  if (sprite_) sprite_->setGrid(cols_, rows_);
}

void Waves::update(float t) {
  if (!sprite_) return;
  if (t >= 1.f) {
    sprite_->clearGrid();
    return;
  }
  // The final update removes the grid, so one that follows without a new start has to lay it
  // again.
  if (!sprite_->hasGrid()) sprite_->setGrid(cols_, rows_);
  const Size& cs = sprite_->getContentSize();
  std::vector<Vec2>& off = sprite_->gridOffsets();
  const float phase = t * float(M_PI) * 2.f * float(waves_);
  const float amp = amplitude_ * amplitudeRate_;
  for (int j = 0; j <= rows_; ++j) {
    float y = cs.height * j / rows_;
    for (int i = 0; i <= cols_; ++i) {
      float x = cs.width * i / cols_;
      // A row holds one vertex more than it has cells, hence the stride of cols_ + 1. Offsets are
      // set afresh, never accumulated. Over a width of 320 the sine advances 3.2 radians, about
      // half a wave.
      Vec2& o = off[size_t(j) * (cols_ + 1) + i];
      o = Vec2();
      if (horizontal_) o.y = std::sin(phase + x * 0.01f) * amp;
      if (vertical_) o.x = std::sin(phase + y * 0.01f) * amp;
    }
  }
}

void Waves::stop() {
  if (sprite_) sprite_->clearGrid();
  sprite_ = nullptr;
  ActionInterval::stop();
}

}  // namespace engine
