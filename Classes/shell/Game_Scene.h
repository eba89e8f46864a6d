// The play scene: builds the stack of game layers, publishes itself through Global so the
// layers reach each other, shows the first-run guide, and runs the music rotation.
#pragma once
#include "engine/node/Scene.h"
#include "shooting/Win_Lost_Manager.h"
#include "sound/PlayMusicRotation.h"

class Scene_Layer;
class Fish_Layer;
class Bullet_Layer;
class Net_Layer;
class Role_Layer;
class Coin_Layer;
class Property_Layer;
class Frame_Layer;
class SpecialAnimationLayer;
class ButtonLayer;
class GameGuideLayer;

class Game_Scene : public engine::Scene {
 public:
  static const char* const kFirstLoginKey;  // "UserDefaultKey_FirstLogin"

  static Game_Scene* create();
  bool init() override;
  void onExit() override;
  ~Game_Scene() override;
  void update(float dt) override;  // nothing: each layer schedules its own

  void play_music();
  void stop_music(float dt);
  void stopMusicSchedule();
  PlayMusicRotation& music() { return music_; }

  // Set when the first-run guide is due (the user default key is true or absent).
  bool isGuideDue() const { return guideDue_; }

  // Not owned: the scene's children hold the layers. Null when a layer could not be made
  // (the frame layer without its layout) and, for the guide, while none is shown.
  GameGuideLayer* guideLayer = nullptr;
  int musicIndex = 0;
  Frame_Layer* frameLayer = nullptr;
  Scene_Layer* sceneLayer = nullptr;
  Role_Layer* roleLayer = nullptr;
  Fish_Layer* fishLayer = nullptr;
  Bullet_Layer* bulletLayer = nullptr;
  Net_Layer* netLayer = nullptr;
  Coin_Layer* coinLayer = nullptr;
  ButtonLayer* buttonLayer = nullptr;
  SpecialAnimationLayer* specialAnimationLayer = nullptr;
  Property_Layer* propertyLayer = nullptr;
  Win_Lost_Manager winLostManager;  // the catch decision, stateless

 private:
  void buildLayers();
  PlayMusicRotation music_;
  bool guideDue_ = false;
};
