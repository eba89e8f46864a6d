// What the play's layers need of one another, answered by the play scene that holds them.
// Each layer is handed this at its creation and asks nothing of another layer directly. While
// the layer behind a call is absent the call does nothing and a question gets the neutral answer,
// the one noPlay() gives to every call of a layer that has no play.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Node;
class Sprite;
class Touch;
}  // namespace engine

class CatchSea;
class Fish;

class PlayScene {
 public:
  enum CannonKind { kOrdinaryCannon = 0, kWanpaoCannon = 1, kBaozouCannon = 2 };

  // The sea.
  virtual Fish* findLiveFish(unsigned int fishId) const = 0;
  virtual const std::map<unsigned int, Fish*>* liveFish() const = 0;  // null without a sea
  virtual void speedUpSea(float factor) = 0;
  virtual CatchSea* catchSea() = 0;  // what a net decides on; null without a sea

  // The cannon.
  virtual bool hasCannon() const = 0;
  virtual int cannonMultiplier() const = 0;
  virtual int cannonPreviousMultiplier() const = 0;
  virtual int cannonKind() const = 0;
  virtual engine::Sprite* cannonBarrel() const = 0;
  virtual engine::Vec2 cannonPivot() const = 0;  // in world space
  virtual void aimCannon(float degrees) = 0;
  virtual void setCannon(uint16_t multiplier) = 0;
  // With its looks and the multiplier it goes back to; `quietly` only names the kind.
  virtual void setCannonKind(int kind, bool quietly = false) = 0;
  virtual void setCannonButtonsEnabled(bool on) = 0;
  virtual void playCannonChange() = 0;
  virtual void startEnergyCannon() = 0;
  virtual void showGold() = 0;  // the gold and pearl counters and the cannon's look
  virtual void showGoldGain(int value, int multiplier) = 0;

  // Shots.
  virtual bool fireTimerDue() const = 0;
  virtual void fire(const engine::Vec2& at) = 0;
  virtual void resetFireTimer() = 0;
  enum class TouchPhase { Moved, Ended, Cancelled };
  virtual void passTouchToShots(TouchPhase phase, engine::Touch* t) = 0;
  virtual bool openNet(int multiplier, const engine::Vec2& at) = 0;  // false: no net layer

  // Payout.
  virtual void showFishPayout(const engine::Vec2& at, Fish* fish, int payout) = 0;
  virtual void showPearlCatch(Fish* fish) = 0;
  virtual void showSpecialCatch(Fish* fish, const engine::Vec2& at) = 0;
  virtual void playGoldFly(const engine::Vec2& at) = 0;
  virtual void clearBanner() = 0;

  // The frame: level, missions, announcements.
  virtual void refreshLevel() = 0;
  virtual void missionCatch() = 0;  // after the record counted a mission catch
  virtual void showFishTip(int art, int tipKind, const std::string& fixed, const std::string& high,
                           const std::string& low, float duration) = 0;
  virtual bool levelUpShowing() const = 0;

  // Skills, notices, the first-run guide.
  virtual void refreshFreeCount() = 0;
  virtual void endWanpaoShortOfGold() = 0;  // the 10000 cannon ends with the gold notice
  virtual engine::Node* noticeHost() = 0;   // the skill-button layer; null without it
  virtual void startBaozouMusic() = 0;
  virtual void endBaozouMusic() = 0;
  virtual void shake() = 0;
  virtual void touchedSea() = 0;  // the guide's first step waits for this

 protected:
  PlayScene();
  ~PlayScene();  // its layers' handles find no play from then on
  PlayScene(const PlayScene&) = delete;
  PlayScene& operator=(const PlayScene&) = delete;

 private:
  friend class PlayHandle;
  std::shared_ptr<PlayScene*> seat_;  // this while it lives; shared with the handles
};

// The play of a layer on its own (tests build them so) or of one whose play has gone: nothing
// behind any call, the neutral answer to every question.
class NoPlay final : public PlayScene {
 public:
  Fish* findLiveFish(unsigned int) const override;
  const std::map<unsigned int, Fish*>* liveFish() const override;
  void speedUpSea(float) override;
  CatchSea* catchSea() override;
  bool hasCannon() const override;
  int cannonMultiplier() const override;
  int cannonPreviousMultiplier() const override;
  int cannonKind() const override;
  engine::Sprite* cannonBarrel() const override;
  engine::Vec2 cannonPivot() const override;
  void aimCannon(float) override;
  void setCannon(uint16_t) override;
  void setCannonKind(int, bool) override;
  void setCannonButtonsEnabled(bool) override;
  void playCannonChange() override;
  void startEnergyCannon() override;
  void showGold() override;
  void showGoldGain(int, int) override;
  bool fireTimerDue() const override;
  void fire(const engine::Vec2&) override;
  void resetFireTimer() override;
  void passTouchToShots(TouchPhase, engine::Touch*) override;
  bool openNet(int, const engine::Vec2&) override;
  void showFishPayout(const engine::Vec2&, Fish*, int) override;
  void showPearlCatch(Fish*) override;
  void showSpecialCatch(Fish*, const engine::Vec2&) override;
  void playGoldFly(const engine::Vec2&) override;
  void clearBanner() override;
  void refreshLevel() override;
  void missionCatch() override;
  void showFishTip(int, int, const std::string&, const std::string&, const std::string&, float) override;
  bool levelUpShowing() const override;
  void refreshFreeCount() override;
  void endWanpaoShortOfGold() override;
  engine::Node* noticeHost() override;
  void startBaozouMusic() override;
  void endBaozouMusic() override;
  void shake() override;
  void touchedSea() override;
};

PlayScene& noPlay();

// What a layer keeps of its play: the play while it lasts, noPlay() before and after (a layer
// someone else still holds hears nothing more of a play that has gone).
class PlayHandle {
 public:
  PlayHandle() = default;
  explicit PlayHandle(PlayScene* play) : seat_(play ? play->seat_ : nullptr) {}
  PlayScene* get() const { return joined() ? *seat_ : &noPlay(); }
  PlayScene* operator->() const { return get(); }
  bool joined() const { return seat_ && *seat_; }

 private:
  std::shared_ptr<PlayScene*> seat_;
};

// A layer of the play, handed its play at creation.
class PlayPart {
 public:
  PlayScene* play() const { return play_.joined() ? play_.get() : nullptr; }  // null: none
  void joinPlay(PlayScene* play) { play_ = PlayHandle(play); }

 protected:
  ~PlayPart() = default;
  PlayHandle play_;
};

// A play layer made for `play` (null: a layer on its own, as tests build them), handed it
// before its init runs.
template <class T>
T* createForPlay(PlayScene* play) {
  T* t = new T();
  t->joinPlay(play);
  if (t->init()) {
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}
