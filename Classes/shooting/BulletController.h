// The closed-form circle-against-turned-box test shared by bullets and nets.
#pragma once

class BulletController {
 public:
  static BulletController* getInstance();

  // Box centred on (cx, cy), rw by rh, turned by angle radians; circle at (px, py) of radius r.
  static bool compute_collision_r(float cx, float cy, float rw, float rh, float angle, float px,
                                  float py, float r);

 private:
  BulletController() = default;
};
