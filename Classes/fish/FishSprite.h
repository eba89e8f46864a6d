// A fish in the sea: its sprite, moved along its track, with the lock-on marker of the lock
// skill, the red flash of a net and the freeze of the screen-freeze skill. It hears touches
// below the cannon (priority -12) without keeping them, so a tap can both lock and shoot.
#pragma once
#include <string>

#include "engine/actions/Action.h"
#include "fish/FishMoveAnimation.h"
#include "play/PlayScene.h"
#include "widgets/CommonTouchSprite.h"

class Fish;
class FishAddition;

class FishSprite : public CommonTouchSprite, public TrackFollowed {
 public:
  // Action and child tags that other layers look the fish's parts up by.
  static constexpr int kTagMoveSequence = 1900;
  static constexpr int kTagSwimSpeed = 1901;
  static constexpr int kTagMoveSpeed = 1902;
  static constexpr int kTagShadow = 1800;
  static constexpr int kTouchPriority = -12;
  static constexpr float kFlashSeconds = 0.3f;
  // The flash red (251, 47, 58) laid over the fish at part strength: colours multiply, so the
  // full red would blacken every green and blue part and leave a red silhouette.
  static constexpr float kFlashStrength = 0.6f;
  static engine::Color3B flashTint();

  // Null when the frame is not in the sprite-frame cache. A tap of the lock skill finds the
  // fish locked before through `play` (it is only touched while its play runs).
  static FishSprite* create(const std::string& frameName, PlayScene* play = nullptr);
  bool initWithFishFrame(const std::string& frameName);

  // Starts the fish on its track, startTime seconds along; false, doing nothing, when the
  // track is empty. endAction (may be null) runs when the track is done.
  bool runFishMoveAnimation(float startTime, const Fish* fish, engine::FiniteTimeAction* endAction);
  void stopFishMoveAnimation();
  void restartFishmoveAnimation();
  void restartFishMoveAnimation() { restartFishmoveAnimation(); }
  void setColorRed();

  void touchUpInside() override;
  virtual unsigned int getFishId() const { return fishId_; }
  virtual void setFishId(unsigned int id) { fishId_ = id; }
  virtual FishAddition* getFishAddition() const { return addition_.get(); }
  virtual void setFishAddition(FishAddition* a);
  FishAddition* trackFollower() const override { return getFishAddition(); }

  float savedSpeed = 1.0f;
  engine::Sprite* lockMarker = nullptr;  // child; null when its frame is missing
  bool isFlashing = false;

 protected:
  int touchPriority() const override { return kTouchPriority; }
  bool swallowsTouches() const override { return false; }

 private:
  unsigned int fishId_ = 0xFFFFFFFFu;
  PlayHandle play_;
  engine::RefPtr<FishAddition> addition_;
};
