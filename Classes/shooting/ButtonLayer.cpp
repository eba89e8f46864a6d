/*
 * Builds the skill buttons with the back and settings menu, and turns the paid firing and freezing
 * modes on and off. init hands each skill button two methods: the press handler charges for the
 * skill and switches its state on, and the end callback switches it off again. That state is
 * shared through GameStatus, the cannon interval in Game_Config and the cannon of the play. A
 * press that is refused sets goAhead to false on its button. Baozou and wanpao also change the
 * cannon and disable other buttons, so whatever their press changes has to be undone in their end
 * callback.
 */
#include "shooting/ButtonLayer.h"

#include "data/BaoZouReader.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "fish/Fish.h"
#include "fish/FishSprite.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/CommonDialog.h"
#include "widgets/NoEnoughNoticeLayer.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"
#include "core/Navigator.h"
#include "panels/SettingLayer.h"
#include "shooting/ShootArt.h"
#include "shooting/SkillButton.h"
#include "shooting/SkillRules.h"
#include "sound/SoundManager.h"

using engine::Vec2;

namespace {
// The shortest allowed gap between shots while fast fire runs; fastFireCallback puts
// kDefaultCannonInterval back.
constexpr int kFastInterval = 130;
}

void ButtonLayer::openSettingsPanel() {
  if (getChildByTag(kTagSettingPanel)) return;  // a second press while it is open
  if (SettingLayer* panel = SettingLayer::create()) addChild(panel, 100, kTagSettingPanel);
}

// The tag lookup keeps one notice at a time, so repeated presses without enough pearls do not
// stack copies. Depth 500 puts it above the settings panel at 100 and the buttons at 1.
void ButtonLayer::showPearlNotice() {
  if (getChildByTag(kTagPearlNotice)) return;
  NoEnoughNoticeLayer* notice = NoEnoughNoticeLayer::createFromLayout();
  if (!notice) return;
  addChild(notice, 500, kTagPearlNotice);
  notice->showPearlNotice();
}

ButtonLayer* ButtonLayer::create(PlayScene* play) { return createForPlay<ButtonLayer>(play); }

// Makes the skill buttons from one table, then the free-count tip on the baozou button, then the
// menu. A row's slot is the address of the member that receives the button, so a new skill needs a
// row, a member and its two handlers.
bool ButtonLayer::init() {
  if (!engine::Layer::init()) return false;
  struct Def {
    int skill;
    const char *normal, *pressed, *disabled;
    float x;
    int id;
    SkillButton** slot;
    void (ButtonLayer::*press)();
    void (ButtonLayer::*end)();
  };
  const Def defs[] = {
      {BaoZouReader::kAutoFire, "autoFireButton.png", "autoFireButtonPressed.png", "autoFireButtonDisable.png", 315, 3, &autoFireButton,
       &ButtonLayer::autoFireButtonPressed, &ButtonLayer::autoFireCallback},
      {BaoZouReader::kFastFire, "fastFireButton.png", "fastFireButtonPressed.png", "fastFireButtonDisable.png", 402, 1, &fastFireButton,
       &ButtonLayer::fastFireButtonPressed, &ButtonLayer::fastFireCallback},
      {BaoZouReader::kLockScreen, "lockScreenButton.png", "lockScreenButtonPressed.png", "lockScreenButtonDisable.png", 489, 2, &lockScreenButton,
       &ButtonLayer::lockScreenButtonPressed, &ButtonLayer::lockScreenCallback},
      {BaoZouReader::kLockFish, "lockFishButton.png", "lockFishButtonPressed.png", "lockFishButtonDisable.png", 576, 4, &lockFishButton,
       &ButtonLayer::lockFishButtonPressed, &ButtonLayer::lockFishCallback},
      {BaoZouReader::kBaozou, "baozouButton.png", "baozouButtonPressed.png", "baozouButtonDisable.png", 663, 5, &baozouButton,
       &ButtonLayer::baozouButtonPressed, &ButtonLayer::baozouCallback},
      {BaoZouReader::kWanpao, "10000paoButton.png", "10000paoButtonPressed.png", "10000paoButtonDisable.png", 750, 6, &wanpaoButton,
       &ButtonLayer::wanpaoButtonPressed, &ButtonLayer::wanpaoCallback},
  };
  for (const Def& d : defs) {
    const Skill* s = BaoZouReader::getInstance()->getSkill(d.skill);
    // A skill with no entry gets no button and its member stays null, so code that touches another
    // skill's button has to test the pointer.
    if (!s) continue;
    // Copied out of the row because defs is gone when init returns, while the button's callbacks
    // run long after.
    auto press = d.press;
    auto end = d.end;
    SkillButton* b = SkillButton::createSkillButton(
        static_cast<float>(s->duration), "stencil.png", d.normal, d.pressed, d.disabled, this, [this, end] { (this->*end)(); }, [this, press] { (this->*press)(); });
    b->buttonId = d.id;
    b->setScale(0.95f);
    b->setPosition(d.x, 435);
    addChild(b, 1);
    *d.slot = b;
  }
  if (baozouButton) {
    baozouTip = ShootArt::sprite("baozoutip.png");
    if (baozouTip) {
      baozouTip->setPosition(30, 28);
      baozouButton->addChild(baozouTip, 100);
      baozouTipLabel = engine::LabelTTF::create("", "Helvetica", 15);
      if (baozouTipLabel) {
        engine::Size ts = baozouTip->getContentSize();
        baozouTipLabel->setPosition(ts.width / 2, ts.height / 2 + 1);
        baozouTip->addChild(baozouTipLabel);
      }
    }
    updateFreeCount();
  }
  // Falls back to an empty sprite, so the menu items get a sprite for both states even when a
  // picture is missing.
  auto pic = [](const char* n) {
    engine::Sprite* s = ShootArt::sprite(n);
    return s ? s : engine::Sprite::create();
  };
  auto* back = engine::MenuItemSprite::create(pic("backButton.png"), pic("backButtonPressed.png"),
                                              [this](engine::Ref*) { backButtonPressed(); });
  auto* setting = engine::MenuItemSprite::create(pic("inside_setting.png"), pic("inside_setting_press.png"),
                                                 [this](engine::Ref*) { settingButtonPressed(); });
  back->setPosition(750, 350);
  setting->setPosition(750, 40);
  engine::Menu* menu = engine::Menu::create({back, setting});
  menu->setPosition(0, 0);
  addChild(menu, 1);
  return true;
}

// The keypad and the flash timer run only while the layer is on stage; onExit stops both, and the
// timer is found again by its key.
void ButtonLayer::onEnter() {
  engine::Layer::onEnter();
  setKeypadEnabled(true);
  schedule([this](float) { playButtonFlashLightAnimate(); }, "flash", 3.0f, engine::kRepeatForever, 2.0f);
}

void ButtonLayer::onExit() {
  unschedule("flash");
  setKeypadEnabled(false);
  engine::Layer::onExit();
}

// Charges for a skill and returns whether it may start. Only Short brings up the pearl notice; any
// other refusal is silent. Both kinds clear goAhead, so a handler that gets false just returns and
// must not set its flag. Baozou does not come through here, because it can also be paid with a
// free use.
bool ButtonLayer::pay(SkillButton* button, int skill) {
  SkillRules::Pay r = SkillRules::payFor(skill);
  if (r == SkillRules::Pay::Paid) {
    if (PlayScene* role = cannon()) role->showGold();
    return true;
  }
  if (r == SkillRules::Pay::Short) showdig();
  if (button) button->goAhead = false;
  return false;
}

void ButtonLayer::showdig() {
  showPearlNotice();
}

void ButtonLayer::lockFishButtonPressed() {
  SoundManager::sharedManager()->playButtonPressed();
  if (!pay(lockFishButton, BaoZouReader::kLockFish)) return;
  GameStatus::getInstance()->setIsLockFish(true);
}

// The marker is hidden before the fish id is reset, since the id is the only way back to the
// locked fish. If that fish is no longer live the lookup gives null and only the state is cleared.
void ButtonLayer::lockFishCallback() {
  GameStatus* st = GameStatus::getInstance();
  if (play_->liveFish() && st->getFishId() != GameStatus::kNoFish)
    if (Fish* f = play_->findLiveFish(st->getFishId()))
      if (f->sprite && f->sprite->lockMarker) f->sprite->lockMarker->setVisible(false);
  st->setIsLockFish(false);
  st->setFishId(GameStatus::kNoFish);
}

void ButtonLayer::autoFireButtonPressed() {
  SoundManager::sharedManager()->playButtonPressed();
  // Asked before pay, so a press refused because of baozou costs nothing.
  if (SkillRules::refusedInBaozou(BaoZouReader::kAutoFire)) {
    autoFireButton->goAhead = false;
    return;
  }
  if (!pay(autoFireButton, BaoZouReader::kAutoFire)) return;
  GameStatus::getInstance()->setIsAutoFire(true);
}

void ButtonLayer::autoFireCallback() {
  // Baozou fires automatically by this same flag, so an auto fire button that ends during it must
  // leave the flag on. baozouCallback clears it instead.
  if (GameStatus::getInstance()->getIsBaozou()) return;
  GameStatus::getInstance()->setIsAutoFire(false);
}

void ButtonLayer::fastFireButtonPressed() {
  SoundManager::sharedManager()->playButtonPressed();
  if (SkillRules::refusedInBaozou(BaoZouReader::kFastFire)) {
    fastFireButton->goAhead = false;
    return;
  }
  if (!pay(fastFireButton, BaoZouReader::kFastFire)) return;
  GameStatus::getInstance()->setIsFastFire(true);
  Game_Config::getGameConfig()->setMinCannonInterval(kFastInterval);
}

void ButtonLayer::fastFireCallback() {
  // As with auto fire, baozou holds the flag and its own interval until baozouCallback resets
  // them.
  if (GameStatus::getInstance()->getIsBaozou()) return;
  GameStatus::getInstance()->setIsFastFire(false);
  Game_Config::getGameConfig()->setMinCannonInterval(Game_Config::kDefaultCannonInterval);
}

// Pays, shows the ice overlay and stops the fish that are live at this moment. Each fish is
// started again by its own delayed action after the skill's duration, not by lockScreenCallback,
// which only clears the flag and fades the overlay.
void ButtonLayer::lockScreenButtonPressed() {
  SoundManager::sharedManager()->playButtonPressed();
  if (!pay(lockScreenButton, BaoZouReader::kLockScreen)) return;
  const Skill* s = BaoZouReader::getInstance()->getSkill(BaoZouReader::kLockScreen);
  int d = s ? s->duration : 0;
  if (d <= 0) return;
  // A freeze still fading out keeps the price and freezes nothing.
  if (lockScreenOverlay) {
    lockScreenButton->goAhead = false;
    return;
  }
  playLockScreenAnimate();
  if (const std::map<unsigned int, Fish*>* live = play_->liveFish()) {
    for (const auto& kv : *live) {
      FishSprite* fs = kv.second ? kv.second->sprite : nullptr;
      if (!fs) continue;
      fs->stopFishMoveAnimation();
      // With a duration of 10 the fish rests 10 seconds and then moves on. The wait runs on the
      // fish's own sprite, so no list of frozen fish has to be kept.
      fs->runAction(engine::Sequence::create(
          {engine::DelayTime::create(static_cast<float>(d)),
           engine::CallFunc::create([fs] { fs->restartFishmoveAnimation(); })}));
    }
  }
  GameStatus::getInstance()->setIsLockScreen(true);
}

void ButtonLayer::playLockScreenAnimate() {
  engine::Size win = ShootArt::win();
  lockScreenOverlay = ShootArt::sprite("LockScreen_0.png");
  // An empty sprite stands in for missing art, because lockScreenOverlay must not be null here: it
  // also marks that a freeze is on screen.
  if (!lockScreenOverlay) lockScreenOverlay = engine::Sprite::create();
  lockScreenOverlay->setScale(2);
  lockScreenOverlay->setPosition(win.width / 2, win.height / 2);
  addChild(lockScreenOverlay, 0);
  if (engine::Animation* a = AnimationShelf::framesOf("LockScreen_%d.png", 0, 3, 0.1f))
    lockScreenOverlay->runAction(engine::Animate::create(a));
}

void ButtonLayer::lockScreenCallback() {
  GameStatus::getInstance()->setIsLockScreen(false);
  stopLockScreenAnimate();
}

// lockScreenOverlay stays set through the half-second fade and becomes null only once the sprite
// is removed. Until then lockScreenButtonPressed starts no new freeze, so two overlays never share
// the one pointer.
void ButtonLayer::stopLockScreenAnimate() {
  if (!lockScreenOverlay) return;
  lockScreenOverlay->stopAllActions();
  lockScreenOverlay->runAction(engine::Sequence::create(
      {engine::FadeOut::create(0.5f), engine::CallFunc::create([this] {
         if (lockScreenOverlay) lockScreenOverlay->removeFromParent();
         lockScreenOverlay = nullptr;
       })}));
}

// The argument goes straight to setEnable: false locks the five other skill buttons when baozou
// starts, true frees them when it ends.
void ButtonLayer::setBaozouLockedButtons(bool on) {
  for (SkillButton* b : {autoFireButton, fastFireButton, wanpaoButton, lockScreenButton, lockFishButton})
    if (b) b->setEnable(on);
}

// Everything that can refuse the press for lack of a skill entry or pearls is checked first, so
// such a press does not cut short skills that are already running. With at least one free use
// left, neither the entry nor the price is looked at.
void ButtonLayer::baozouButtonPressed() {
  SoundManager::sharedManager()->playButtonPressed();
  bool free = false;
  User* user = User::sharedUser();
  if (user->getFreeBaozouCount() < 1 && !BaoZouReader::getInstance()->getSkill(BaoZouReader::kBaozou)) {
    baozouButton->goAhead = false;
    return;
  }
  if (user->getFreeBaozouCount() < 1) {
    // Not null here: the check above has already returned when there is no free use and no entry.
    const Skill* s = BaoZouReader::getInstance()->getSkill(BaoZouReader::kBaozou);
    if (user->getPearl() < s->price) {
      showdig();
      baozouButton->goAhead = false;
      return;
    }
  }
  // Done before setIsBaozou(true), because the end callbacks of auto and fast fire leave their
  // flags alone once baozou is on. wanpaoButton is not in the list, since its press disables the
  // baozou button until wanpao ends.
  for (SkillButton* b : {autoFireButton, fastFireButton, lockFishButton, lockScreenButton})
    if (b) b->finish();
  // free starts as false and is read only after this call, which reports through it whether a free
  // use was spent. A free start updates the tip, a paid one the gold display.
  if (SkillRules::payForBaozou(free) != SkillRules::Pay::Paid) {
    baozouButton->goAhead = false;
    return;
  }
  if (free) updateFreeCount();
  GameStatus* st = GameStatus::getInstance();
  st->setIsBaozou(true);
  st->setIsAutoFire(true);
  st->setIsFastFire(true);
  PlayScene* role = cannon();
  if (role && !free) role->showGold();
  if (role) {
    role->setCannonKind(PlayScene::kBaozouCannon);
    role->setCannonButtonsEnabled(false);  // no change of multiplier while every volley costs five
  }
  Game_Config* cfg = Game_Config::getGameConfig();
  cfg->setMinCannonInterval(Game_Config::baozouCannonInterval(cfg->getIsLowDevice()));
  setBaozouLockedButtons(false);
  play_->speedUpSea(2);
  play_->startBaozouMusic();
}

// Clears auto and fast fire directly, whatever their buttons did meanwhile, then restores the
// default interval, the ordinary cannon, the locked buttons, the sea speed of 1 and the music.
void ButtonLayer::baozouCallback() {
  GameStatus* st = GameStatus::getInstance();
  st->setIsBaozou(false);
  st->setIsAutoFire(false);
  st->setIsFastFire(false);
  Game_Config::getGameConfig()->setMinCannonInterval(Game_Config::kDefaultCannonInterval);
  if (PlayScene* role = cannon()) {
    role->setCannonKind(PlayScene::kOrdinaryCannon);
    role->setCannonButtonsEnabled(true);
  }
  setBaozouLockedButtons(true);
  play_->speedUpSea(1);
  play_->endBaozouMusic();
}

void ButtonLayer::showWanpaoGoldNotice() {
  if (getChildByTag(kTagWanpaoGoldNotice)) return;
  NoEnoughNoticeLayer* notice = NoEnoughNoticeLayer::createFromLayout();
  if (!notice) return;
  addChild(notice, 500, kTagWanpaoGoldNotice);
  notice->showGoldNotice(NoEnoughNoticeLayer::kWanpaoGoldShort);
}

void ButtonLayer::wanpaoButtonPressed() {
  SoundManager::sharedManager()->playButtonPressed();
  // The gold for a shot is checked before pay, so a player who could not fire the big cannon is
  // not charged for the skill.
  if (SkillRules::wanpaoShotUnaffordable()) {
    wanpaoButton->goAhead = false;
    showWanpaoGoldNotice();
    return;
  }
  if (!pay(wanpaoButton, BaoZouReader::kWanpao)) return;
  GameStatus::getInstance()->setIsWanpao(true);
  if (PlayScene* role = cannon()) {
    role->showGold();
    role->setCannonKind(PlayScene::kWanpaoCannon);
    role->setCannonButtonsEnabled(false);
  }
  // Keeps baozou from starting on top of wanpao: both set the cannon kind, and the end of one
  // would take away the cannon of the other.
  if (baozouButton) baozouButton->setEnable(false);
}

void ButtonLayer::wanpaoCallback() {
  GameStatus::getInstance()->setIsWanpao(false);
  if (baozouButton) baozouButton->setEnable(true);
  if (PlayScene* role = cannon()) {
    role->setCannonButtonsEnabled(true);
    // Read before the cannon kind changes and set again after it, so the player returns to the
    // multiplier used before wanpao.
    const auto back = static_cast<uint16_t>(role->cannonPreviousMultiplier());
    role->setCannonKind(PlayScene::kOrdinaryCannon, true);
    role->setCannon(back);
  }
}

// Shows the number of free baozou uses, or hides the tip at zero. The font shrinks at three digits
// to fit the tip: 99 is drawn at size 16, 100 at size 12.
void ButtonLayer::updateFreeCount() {
  if (!baozouTip || !baozouTipLabel) return;
  int n = User::sharedUser()->getFreeBaozouCount();
  if (n >= 1) {
    baozouTipLabel->setString(std::to_string(n));
    baozouTipLabel->setFontSize(n < 100 ? 16 : 12);
    baozouTip->setVisible(true);
  } else {
    baozouTip->setVisible(false);
  }
}

// Each call flashes one button, going left to right. The counter runs from 1 to 6 and wraps: 0
// gives 1, 5 gives 6 and 6 gives 1 again, so the index below stays within 0 to 5. A missing button
// uses up its turn without a flash.
void ButtonLayer::playButtonFlashLightAnimate() {
  flashCounter = flashCounter % 6 + 1;
  SkillButton* order[6] = {autoFireButton, fastFireButton, lockScreenButton,
                           lockFishButton, baozouButton, wanpaoButton};
  SkillButton* b = order[flashCounter - 1];
  if (!b) return;
  engine::Animation* a = animations_.frames("BottomButtonAnimation%d.png", 1, 11, 0.1f);
  engine::Sprite* s = a ? ShootArt::sprite("BottomButtonAnimation1.png") : nullptr;
  if (!s) return;
  s->setScale(0.85f);
  s->setPosition(5, 7);  // the button node sits on its centre
  b->addChild(s, 3);
  // The eleven frames last 1.1 seconds and the sprite then removes itself, well before the next
  // flash 3 seconds later.
  s->runAction(engine::Sequence::create({engine::Animate::create(a), engine::RemoveSelf::create()}));
}

void ButtonLayer::settingButtonPressed() {
  SoundManager::sharedManager()->playButtonPressed();
  openSettingsPanel();
}

void ButtonLayer::backButtonPressed() {
  SoundManager::sharedManager()->playButtonPressed();
  Navigator::go(kSceneSelectBack);
}

// Ignored while a dialog or the activity indicator is up, so questions do not pile up. Confirming
// takes the same way out as the back button on screen, which leaves without asking.
void ButtonLayer::keyBackClicked() {
  if (CommonDialog::isShow || Singleton<ActivityIndicator>::instance()->isShowing()) return;
  CommonDialog::show("", kLeaveQuestion, CommonDialog::kConfirmText, CommonDialog::kCancelText, this,
                     [this](engine::Node*) { backButtonPressed(); }, nullptr);
}
