// The root of what is on screen; the director runs one at a time.
#pragma once
#include "engine/node/Node.h"

namespace engine {

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
};

}  // namespace engine
