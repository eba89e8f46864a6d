// The play scene: builds the stack of game layers and hands each the PlayScene through which
// they reach one another, shows the first-run guide, and runs the music rotation.
#pragma once
#include <memory>

#include "engine/node/Scene.h"
#include "play/PlayScene.h"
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
class FishLayerSea;

class Game_Scene : public engine::Scene, public PlayScene {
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

  Fish* findLiveFish(unsigned int fishId) const override;
  const std::map<unsigned int, Fish*>* liveFish() const override;
  void speedUpSea(float factor) override;
  CatchSea* catchSea() override;
  bool hasCannon() const override;
  int cannonMultiplier() const override;
  int cannonPreviousMultiplier() const override;
  int cannonKind() const override;
  engine::Sprite* cannonBarrel() const override;
  engine::Vec2 cannonPivot() const override;
  void aimCannon(float degrees) override;
  void setCannon(uint16_t multiplier) override;
  void setCannonKind(int kind, bool quietly = false) override;
  void setCannonButtonsEnabled(bool on) override;
  void playCannonChange() override;
  void startEnergyCannon() override;
  void showGold() override;
  void showGoldGain(int value, int multiplier) override;
  bool fireTimerDue() const override;
  void fire(const engine::Vec2& at) override;
  void resetFireTimer() override;
  void passTouchToShots(TouchPhase phase, engine::Touch* t) override;
  bool openNet(int multiplier, const engine::Vec2& at) override;
  void showFishPayout(const engine::Vec2& at, Fish* fish, int payout) override;
  void showPearlCatch(Fish* fish) override;
  void showSpecialCatch(Fish* fish, const engine::Vec2& at) override;
  void playGoldFly(const engine::Vec2& at) override;
  void clearBanner() override;
  void refreshLevel() override;
  void missionCatch() override;
  void showFishTip(int art, int tipKind, const std::string& fixed, const std::string& high,
                   const std::string& low, float duration) override;
  bool levelUpShowing() const override;
  void refreshFreeCount() override;
  void endWanpaoShortOfGold() override;
  engine::Node* noticeHost() override;
  void startBaozouMusic() override;
  void endBaozouMusic() override;
  void shake() override;
  void touchedSea() override;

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
  std::unique_ptr<FishLayerSea> sea_;
  PlayMusicRotation music_;
  bool guideDue_ = false;
};
