/*
 * Draws one icon of the scene list and answers taps on it. initWithSceenId turns the unlock stamp
 * into one of three states: open, locked, or open for a limited time with a countdown and a radial
 * sweep. When the sweep ends, progressFinished locks the icon, records that in User and asks the
 * list to refresh. icoPress starts an open scene and otherwise brings up the unlock panel.
 */
#include "frontend/SceneIcoSprite.h"

#include <algorithm>
#include <cstdio>

#include "data/Scene_Reader.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/NotificationCenter.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ProgressTimer.h"
#include "frontend/FrontPanels.h"
#include "widgets/MyMenu.h"
#include "progress/User.h"
#include "core/Game_Config.h"
#include "shell/SceneManager.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {
long long nowSeconds() { return User::nowSeconds(); }
}  // namespace

SceneIcoSprite* SceneIcoSprite::create() { return createAndInit<SceneIcoSprite>(); }

std::string SceneIcoSprite::leftTimeText(long long s) {
  // Gives hours and minutes and drops the seconds: 3725 becomes "01:02" and 59 becomes "00:00".
  // Minutes are worked out before hours are capped, so they stay below 60: 400000 seconds is 111
  // hours and 6 minutes, shown as "99:06".
  if (s < 0) s = 0;
  long long hours = s / 3600;
  long long minutes = (s - 3600 * hours) / 60;
  if (hours > 99) hours = 99;  // the plate holds two digits; a timed unlock lasts days at most
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes));
  return buf;
}

// A negative stamp means open with no time limit, 0 means locked, and a positive one is the second
// at which a timed unlock began. A negative sceneId makes the plus icon, which takes no lock,
// countdown or mission flag.
bool SceneIcoSprite::initWithSceenId(int sceneId, int stamp) {
  locked_ = false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  sceneId_ = sceneId;
  stamp_ = stamp;

  // Picture names count from 1, so scene 0 uses sceneIco_01.png.
  char frame[32];
  if (sceneId < 0)
    std::snprintf(frame, sizeof frame, "sceneIco_plus.png");
  else
    std::snprintf(frame, sizeof frame, "sceneIco_%02d.png", sceneId + 1);
  SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
  // A scene without a picture of its own still gets an icon's room, so the row stays even.
  if (!f) f = SpriteFrameCache::getInstance()->getSpriteFrameByName("sceneIco_plus.png");
  if (f) setDisplayFrame(f);
  // Read after the frame is set, since the sprite takes its size from the frame.
  const Size size = getContentSize();
  const Vec2 centre(size.width / 2, size.height / 2);

  // The item has no picture of its own; giving it the icon's size makes the whole icon respond to
  // taps.
  MenuItem* item = MenuItem::create([this](Ref* s) { icoPress(s); });
  item->setContentSize(size);
  menu_ = MyMenu::create(item, nullptr);
  menu_->setPosition(centre);
  addChild(menu_);

  if (sceneId >= 0 && stamp >= 0) {
    const SceneInfo* row = Scene_Reader::getInstance()->getSceneInfo(sceneId);
    relock_ = row ? row->lockAgain : 0;
    if (stamp == 0) {
      addLock();
    } else if (row && relock_ > 0) {
      const long long t = nowSeconds();
      // With stamp 1000 and relock_ 600 the scene is open from 1000 to 1599 and locked from 1600.
      // A clock that reads earlier than the stamp also gives a lock.
      if (stamp <= t && t < static_cast<long long>(stamp) + relock_) {
        if (engine::Sprite* plate = engine::Sprite::createWithSpriteFrameName("SceneSelectTimeBg.png")) {
          plate->setAnchorPoint(Vec2(0.5f, 0.5f));
          plate->setPosition(Vec2(size.width / 2, size.height / 2 - 20));
          addChild(plate, 101, kTimeBgTag);
          leftTime_ = LabelTTF::create(leftTimeText(secondsLeft()), "Helvetica-Bold", 15);
          const Size ps = plate->getContentSize();
          leftTime_->setPosition(Vec2(ps.width / 2, ps.height / 2));
          plate->addChild(leftTime_);
        }
        if (engine::Sprite* sweep = engine::Sprite::createWithSpriteFrameName("sceneIco_Progress.png")) {
          progress_ = ProgressTimer::create(sweep);
          progress_->setType(ProgressTimer::Type::RADIAL);
          progress_->setPosition(centre);
          // The sweep resumes where it should be: at second 1150 in that example, 150 of 600 gives
          // 25, and the remaining 75 percent takes the 450 seconds left.
          const float from = static_cast<float>(t - stamp) / static_cast<float>(relock_) * 100.0f;
          progress_->setPercentage(from);
          addChild(progress_, 100, kProgressTag);
          progress_->runAction(Sequence::create({ProgressFromTo::create(static_cast<float>(secondsLeft()), from, 100),
                                                 CallFunc::create([this] { progressFinished(); })}));
        }
        // Only refreshes the text; the end of the timed unlock comes from the sweep's action.
        schedule([this](float dt) { updateLeftTime(dt); }, kLeftTimeKey, kLeftTimeInterval);
      } else {
        addLock();
      }
    }
  }

  if (sceneId >= 0) {
    const std::vector<int> missionScenes = User::sharedUser()->getMissionSceneIds();
    if (std::find(missionScenes.begin(), missionScenes.end(), sceneId) != missionScenes.end()) {
      if (engine::Sprite* flag = engine::Sprite::createWithSpriteFrameName("mission_flag.png")) {
        flag->setAnchorPoint(Vec2(1, 1));
        flag->setPosition(Vec2(size.width, size.height + 2));
        addChild(flag, 102, kFlagTag);
      }
    }
  }
  return true;
}

long long SceneIcoSprite::secondsLeft() const {
  if (relock_ <= 0 || stamp_ <= 0) return 0;
  // Widened before adding so the sum cannot overflow an int; an expired unlock gives 0, not a
  // negative number.
  long long s = static_cast<long long>(stamp_) + relock_ - nowSeconds();
  return s < 0 ? 0 : s;
}

void SceneIcoSprite::addLock() {
  // Set before the picture is made, so the scene stays locked even if the picture is missing.
  locked_ = true;
  if (getChildByTag(kLockTag)) return;
  if (engine::Sprite* lock = engine::Sprite::createWithSpriteFrameName("SceneIco_lock.png")) {
    const Size size = getContentSize();
    lock->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(lock, 100, kLockTag);
  }
}

void SceneIcoSprite::updateLeftTime(float) {
  if (locked_ || !leftTime_) return;
  leftTime_->setString(leftTimeText(secondsLeft()));
}

void SceneIcoSprite::progressFinished() {
  // Stops the countdown timer before its label goes.
  unscheduleAllSelectors();
  if (progress_) {
    progress_->removeFromParent();
    progress_ = nullptr;
  }
  removeChildByTag(kTimeBgTag);  // the countdown goes with its plate
  // The label was a child of the plate just removed, so the pointer must not outlive it.
  leftTime_ = nullptr;
  addLock();
  User::sharedUser()->updateMissonSceneLockState(sceneId_, 1);
  // Posted last: the new lock state is already stored for whoever rebuilds the list, and a rebuild
  // may drop this icon, so no member is used afterwards.
  NotificationCenter::getInstance()->postNotification("NOTIFICATION_SCENESELECT_REFRESHTABLE");
}

void SceneIcoSprite::icoPress(Ref*) {
  SoundManager::sharedManager()->playButtonPressed();
  if (sceneId_ != -1 && !locked_) {
    if (menu_) menu_->setEnabled(false);  // a second tap before the switch starts nothing
    // The game configuration counts scenes from 1, the icon from 0.
    Game_Config::getGameConfig()->sceneId = sceneId_ + 1;
    SceneManager::getInstance()->setCurrentSceneType(kPlayLoading);
    return;
  }
  engine::Node* panel = front_panels::sceneUnlock(sceneId_ == -1 ? -1 : sceneId_);
  if (!panel) return;
  // The panel goes on the select layer and not on the icon, so it opens over the whole list.
  if (engine::Layer* select = SceneManager::getInstance()->getSceneSelectLayer()) select->addChild(panel, kUnlockPanelZ);
}
