// The sea behind the fish: the scene's backgrounds in turn, the next one sliding in behind a
// sweeping wave at every tide.
#pragma once
#include <string>

#include "engine/node/Layer.h"

namespace engine {
class Sprite;
class Node;
}  // namespace engine

class Scene_Layer : public engine::Layer {
 public:
  static constexpr float kSlideSeconds = 4.0f;
  static constexpr float kWaveMoveSeconds = 5.0f;
  static constexpr float kWaveFrameSeconds = 0.2f;
  static constexpr unsigned kWaveLoops = 13;
  static constexpr int kTagBackground = 700;

  static Scene_Layer* create();
  bool init() override;
  ~Scene_Layer() override;

  void changeBackground();
  static std::string getFrameBG(int k);  // "bg_%d_frame.jpg"
  void func_change_end(engine::Node* node, int slot);
  void func_ware_end();

  engine::Sprite* backgroundSlots[3] = {nullptr, nullptr, nullptr};  // slots 1 to 3, children
  engine::Sprite* waveSprite = nullptr;
  int backgroundStep = 0;
};
