// One icon of the scene list: the scene's picture with its state. Open, locked (a padlock), or
// open for a limited time (a countdown "hh:mm" and a clock sweep that locks the icon when it
// ends); a scene of an unfinished daily mission carries a flag. Id -1 is the plus icon that
// opens the scene unlocking panel.
#pragma once
#include <string>

#include "engine/render/Sprite.h"

class MyMenu;
namespace engine {
class LabelTTF;
class ProgressTimer;
}  // namespace engine

class SceneIcoSprite : public engine::Sprite {
 public:
  static constexpr float kLeftTimeInterval = 60.0f;
  static constexpr const char* kLeftTimeKey = "SceneIcoSprite.leftTime";
  static constexpr int kLockTag = 41;
  static constexpr int kFlagTag = 42;
  static constexpr int kTimeBgTag = 43;
  static constexpr int kProgressTag = 44;
  static constexpr int kUnlockPanelZ = 100;

  static SceneIcoSprite* create();
  bool initWithSceenId(int sceneId, int stamp);

  void icoPress(engine::Ref* sender);
  void updateLeftTime(float dt = 0);
  void progressFinished();

  // "%02d:%02d": whole hours and the minutes after them, cut towards zero.
  static std::string leftTimeText(long long secondsLeft);

  int getSceneId() const { return sceneId_; }
  int getStamp() const { return stamp_; }
  bool isLocked() const { return locked_; }
  MyMenu* getMenu() const { return menu_; }
  engine::LabelTTF* getLeftTimeLabel() const { return leftTime_; }
  engine::ProgressTimer* getProgress() const { return progress_; }

 protected:
  void addLock();
  void showLockState();
  void showCountdown(long long now);
  void addMissionFlag();
  long long secondsLeft() const;  // of the timed unlock; 0 when it has none

  int sceneId_ = 0;
  int stamp_ = 0;
  int relock_ = 0;  // the scene table's unlock length, seconds
  bool locked_ = false;
  MyMenu* menu_ = nullptr;
  engine::LabelTTF* leftTime_ = nullptr;
  engine::ProgressTimer* progress_ = nullptr;
};
