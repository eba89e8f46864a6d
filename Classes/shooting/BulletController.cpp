/*
 * Tests a circle against a turned box. Box::of stores the half sizes with the cosine and sine,
 * touches reuses them for each circle, and compute_collision_r does both for a single test.
 */
#include "shooting/BulletController.h"

#include <algorithm>
#include <cmath>

BulletController* BulletController::getInstance() {
  static BulletController instance;
  return &instance;
}

BulletController::Box BulletController::Box::of(float cx, float cy, float rw, float rh,
                                               float angle) {
  return Box{cx, cy, rw * 0.5f, rh * 0.5f, std::cos(angle), std::sin(angle)};
}

bool BulletController::Box::touches(float px, float py, float r) const {
  // Bring the circle centre into the box's own frame, then measure to the nearest box point.
  float dx = px - cx, dy = py - cy;
  // Turns the offset back by the box's angle. At 90 degrees c is 0 and s is 1, so the offset (0,
  // 5) becomes u = 5, v = 0.
  float u = dx * c + dy * s;
  float v = -dx * s + dy * c;
  // Inside the box's span the difference is 0, so a circle centred in the box touches it at any
  // radius.
  float du = u - std::clamp(u, -hw, hw);
  float dv = v - std::clamp(v, -hh, hh);
  return r * r >= du * du + dv * dv;
}

bool BulletController::compute_collision_r(float cx, float cy, float rw, float rh, float angle,
                                           float px, float py, float r) {
  return Box::of(cx, cy, rw, rh, angle).touches(px, py, r);
}
