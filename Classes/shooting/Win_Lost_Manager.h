// The catch decision: ordinary fish by chance against value and net size, task fish out of the
// task gold pools and the player's warehouses. Holds no state of the play.
#pragma once
#include <functional>

class Bullet;
class CatchSea;
class Fish;

class Win_Lost_Manager {
 public:
  void initialise() {}
  void clean() {}

  // True when fish f, one of n fish in the net of bullet b, is caught.
  bool fishDied(Fish* f, int n, Bullet* b);

  // The rampage bonus for a bullet multiplier (0 when rampage is off is the caller's business).
  static float baozouBonus(int multiplier);
  // The ordinary-fish threshold out of 10000 before the energy-cannon halving.
  static float ordinaryThreshold(int value, int n, float bonus);

  void setSea(CatchSea* sea) { sea_ = sea; }
  CatchSea* sea() const { return sea_; }

  // The inclusive draw; the game's randomInt unless a check wants a fixed one.
  std::function<int(int, int)> draw;

 private:
  int rand(int lo, int hi);
  CatchSea* sea_ = nullptr;
};
