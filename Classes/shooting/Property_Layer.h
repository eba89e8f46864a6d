// The item layer of the play scene; nothing in this game puts items on it yet.
#pragma once
#include "engine/node/Layer.h"

class Property_Layer : public engine::Layer {
 public:
  static Property_Layer* create();
};
