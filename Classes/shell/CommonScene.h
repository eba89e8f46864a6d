// The plain scene every layer screen is wrapped in.
#pragma once
#include "engine/node/Scene.h"

class CommonScene : public engine::Scene {
 public:
  static CommonScene* create();
};
