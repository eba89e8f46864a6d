// The player's cannon at the bottom centre: its multiplier and the ladder steps, the counters,
// the energy cannon, the rampage and 10000 looks, lock-fish aiming and the broke-player trickle.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/node/Layer.h"
#include "play/AnimationShelf.h"
#include "play/PlayScene.h"

namespace engine {
class LabelAtlas;
class LabelTTF;
class Menu;
class MenuItemSprite;
class Sprite;
class Touch;
}  // namespace engine

class BowSprite;
class PushGoldSprite;

// A part of the play built by create(): init makes the nodes, onEnter starts the per-frame update
// and the one-second gold check, and onExit stops both.
class Role_Layer : public engine::Layer, public PlayPart {
 public:
  // Same numbers as PlayScene's cannon kinds, so a kind passes between the two without conversion.
  enum PaoType {
    kOrdinary = PlayScene::kOrdinaryCannon,
    kWanpao = PlayScene::kWanpaoCannon,
    kBaozou = PlayScene::kBaozouCannon
  };
  // Fits the uint16_t that set_cannon takes, whose top is 65535.
  static constexpr int kWanpaoMultiplier = 10000;
  static constexpr int kTagEnergyWrap = 2001;
  static constexpr int kTagUnlockPanel = 2002;  // the cannon unlock panel on its host
  static constexpr int kTouchPriority = -1;
  // Degrees to either side of straight up, applied while paoType is kBaozou.
  static constexpr float kBaozouMaxAngle = 40.0f;

  static Role_Layer* create(PlayScene* play = nullptr);
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* t) override;
  void onTouchMoved(engine::Touch* t) override;
  void onTouchEnded(engine::Touch* t) override;
  void onTouchCancelled(engine::Touch* t) override;

  // A multiplier above the player's highest is accepted and, outside the 10000 mode, shown as a
  // locked cannon.
  void set_cannon(uint16_t multiplier);
  void set_paoType(int kind);
  void set_bow_angle(float degrees);
  void set_bow_angle(const engine::Vec2& screenPoint);
  // Gives the unclamped angle without turning the bow, so in a rampage it can differ from where
  // the bow ends up.
  float getBowWillChangeToRotation(const engine::Vec2& screenPoint) const;
  engine::Vec2 get_bow_world_position() const;
  int getNextCannonType(int multiplier) const;
  int getPreviousCannonType(int multiplier) const;

  void paotaiLevelUpPressed();
  void paotaiLevelDownPressed();
  void minButtonPressed();
  void maxButtonPressed();
  void unlockButtonPressed();
  void unlockCannonLayerCallback();
  void update_view();
  void checkIfNeedShowUnlockButton();
  void showCannonTopButton();
  void hideCannonTopButton();
  void startNengliangpao();
  void prepareFrames() { animations_.frames("wrap_buff%02d.png", 1, 15, 0.05f); }  // ahead of the first energy fish
  void stopNengliangpao();
  void playChangeCannonAnimation();
  void showAddGoldAnimation(int value, int multiplier);
  void low0gold();
  void playlow0goldam();
  void setLevelButtonsEnabled(bool on);

  uint16_t getCurrentMultiplier() const { return currentMultiplier; }
  BowSprite* bow() const { return bow_; }

  // Opens the cannon unlock panel on the skill-button layer (depth 100), else beside the layer,
  // and calls back when it closes.
  void openUnlockPanel(std::function<void()> done);

  // 0xFFFF until init puts the player's lowest multiplier here.
  uint16_t currentMultiplier = 0xFFFF;
  // Multiplier before the last level-up press or change of kind; 0xFFFF until one of them happens.
  uint16_t preMultiplier = 0xFFFF;
  int paoType = kOrdinary;
  int prePaoType = kOrdinary;
  unsigned frameCount = 0;
  int lineBallCount = 0;
  int lowGoldCountdown = 3;
  // Blocks a second countdown until the payout clears it.
  bool lowGoldRunning = false;
  bool unlockButtonRetired = false;

  // The node tree holds these parts; the pointers here just reach them. The labels may be null and
  // are checked before use, while the stand, the buttons and the low-gold picture are used
  // unchecked after init.
  engine::Sprite* base = nullptr;
  engine::LabelAtlas* goldLabel = nullptr;
  engine::LabelAtlas* pearlLabel = nullptr;
  // set_cannon replaces this node, so a kept copy of the pointer goes stale.
  engine::LabelAtlas* multiplierLabel = nullptr;
  engine::MenuItemSprite* levelUpButton = nullptr;
  engine::MenuItemSprite* levelDownButton = nullptr;
  engine::MenuItemSprite* minButton = nullptr;
  engine::MenuItemSprite* maxButton = nullptr;
  engine::MenuItemSprite* unlockButton = nullptr;
  engine::Node* lineBalls = nullptr;
  engine::Sprite* lowGoldPicture = nullptr;
  engine::LabelTTF* lowGoldNumber = nullptr;
  PushGoldSprite* pushGold = nullptr;

 private:
  void set_PreCannon(uint16_t m) { preMultiplier = m; }
  void set_prePao_type(int k) { prePaoType = k; }
  float initBase();  // the stand, counters and shines; the stand's width
  void initButtons(float baseW);
  void initCannon(float baseW);
  void initLowGold();
  void initLineBall();
  void playShine();
  void lockFishAim();
  void startBaozouLooks();
  int lowRung() const;
  BowSprite* bow_ = nullptr;
  engine::Sprite* shine_[2] = {nullptr, nullptr};
  bool energyPending_ = false;
  AnimationShelf animations_;
};
