// Small helpers for the shooting layers' pictures and frame animations.
#pragma once
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Animation;
class Sprite;
class Node;
class ParticleSystem;
}  // namespace engine

class Game_Scene;

class ShootArt {
 public:
  // Frames named by a printf pattern for from..to; missing names are skipped; null when none.
  static engine::Animation* frames(const char* pattern, int from, int to, float delay,
                                   bool restoreFirst = false);
  // The same, built once and shared (until the frame cache changes): callers must not change it.
  static engine::Animation* sharedFrames(const char* pattern, int from, int to, float delay,
                                         bool restoreFirst = false);
  static void forgetSharedFrames();
  static bool hasFrame(const std::string& name);
  // A sprite from the frame cache, else from a file; null when neither has it.
  static engine::Sprite* sprite(const std::string& name);
  static std::string format(const char* pattern, int a);
  static std::string format(const char* pattern, int a, int b);
  // A particle effect that removes itself when done; each file is read once per process.
  static engine::ParticleSystem* particle(const std::string& plist);
  // Reads the file now, so that the first effect costs no reading; false when unreadable.
  static bool preloadParticle(const std::string& plist);
  // Reads the file and keeps `count` of its effects ready, so that play reaching that many at
  // once builds none (an effect is a node with its particle list: a few heap blocks each).
  static bool preloadParticle(const std::string& plist, size_t count);
  // An effect's longest life in seconds (emission plus the longest particle life); 0 unreadable.
  static float particleSeconds(const std::string& plist);
  static Game_Scene* scene();
  static engine::Size win();
};
