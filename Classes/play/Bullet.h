// One shot in flight: its serial number, flight angle and the multiplier it was paid at.
#pragma once
#include <cstdint>

namespace engine {
class Sprite;
}

class Bullet {
 public:
  Bullet() = default;
  virtual ~Bullet() = default;
  virtual float rotation() const { return rotation_; }
  virtual void set_rotation(float degrees) { rotation_ = degrees; }

  int id = -1;
  uint16_t multiplier = 0xFFFF;
  engine::Sprite* sprite = nullptr;  // lives in the bullet layer's batch; not owned

 private:
  float rotation_ = 0;
};
