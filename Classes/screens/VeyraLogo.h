// The partner's logo: one second of its splash, then the first loading with a fade. The game
// itself never switches here; a launch may start on it.
#pragma once
#include "engine/node/Layer.h"

class VeyraLogo : public engine::Layer {
 public:
  static constexpr float kShowSeconds = 1.0f;
  static constexpr const char* kTimerKey = "VeyraLogo.done";

  static VeyraLogo* create();
  bool init() override;
  void onEnter() override;
  void timeUp();
};
