/*
 * Passes each catch decision to the manager that was set, or to one shared fallback while none is,
 * so callers never get a null manager.
 */
#include "shooting/FishController.h"

#include "shooting/Win_Lost_Manager.h"

FishController* FishController::getInstance() {
  static FishController instance;
  return &instance;
}

Win_Lost_Manager* FishController::manager() const {
  static Win_Lost_Manager fallback;  // stateless, so any instance decides the same
  return manager_ ? manager_ : &fallback;
}

bool FishController::compute_probability(Fish* f, int n, Bullet* b, int, int) {
  return manager()->fishDied(f, n, b);
}
