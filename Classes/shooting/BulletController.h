// The closed-form circle-against-turned-box test shared by bullets and nets.
#pragma once

class BulletController {
 public:
  static BulletController* getInstance();

  // Box centred on (cx, cy), rw by rh, turned by angle radians; circle at (px, py) of radius r.
  static bool compute_collision_r(float cx, float cy, float rw, float rh, float angle, float px,
                                  float py, float r);

  // A box with its turn worked out once, for testing many circles against it.
  struct Box {
    float cx, cy, hw, hh, c, s;
    static Box of(float cx, float cy, float rw, float rh, float angle);
    bool touches(float px, float py, float r) const;
  };

 private:
  BulletController() = default;
};
