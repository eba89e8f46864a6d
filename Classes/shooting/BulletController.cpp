#include "shooting/BulletController.h"

#include <algorithm>
#include <cmath>

BulletController* BulletController::getInstance() {
  static BulletController instance;
  return &instance;
}

bool BulletController::compute_collision_r(float cx, float cy, float rw, float rh, float angle,
                                           float px, float py, float r) {
  // Bring the circle centre into the box's own frame, then measure to the nearest box point.
  float dx = px - cx, dy = py - cy;
  float c = std::cos(angle), s = std::sin(angle);
  float u = dx * c + dy * s;
  float v = -dx * s + dy * c;
  float cu = std::clamp(u, -rw * 0.5f, rw * 0.5f);
  float cv = std::clamp(v, -rh * 0.5f, rh * 0.5f);
  float du = u - cu, dv = v - cv;
  return r * r >= du * du + dv * dv;
}
