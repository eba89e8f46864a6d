// The process-wide door from the net to the play scene's catch decision.
#pragma once

class Bullet;
class Fish;
class Win_Lost_Manager;

class FishController {
 public:
  static FishController* getInstance();
  // The net statistics after the bullet are not part of the decision; kept for callers.
  bool compute_probability(Fish* f, int n, Bullet* b, int netValueSum = 0, int netTaskCount = 0);
  // The manager asked; the running play scene's by default.
  void setManager(Win_Lost_Manager* m) { manager_ = m; }
  Win_Lost_Manager* manager() const;

 private:
  FishController() = default;
  Win_Lost_Manager* manager_ = nullptr;
};
