// The row of skill buttons across the top, with the back and settings buttons.
#pragma once
#include <functional>

#include "engine/node/Layer.h"
#include "play/AnimationShelf.h"
#include "play/PlayScene.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine

class SkillButton;

class ButtonLayer : public engine::Layer, public PlayPart {
 public:
  static constexpr int kTagPearlNotice = 108;
  static constexpr int kTagWanpaoGoldNotice = 109;
  static constexpr int kTagSettingPanel = 307;
  static constexpr const char* kLeaveQuestion = "确定离开本局，返回选择场景？";
  static ButtonLayer* create(PlayScene* play = nullptr);
  bool init() override;
  void onEnter() override;
  void onExit() override;

  void lockFishButtonPressed();
  void autoFireButtonPressed();
  void fastFireButtonPressed();
  void lockScreenButtonPressed();
  void baozouButtonPressed();
  void wanpaoButtonPressed();
  void lockFishCallback();
  void autoFireCallback();
  void fastFireCallback();
  void lockScreenCallback();
  void baozouCallback();
  void wanpaoCallback();

  void updateFreeCount();
  void showdig();
  // The gold notice saying that the 10000 cannon needs 10000 gold a shot.
  void showWanpaoGoldNotice();
  void playLockScreenAnimate();
  void stopLockScreenAnimate();
  void playButtonFlashLightAnimate();
  void settingButtonPressed();
  void backButtonPressed();
  // Back in play (nothing over it): asks kLeaveQuestion, whose confirm is the back button.
  void keyBackClicked() override;

  // Opens the settings panel as a child of this layer (tag kTagSettingPanel), once at a time.
  void openSettingsPanel();
  // Shows the shared not-enough-pearls notice on this layer, once at a time.
  void showPearlNotice();

  SkillButton* lockFishButton = nullptr;
  SkillButton* autoFireButton = nullptr;
  SkillButton* fastFireButton = nullptr;
  SkillButton* lockScreenButton = nullptr;
  SkillButton* baozouButton = nullptr;
  SkillButton* wanpaoButton = nullptr;
  engine::Sprite* baozouTip = nullptr;
  engine::LabelTTF* baozouTipLabel = nullptr;
  engine::Sprite* lockScreenOverlay = nullptr;
  int flashCounter = 0;

 private:
  bool pay(SkillButton* button, int skillNumber);
  void setBaozouLockedButtons(bool enabled);
  PlayScene* cannon() const { return play_->hasCannon() ? play_.get() : nullptr; }
  AnimationShelf animations_;
};
