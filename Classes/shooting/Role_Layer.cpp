/*
 * Runs the cannon at the bottom of the screen: touches or a locked fish turn the bow, the level
 * buttons step through the multipliers, and timers drive the shine, the energy cannon's end and
 * the free gold. Changes of multiplier or cannon kind go through set_cannon, which redraws the
 * number, the cannon picture and the buttons above it. init builds the parts in a fixed order
 * because later parts hang on earlier ones. Shots are left to the PlayScene, and the lock and
 * energy state is shared through GameStatus.
 */
#include "shooting/Role_Layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/BaoZouReader.h"
#include "data/Lock_Reader.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/PortableMath.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "fish/Fish.h"
#include "fish/FishSprite.h"
#include "core/MathUtils.h"
#include "panels/CannonUnlockLayer.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "shooting/BowSprite.h"
#include "shooting/PushGoldSprite.h"
#include "shooting/ShootArt.h"
#include "sound/SoundManager.h"

using engine::Vec2;

namespace {

// A missing normal picture becomes an empty sprite, so the item still gets one. A null pressed
// name reuses the normal picture, and a null disabled name leaves that state without one.
engine::MenuItemSprite* button(const char* normal, const char* pressed, const char* disabled,
                               std::function<void()> fn) {
  engine::Sprite* n = ShootArt::sprite(normal);
  engine::Sprite* p = ShootArt::sprite(pressed ? pressed : normal);
  engine::Sprite* d = disabled ? ShootArt::sprite(disabled) : nullptr;
  if (!n) n = engine::Sprite::create();
  return engine::MenuItemSprite::create(n, p, d, [fn](engine::Ref*) { fn(); });
}

}  // namespace

// Uses the notice host if the play has one, else the parent. The tag on the host keeps a second
// panel from opening over the first; when this returns early, done is not called.
void Role_Layer::openUnlockPanel(std::function<void()> done) {
  engine::Node* host = play() && play()->noticeHost() ? play()->noticeHost() : getParent();
  if (!host || host->getChildByTag(kTagUnlockPanel)) return;
  CannonUnlockLayer* panel = CannonUnlockLayer::create();
  if (!panel) return;
  panel->setBoughtCallback([this] {
    if (play()) play()->showGold();
  });
  panel->setCloseCallback(this, [done](engine::Ref*) {
    if (done) done();
  });
  host->addChild(panel, 100, kTagUnlockPanel);
}

Role_Layer* Role_Layer::create(PlayScene* play) { return createForPlay<Role_Layer>(play); }

bool Role_Layer::init() {
  if (!engine::Layer::init()) return false;
  setTouchEnabled(true);
  currentMultiplier = static_cast<uint16_t>(User::sharedUser()->getMinCannonLevel());
  paoType = kOrdinary;
  lowGoldRunning = false;

  // In this order: equal depths draw in the order the parts joined.
  const float baseW = initBase();
  // The buttons must exist before initCannon, whose set_cannon call hides the three top buttons
  // through their pointers.
  initButtons(baseW);
  initCannon(baseW);
  initLowGold();
  engine::Size win = ShootArt::win();
  pushGold = PushGoldSprite::create();
  pushGold->setAnchorPoint(Vec2(0.5f, 0));
  pushGold->setPosition(win.width / 2 - 40, 35);
  addChild(pushGold, 0);

  schedule([this](float) { playShine(); }, "shine", 4.9f, engine::kRepeatForever, 0.01f);
  return true;
}

float Role_Layer::initBase() {
  engine::Size win = ShootArt::win();
  base = ShootArt::sprite("PaotaiBG.png");
  if (!base) base = engine::Sprite::create();
  base->setAnchorPoint(Vec2(0.5f, 0));
  base->setPosition(win.width / 2, 0);
  addChild(base, 1);

  goldLabel = engine::LabelAtlas::create("0", "Paotai_num.png", 13, 20, '0');
  pearlLabel = engine::LabelAtlas::create("0", "Paotai_num.png", 13, 20, '0');
  for (auto [label, x] : {std::pair{goldLabel, 185.0f}, std::pair{pearlLabel, 596.0f}}) {
    if (!label) continue;
    label->setAnchorPoint(Vec2(1, 0.5f));
    label->setPosition(x, 18);
    addChild(label, 3);
  }
  const float shineX[2] = {120, 542};
  for (int i = 0; i < 2; ++i) {
    shine_[i] = ShootArt::sprite("shine_1.png");
    if (!shine_[i]) continue;
    shine_[i]->setPosition(shineX[i], 18);
    addChild(shine_[i], 3);
  }
  // An empty stand has no width; the window's is used then, which keeps baseW / 2 at the screen
  // centre for the buttons and the cannon.
  return base->getContentSize().width > 0 ? base->getContentSize().width : win.width;
}

void Role_Layer::initButtons(float baseW) {
  engine::Size win = ShootArt::win();
  levelDownButton = button("PaotaiLevelDown.png", "PaotaiLevelDownPressed.png",
                           "PaotaiLevelDownDisable.png", [this] { paotaiLevelDownPressed(); });
  levelUpButton = button("PaotaiLevelUp.png", "PaotaiLevelUpPressed.png",
                         "PaotaiLevelUpDisable.png", [this] { paotaiLevelUpPressed(); });
  levelDownButton->setPosition(baseW / 2 - 90, 23);
  levelUpButton->setPosition(baseW / 2 + 90, 23);
  minButton = button("minbutton.png", nullptr, nullptr, [this] { minButtonPressed(); });
  maxButton = button("maxbutton.png", nullptr, nullptr, [this] { maxButtonPressed(); });
  unlockButton = button("unlockbutton.png", nullptr, nullptr, [this] { unlockButtonPressed(); });
  minButton->setPosition(win.width / 2 - 100, 120);
  maxButton->setPosition(win.width / 2 + 100, 120);
  unlockButton->setPosition(win.width / 2, 170);
  for (auto* b : {minButton, maxButton, unlockButton}) b->setVisible(false);
  engine::Menu* menu =
      engine::Menu::create({levelDownButton, levelUpButton, minButton, maxButton, unlockButton});
  menu->setPosition(0, 0);
  addChild(menu, 4);
}

void Role_Layer::initCannon(float baseW) {
  bow_ = BowSprite::create("pao11.png");
  bow_->setPosition(baseW / 2, 20);
  addChild(bow_, 2);
  multiplierLabel = engine::LabelAtlas::create("0", "paolevelfont2.png", 18, 25, '0');
  if (multiplierLabel) {
    multiplierLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
    multiplierLabel->setPosition(bow_->getContentSize().width / 2, 45);
    bow_->addChild(multiplierLabel, 2);
  }
  initLineBall();
  set_cannon(currentMultiplier);
}

void Role_Layer::initLowGold() {
  lowGoldCountdown = 3;
  lowGoldPicture = ShootArt::sprite("low3_time.png");
  if (!lowGoldPicture) lowGoldPicture = engine::Sprite::create();
  lowGoldPicture->setPosition(180, 65);
  lowGoldPicture->setVisible(false);
  addChild(lowGoldPicture, 5);
  lowGoldNumber = engine::LabelTTF::create("3", "Helvetica", 20);
  if (lowGoldNumber) {
    lowGoldNumber->setColor(engine::Color3B(6, 143, 248));
    engine::Size ps = lowGoldPicture->getContentSize();
    lowGoldNumber->setPosition(ps.width / 2, ps.height / 2);
    lowGoldPicture->addChild(lowGoldNumber);
  }
}

// Builds the aiming line as a child of the bow, so turning the bow turns the line. It reaches from
// the bottom centre to a top corner: at 800 x 480 that is 624.8, and 624 / 40 + 1 gives 16 dots.
// Each dot's tag is its index, which lockFishAim compares with the distance to the fish.
void Role_Layer::initLineBall() {
  engine::Size win = ShootArt::win();
  float dist = Vec2(win.width / 2, 0).distance(Vec2(win.width, win.height));
  lineBallCount = static_cast<int>(dist) / 40 + 1;
  lineBalls = engine::Node::create();
  lineBalls->setPosition(bow_->getContentSize().width / 2 - 20, 0);
  for (int i = 0; i < lineBallCount; ++i) {
    engine::Sprite* dot = ShootArt::sprite("lineball.png");
    if (!dot) dot = engine::Sprite::create();
    dot->setAnchorPoint(Vec2(0.5f, 0));
    dot->setPosition(20, 40.0f * i);
    lineBalls->addChild(dot, 0, i);
  }
  lineBalls->setVisible(false);
  bow_->addChild(lineBalls, 1);
}

// Eight frames of 0.1 s take 0.8 s; the second shine starts 2.9 s later and is done at 3.7 s,
// before the next call at 4.9 s, so runs do not overlap on a sprite.
void Role_Layer::playShine() {
  for (int i = 0; i < 2; ++i) {
    if (!shine_[i]) continue;
    engine::Animation* a = animations_.frames("shine_%d.png", 1, 8, 0.1f, true);
    if (!a) continue;
    if (i == 0)
      shine_[i]->runAction(engine::Animate::create(a));
    else
      shine_[i]->runAction(
          engine::Sequence::create({engine::DelayTime::create(2.9f), engine::Animate::create(a)}));
  }
}

void Role_Layer::onEnter() {
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(false);
  engine::Layer::onEnter();
  scheduleUpdate();
  schedule([this](float) { low0gold(); }, "low0gold", 1.0f);
  update_view();
}

void Role_Layer::onExit() {
  unscheduleUpdate();
  unschedule("low0gold");
  engine::Layer::onExit();
}

// Returning true claims the touch, so its later phases come here too. Those are handed on to the
// play, while this first one only turns the bow.
bool Role_Layer::onTouchBegan(engine::Touch* t) {
  set_bow_angle(t->getLocation());
  return true;
}

void Role_Layer::onTouchMoved(engine::Touch* t) {
  set_bow_angle(t->getLocation());
  play_->passTouchToShots(PlayScene::TouchPhase::Moved, t);
}

void Role_Layer::onTouchEnded(engine::Touch* t) {
  play_->passTouchToShots(PlayScene::TouchPhase::Ended, t);
}

void Role_Layer::onTouchCancelled(engine::Touch* t) {
  play_->passTouchToShots(PlayScene::TouchPhase::Cancelled, t);
}

// Redraws what depends on the multiplier. The number gets a new label because each range has its
// own font and cell size: 99 uses 18 x 25 cells, 100 uses 16 x 22, and above 9999 one 62-wide cell
// stands for the whole number. The top buttons are hidden first and come back only in the locked
// branch.
void Role_Layer::set_cannon(uint16_t m) {
  bow_->stopAllActions();
  currentMultiplier = m;
  if (multiplierLabel) {
    Vec2 at = multiplierLabel->getPosition();
    multiplierLabel->removeFromParent();
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(m));
    if (m > 9999)
      multiplierLabel = engine::LabelAtlas::create("0", "paolevelfont10000.png", 62, 21, '0');
    else if (m >= 100)
      multiplierLabel = engine::LabelAtlas::create(text, "paolevelfont3.png", 16, 22, '0');
    else
      multiplierLabel = engine::LabelAtlas::create(text, "paolevelfont2.png", 18, 25, '0');
    if (multiplierLabel) {
      multiplierLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
      multiplierLabel->setPosition(at);
      multiplierLabel->setVisible(true);
      bow_->addChild(multiplierLabel, 2);
    }
  }
  hideCannonTopButton();
  User* user = User::sharedUser();
  // The order decides which look wins: the 10000 cannon, then the lock, then the rampage. With a
  // highest multiplier of 50, m = 100 shows the lock picture without a number even during a
  // rampage. The first test reads GameStatus rather than paoType, so the flag has to be set before
  // this call.
  if (GameStatus::getInstance()->getIsWanpao()) {
    bow_->setCannonFrame("pao41.png");
  } else if (m > user->getMaxCannonLevel()) {
    bow_->setCannonFrame(ShootArt::format("paolock%d.png", MathUtils::getNumberByLevel(m)));
    if (multiplierLabel) multiplierLabel->setVisible(false);
    showCannonTopButton();
  } else if (paoType == kBaozou) {
    bow_->setCannonFrame("pao51.png");
  } else {
    bow_->setCannonFrame(ShootArt::format("pao%d1.png", MathUtils::getNumberByLevel(m)));
  }
}

// Stores the old kind and multiplier before changing either; another call overwrites them.
// kOrdinary and kBaozou keep the current multiplier and just redraw the cannon, which needs
// paoType set first.
void Role_Layer::set_paoType(int k) {
  set_prePao_type(paoType);
  set_PreCannon(currentMultiplier);
  paoType = k;
  if (k == kWanpao) {
    set_cannon(kWanpaoMultiplier);
  } else if (k == kOrdinary) {
    set_cannon(currentMultiplier);
  } else if (k == kBaozou) {
    set_cannon(currentMultiplier);
    startBaozouLooks();
  }
}

// Starts three effects that remove themselves. One glow pulse is five fades of 0.2 s, so n pulses
// last n seconds, and a duration of 0 or less still gives one. The title plays three times
// whatever the duration. Without the skill entry nothing is shown.
void Role_Layer::startBaozouLooks() {
  const Skill* skill = BaoZouReader::getInstance()->getSkill(BaoZouReader::kBaozou);
  if (!skill) return;
  int n = std::max(1, skill->duration);
  engine::Size win = ShootArt::win();
  if (engine::Animation* a = AnimationShelf::framesOf("baozou_%d.png", 0, 9, 0.1f)) {
    if (engine::Sprite* fire = ShootArt::sprite("baozou_0.png")) {
      engine::Size bs = bow_->getContentSize();
      fire->setPosition(bs.width / 2, bs.height / 2 - 10);
      bow_->addChild(fire, 10);
      fire->runAction(engine::Sequence::create(
          {engine::Repeat::create(engine::Animate::create(a), n), engine::RemoveSelf::create()}));
    }
  }
  if (engine::Sprite* glow = ShootArt::sprite("baozou_frame_background.png")) {
    glow->setScale(6.3f);
    glow->setPosition(win.width / 2, win.height / 2);
    addChild(glow, -1);
    auto* pulse = engine::Sequence::create(
        {engine::FadeTo::create(0.2f, 255), engine::FadeTo::create(0.2f, 178),
         engine::FadeTo::create(0.2f, 102), engine::FadeTo::create(0.2f, 127),
         engine::FadeTo::create(0.2f, 204)});
    glow->runAction(engine::Sequence::create(
        {engine::Repeat::create(pulse, n), engine::RemoveSelf::create()}));
  }
  if (engine::Animation* a = AnimationShelf::framesOf("baozou_frame_%d.png", 0, 5, 0.1f)) {
    if (engine::Sprite* title = ShootArt::sprite("baozou_frame_0.png")) {
      title->setPosition(win.width / 2, win.height / 2 + 50);
      addChild(title, 6);
      title->runAction(engine::Sequence::create(
          {engine::Repeat::create(engine::Animate::create(a), 3), engine::RemoveSelf::create()}));
    }
  }
}

void Role_Layer::set_bow_angle(float degrees) {
  if (paoType == kBaozou) degrees = std::clamp(degrees, -kBaozouMaxAngle, kBaozouMaxAngle);
  bow_->setRotation(degrees);
}

void Role_Layer::set_bow_angle(const Vec2& p) { set_bow_angle(getBowWillChangeToRotation(p)); }

// The angle is measured from straight up, positive to the right: an offset of (100, 100) gives
// acos(0.707) = 45, and (-100, 100) gives -45. Points below the bow turn it flat to their side,
// and a point on the bow itself gives 0 instead of dividing by zero.
float Role_Layer::getBowWillChangeToRotation(const Vec2& p) const {
  Vec2 d = p - get_bow_world_position();
  if (d.y < 0) return d.x >= 0 ? 90.0f : -90.0f;
  float len = d.length();
  if (len <= 0) return 0;
  float a = engine::portable::acos(d.y / len) * 180.0f / 3.14159265358979f;
  return d.x < 0 ? -a : a;
}

Vec2 Role_Layer::get_bow_world_position() const {
  return bow_->getParent() ? bow_->getParent()->convertToWorldSpace(bow_->getPosition())
                           : bow_->getPosition();
}

// Finds the rung whose multiplier equals the player's lowest. Without a match it falls back to the
// first rung, and to 0 on an empty ladder.
int Role_Layer::lowRung() const {
  const auto& ladder = Lock_Reader::getInstance()->cannonInfos;
  int minM = User::sharedUser()->getMinCannonLevel();
  for (const auto& kv : ladder)
    if (kv.second.beishu == minM) return kv.first;
  return ladder.empty() ? 0 : ladder.begin()->first;
}

// Takes and returns multipliers, not rung numbers. With rungs 1, 2 and 4 holding 1, 5 and 10 and a
// lowest of 1, 5 leads to 10 and 10 wraps round to 1. A multiplier not on the ladder counts as the
// lowest rung. Locked rungs are not skipped, so set_cannon can be given one.
int Role_Layer::getNextCannonType(int m) const {
  const auto& ladder = Lock_Reader::getInstance()->cannonInfos;
  if (ladder.empty()) return m;
  int low = lowRung(), last = ladder.rbegin()->first;
  int at = low;
  for (const auto& kv : ladder)
    if (kv.second.beishu == m) {
      at = kv.first;
      break;
    }
  // Gaps in the rung numbers are stepped over rather than read as missing rungs.
  auto it = ladder.upper_bound(at);
  if (it == ladder.end() || it->first > last) it = ladder.find(low);
  return it == ladder.end() ? m : it->second.beishu;
}

int Role_Layer::getPreviousCannonType(int m) const {
  const auto& ladder = Lock_Reader::getInstance()->cannonInfos;
  if (ladder.empty()) return m;
  int low = lowRung();
  int at = low;
  for (const auto& kv : ladder)
    if (kv.second.beishu == m) {
      at = kv.first;
      break;
    }
  auto it = ladder.lower_bound(at);
  // Stepping down from the player's lowest rung wraps to the top of the ladder, whether or not
  // that rung is unlocked.
  if (it == ladder.begin() || std::prev(it)->first < low) return ladder.rbegin()->second.beishu;
  return std::prev(it)->second.beishu;
}

void Role_Layer::paotaiLevelUpPressed() {
  set_PreCannon(currentMultiplier);
  SoundManager::sharedManager()->playButtonPressed();
  set_cannon(static_cast<uint16_t>(getNextCannonType(currentMultiplier)));
  update_view();
  playChangeCannonAnimation();
}

void Role_Layer::paotaiLevelDownPressed() {
  SoundManager::sharedManager()->playButtonPressed();
  set_cannon(static_cast<uint16_t>(getPreviousCannonType(currentMultiplier)));
  update_view();
  playChangeCannonAnimation();
}

void Role_Layer::minButtonPressed() {
  set_cannon(static_cast<uint16_t>(User::sharedUser()->getMinCannonLevel()));
}

void Role_Layer::maxButtonPressed() {
  set_cannon(static_cast<uint16_t>(User::sharedUser()->getMaxCannonLevel()));
}

void Role_Layer::unlockButtonPressed() {
  openUnlockPanel([this] { unlockCannonLayerCallback(); });
}

// Runs when the panel closes, whether or not something was bought, and reads the highest
// multiplier again, so a purchase shows up at once.
void Role_Layer::unlockCannonLayerCallback() {
  set_cannon(static_cast<uint16_t>(User::sharedUser()->getMaxCannonLevel()));
  checkIfNeedShowUnlockButton();
}

void Role_Layer::update_view() {
  User* user = User::sharedUser();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld", user->getGold());
  if (goldLabel) goldLabel->setString(buf);
  std::snprintf(buf, sizeof buf, "%lld", user->getPearl());
  if (pearlLabel) pearlLabel->setString(buf);
}

// Once the player owns the top rung the flag stays set in this class, and each later call takes
// the unlock button away again.
void Role_Layer::checkIfNeedShowUnlockButton() {
  const auto& ladder = Lock_Reader::getInstance()->cannonInfos;
  if (ladder.empty()) return;
  if (User::sharedUser()->getMaxCannonLevel() == ladder.rbegin()->second.beishu)
    unlockButtonRetired = true;
  if (!unlockButtonRetired) return;
  engine::Size win = ShootArt::win();
  minButton->setPosition(win.width / 2 - 100, 120);
  maxButton->setPosition(win.width / 2 + 100, 120);
  unlockButton->setVisible(false);
  unlockButton->setEnabled(false);
}

void Role_Layer::showCannonTopButton() {
  for (auto* b : {minButton, maxButton, unlockButton}) b->setVisible(true);
  // Must follow the loop, which has just shown the unlock button even for a player with nothing
  // left to unlock.
  checkIfNeedShowUnlockButton();
}

void Role_Layer::hideCannonTopButton() {
  for (auto* b : {minButton, maxButton, unlockButton}) b->setVisible(false);
  checkIfNeedShowUnlockButton();
}

void Role_Layer::setLevelButtonsEnabled(bool on) {
  levelUpButton->setEnabled(on);
  levelDownButton->setEnabled(on);
}

void Role_Layer::startNengliangpao() {
  GameStatus::getInstance()->setGoldBeishu(2);
  // A second energy fish inside the 30 s restarts the time; one wrap sprite at a time.
  if (!bow_->getChildByTag(kTagEnergyWrap)) {
    if (engine::Sprite* wrap = ShootArt::sprite("wrap_buff01.png")) {
      engine::Size bs = bow_->getContentSize();
      wrap->setPosition(bs.width / 2, bs.height / 2 - 20);
      bow_->addChild(wrap, 5, kTagEnergyWrap);
      if (engine::Animation* a = animations_.frames("wrap_buff%02d.png", 1, 15, 0.05f))  // built once a play
        wrap->runAction(engine::RepeatForever::create(engine::Animate::create(a)));
    }
  }
  static const std::string kStopKey = "stopNengliangpao";  // made once: too long to be free
  // Dropping the pending stop moves the end: started at 0 s and again at 20 s, the energy cannon
  // stops at 50 s, not 30.
  unschedule(kStopKey);
  scheduleOnce([this](float) { stopNengliangpao(); }, kStopKey, 30.0f);
}

void Role_Layer::stopNengliangpao() {
  bow_->removeChildByTag(kTagEnergyWrap);
  GameStatus::getInstance()->setGoldBeishu(1);
}

// The flash is made only when its animation exists, so no still picture is left on the cannon. It
// removes itself after 8 x 0.05 = 0.4 s.
void Role_Layer::playChangeCannonAnimation() {
  engine::Animation* a = AnimationShelf::framesOf("ChangeCannon%d.png", 1, 8, 0.05f);
  engine::Sprite* flash = a ? ShootArt::sprite("ChangeCannon1.png") : nullptr;
  if (!flash) return;
  flash->setPosition(bow_->getContentSize().width / 2, 20);
  bow_->addChild(flash, 8);
  flash->runAction(engine::Sequence::create({engine::Animate::create(a), engine::RemoveSelf::create()}));
}

void Role_Layer::showAddGoldAnimation(int value, int multiplier) {
  if (pushGold) pushGold->addGold(value, multiplier);
}

void Role_Layer::update(float) {
  ++frameCount;
  // Aiming, and the fire check inside it, run on frames 1, 4, 7 and so on.
  if ((frameCount - 1) % 3 == 0) lockFishAim();
}

// Points the bow at the locked fish, draws the dots up to it and fires when the timer allows. With
// the lock off the line is hidden and its dots are all made visible again for the next lock; with
// the lock on but no fish chosen it is hidden too. If the fish is gone, dying or has no sprite in
// the scene, the pass ends early and the line keeps its last angle.
void Role_Layer::lockFishAim() {
  GameStatus* st = GameStatus::getInstance();
  if (!st->getIsLockFish()) {
    if (lineBalls->isVisible()) {
      lineBalls->setVisible(false);
      for (engine::Node* dot : lineBalls->getChildren()) dot->setVisible(true);
    }
    return;
  }
  lineBalls->setVisible(true);
  if (st->getFishId() == GameStatus::kNoFish) {
    lineBalls->setVisible(false);
    return;
  }
  if (!play_->liveFish()) return;
  Fish* f = play_->findLiveFish(st->getFishId());
  if (!f || f->isDying || !f->sprite || !f->sprite->getParent()) return;
  Vec2 fishAt = f->sprite->getParent()->convertToWorldSpace(f->sprite->getPosition());
  set_bow_angle(fishAt);
  engine::Size win = ShootArt::win();
  Vec2 c(std::clamp(fishAt.x, 0.0f, win.width), std::clamp(fishAt.y, 0.0f, win.height));
  // A fish whose position leaves the window loses the lock for the next pass; this pass still aims
  // and may fire at it.
  if (c.x != fishAt.x || c.y != fishAt.y) st->setFishId(GameStatus::kNoFish);
  // At a distance of 250, 250 / 40 = 6, so the dots tagged 0 to 6 show.
  int shown = static_cast<int>(get_bow_world_position().distance(c)) / 40;
  for (engine::Node* dot : lineBalls->getChildren()) dot->setVisible(dot->getTag() <= shown);
  if (play_->fireTimerDue()) {
    play_->fire(fishAt);
    play_->resetFireTimer();
  }
}

// Called once a second. With no gold it shows 3, 2, 1 and 0 on four ticks and pays on the fourth,
// three seconds after the picture appeared. A countdown under way goes on even if gold comes in
// meanwhile.
void Role_Layer::low0gold() {
  User* user = User::sharedUser();
  if (user->getGold() <= 0 && !lowGoldRunning) {
    lowGoldRunning = true;
    lowGoldPicture->setVisible(true);
    if (lowGoldNumber) lowGoldNumber->setString(std::to_string(lowGoldCountdown));
  }
  if (lowGoldPicture->isVisible()) {
    if (lowGoldNumber) lowGoldNumber->setString(std::to_string(lowGoldCountdown));
    if (--lowGoldCountdown < 0) {
      lowGoldCountdown = 3;
      playlow0goldam();
      lowGoldPicture->setVisible(false);
    }
  }
}

void Role_Layer::playlow0goldam() {
  if (engine::Sprite* add = ShootArt::sprite("add3gold.png")) {
    add->setPosition(250, 10);
    add->setOpacity(0);
    addChild(add, 6);
    add->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::MoveTo::create(1.0f, Vec2(250, 50)),
                                engine::FadeTo::create(1.0f, 255)}),
         engine::DelayTime::create(1.0f), engine::RemoveSelf::create()}));
  }
  // Paid at once, not at the end of the animation, and also when its picture is missing.
  User::sharedUser()->addGold(3);
  update_view();
  lowGoldRunning = false;
}
