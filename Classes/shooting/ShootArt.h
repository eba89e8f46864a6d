// Small helpers for the shooting layers' pictures.
#pragma once
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Sprite;
}  // namespace engine

class ShootArt {
 public:
  static bool hasFrame(const std::string& name);
  // A sprite from the frame cache, else from a file; null when neither has it.
  static engine::Sprite* sprite(const std::string& name);
  static std::string format(const char* pattern, int a);
  static std::string format(const char* pattern, int a, int b);
  static engine::Size win();
};
