/*
 * Draws the frame over the sea and keeps it current: the level bar, the mission box, the
 * fish-school and boss tips, and the relief gold button. The layout reader first binds the named
 * nodes, then onNodeLoaded adds the labels made in code, and onEnter brings the level up to date
 * and asks the server about relief. That answer hides the button, makes it claimable or starts a
 * countdown whose last tick makes it claimable; a claim sends a second request, which credits the
 * gold. A null missionprogress means the mission box is gone. The play scene must be set before
 * the layer enters, because level-ups and payments reach play_ unchecked.
 */
#include "shooting/Frame_Layer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/BaoZouReader.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/NotificationCenter.h"
#include "core/MathUtils.h"
#include "engine/director/Director.h"
#include "engine/json/Json.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/render/GridActions.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/MenuItem.h"
#include "widgets/CommonDialog.h"
#include "widgets/ScreenArt.h"
#include "online/WebRequestHelper.h"
#include "panels/GoldRain.h"
#include "panels/LevelUpReward.h"
#include "progress/Transactions.h"
#include "progress/User.h"
#include "core/Game_Config.h"
#include "shooting/ShotRules.h"

using namespace engine;

namespace {

const char* const kFishComing = "NOTIFICATION_FISH_COMMING";
// One key both starts and stops the ticks, so at most one countdown runs on the layer.
const char* const kCountdownKey = "lowGoldTimeCheck";
// Glyphs of "lowgold_num.png": big enough to read on the sea at 800 x 480.
constexpr int kCountdownGlyphW = 14, kCountdownGlyphH = 21;
const char* const kGoldRainKey = "playMissionAddGoldAnimation";

std::string fmt(const char* f, long long v) {
  char b[48];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

SpriteFrame* frameNamed(const std::string& name) {
  return SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

// A frame missing from the cache is skipped, so the animation gets shorter instead of failing;
// with none found it is still created, with an empty list.
Animation* framesAnimation(const char* pattern, int first, int last, float delay) {
  std::vector<SpriteFrame*> frames;
  char name[48];
  for (int i = first; i <= last; ++i) {
    std::snprintf(name, sizeof name, pattern, i);
    if (SpriteFrame* f = frameNamed(name)) frames.push_back(f);
  }
  return Animation::createWithSpriteFrames(frames, delay);
}

// The server's wait is a 64-bit number while the countdown is 32-bit: -5 becomes 0 and 3000000000
// becomes 2147483647.
int32_t clampSeconds(long long s) { return s > INT32_MAX ? INT32_MAX : static_cast<int32_t>(s < 0 ? 0 : s); }

// The relief level the server reports is a row number of the relief table (counted from 0);
// beyond every table it is as good as the last one, and the +1 and +2 lookups stay in range.
constexpr int kMaxReliefLevel = transactions::kMaxReliefLevel;
int clampReliefLevel(long long v) { return static_cast<int>(v < 0 ? 0 : v > kMaxReliefLevel ? kMaxReliefLevel : v); }

// The server's relief answer; a request that failed or did not parse reads as no answer.
bool readAnswer(HttpResponse* response, engine::Value& root) {
  if (!response || !response->isSucceed()) return false;
  return json::parse(response->getResponseDataString(), root) && json::isObject(root);
}

}  // namespace

Frame_Layer* Frame_Layer::create() { return createAndInit<Frame_Layer>(); }

// The result is null when the layout cannot be read or its root is not a Frame_Layer, so callers
// have to test it.
Frame_Layer* Frame_Layer::createFromLayout() {
  auto* library = NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
  library->registerNodeLoader("Frame_Layer", Frame_LayerLoader::loader());
  auto* reader = new LayoutReader(library);
  reader->autorelease();
  return dynamic_cast<Frame_Layer*>(reader->readNodeGraphFromFile("Frame_Layer.ccbi"));
}

// Each name in the layout is matched to the member of the same name and cast to that member's own
// type. A node of another type leaves the member null and returns false, which is why the rest of
// the class tests these pointers before use.
bool Frame_Layer::onAssignLayoutMember(Ref*, const std::string& name, Node* node) {
  auto bind = [&](auto*& member) {
    member = dynamic_cast<std::remove_reference_t<decltype(member)>>(node);
    return member != nullptr;
  };
  if (name == "missionprogress") return bind(missionprogress);
  if (name == "missionfish") return bind(missionfish);
  if (name == "missonbg") return bind(missonbg);
  if (name == "menuItem_mission") return bind(menuItem_mission);
  if (name == "missonbar") return bind(missonbar);
  if (name == "level_background") return bind(level_background);
  if (name == "level_pro") return bind(level_pro);
  if (name == "level_num") return bind(level_num);
  if (name == "missiongold") return bind(missiongold);
  if (name == "label_jiangli") return bind(label_jiangli);
  if (name == "lowgold") return bind(lowgold);
  return false;
}

MenuCallback Frame_Layer::onResolveLayoutSelector(Ref*, const std::string& name) {
  if (name == "missionOp") return [this](Ref* sender) { missionOp(sender); };
  if (name == "lowgoldget") return [this](Ref*) { lowgoldgetling(); };
  return nullptr;
}

void Frame_Layer::onNodeLoaded(Node*, NodeLoader*) {
  if (missiongold && missonbg) {
    // The layout's missiongold only marks the place: the atlas number takes its position and it is
    // then hidden. This has to come before chooseMission, which writes the reward into the number
    // or takes the whole box away.
    missionGoldNum = LabelAtlas::create("1000", "Paotai_num.png", 13, 20, '0');
    if (missionGoldNum) {
      missionGoldNum->setAnchorPoint(Vec2(0.5f, 0.5f));
      missionGoldNum->setPosition(missiongold->getPosition());
      missonbg->addChild(missionGoldNum);
    }
    missiongold->setVisible(false);
  }
  chooseMission();

  if (level_background) {
    levelName = Sprite::createWithSpriteFrameName("levelname_1.png");
    if (levelName) {
      const Size& s = level_background->getContentSize();
      levelName->setPosition(s.width / 2 + 20, s.height / 2 + 5);
      level_background->addChild(levelName);
    }
  }
  lowGoldTime = LabelAtlas::create("00:00:00", "lowgold_num.png", kCountdownGlyphW, kCountdownGlyphH, '0');
  if (lowGoldTime) {
    lowGoldTime->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (lowgold) {
      // The button lives in a menu: place the countdown in the frame's own space.
      Vec2 p = lowgold->getPosition();
      if (Node* menu = lowgold->getParent()) p = p + menu->getPosition();
      // Both nodes are placed by their centres, so half of each width plus a gap of 10 separates
      // them. A button 60 wide at x 70 and the 112 wide countdown (8 glyphs of 14) give 70 + 30 +
      // 10 + 56 = 166.
      lowGoldTime->setPosition(p.x + lowgold->getContentSize().width / 2 + 10 +
                                   lowGoldTime->getContentSize().width / 2,
                               p.y);
    }
    addChild(lowGoldTime, 5);
  }
  // Nothing about relief shows until the server has answered the request onEnter sends.
  hideRelief();
  NotificationCenter::getInstance()->addObserver(this, [this](Ref*) { showFishSchoolTip(); }, kFishComing);
}

void Frame_Layer::onEnter() {
  Layer::onEnter();
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  setKeypadEnabled(true);  // Back itself is answered by the skill-button layer drawn above it
  // Experience gained while the layer was off the stage is settled here, so entering can itself
  // raise the level and pay the rewards.
  refreshLevel(true);
  lowgoldget();
}

void Frame_Layer::onExit() {
  // The observer's callback holds a bare pointer to this layer, so it must not stay registered
  // after the layer leaves.
  NotificationCenter::getInstance()->removeAllObservers(this);
  setTouchEnabled(false);
  Layer::onExit();
}

// ---- levels -----------------------------------------------------------------------------

int Frame_Layer::levelNameIndex(int level) {
  // Several levels share one title picture, and levels outside 1 to 45 take the nearest end. Level
  // 10 reads kTable[9], which is 7; level 0 gives 1 and level 60 gives 17.
  static const int kTable[45] = {1,  2,  3,  4,  5,  6,  6,  7,  7,  7,  8,  8,  8,  9,  9,
                                 9,  10, 10, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14,
                                 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17, 17, 17, 17, 17};
  if (level < 1) level = 1;
  if (level > 45) level = 45;
  return kTable[level - 1];
}

// One rule for the shot and the frame: the firing code owns it.
int Frame_Layer::expPerShot(int playerLevel, int cannonLevel) { return ShotRules::expGain(playerLevel, cannonLevel); }

void Frame_Layer::setLevelShown(int level) {
  if (level_num) level_num->setString(fmt("%d", level));
  if (levelName) levelName->setSpriteFrame(fmt("levelname_%d.png", levelNameIndex(level)));
}

// The bar grows by its preferred size, not by scale, and takes its height from the level number
// when there is one.
void Frame_Layer::resizeBar(float width) {
  if (!level_pro) return;
  float h = level_num ? level_num->getContentSize().height : level_pro->getContentSize().height;
  level_pro->setPreferredSize(Size(width, h));
}

// A level's row holds the experience that must be exceeded to leave it; reaching it exactly is not
// enough. With rows of 100, 250 and 600 for levels 1 to 3, a level 1 player with 300 experience
// goes round twice, is paid the rewards of rows 1 and 2, and ends at level 3. A level without a
// row ends the work with the bar untouched.
void Frame_Layer::refreshLevel(bool show) {
  // A climb over several thresholds goes round once per level, each with its reward.
  for (;;) {
    User* user = User::sharedUser();
    BaoZouReader* table = BaoZouReader::getInstance();
    const int32_t exp = static_cast<int32_t>(user->getExp());
    const int level = user->getLevel();
    const UpGrade* row = table->getUpGrade(level);
    if (!row) return;
    if (show) setLevelShown(level);
    if (exp > row->exp) {
      // A row with 0 experience marks the top level: the number of rows is shown as the level, the
      // bar is full, and no reward is paid.
      if (row->exp == 0) {
        if (level_num) level_num->setString(fmt("%lld", static_cast<long long>(table->upGrades.size())));
        resizeBar(kBarWidth);
        return;
      }
      // The new level is stored before the next round reads it back; without this the loop would
      // pay the same row again and never end.
      user->setLevel(level + 1);
      setLevelShown(level + 1);
      showLevelUp(row->gold, row->pearl);
      user->addGold(row->gold);
      user->addPearl(row->pearl);
      refreshCannonView();
      // The new level is already on screen, so the next round need not draw it again.
      show = false;
      continue;
    }
    // The bar shows progress between the previous row and this one; level 1 starts from 0. If
    // kBarWidth were 100, rows of 100 and 500 would give a step of 4, and 300 experience a width
    // of (300 - 100) / 4 = 50. A span smaller than the bar would make the step 0, so it is raised
    // to 1 before it divides.
    const UpGrade* below = level >= 2 ? table->getUpGrade(level - 1) : nullptr;
    int p = below ? below->exp : 0;
    int step = (row->exp - p) / static_cast<int>(kBarWidth);
    if (step < 1) step = 1;
    float width = static_cast<float>((exp - p) / step);
    if (level_pro && level_pro->getContentSize().width != width) resizeBar(width);
    return;
  }
}

// Only the announcement is made here. refreshLevel credits the gold and pearls itself, so they
// arrive even when the layout fails to load.
void Frame_Layer::showLevelUp(long long gold, long long pearls) {
  LevelUpReward* reward = LevelUpReward::createFromLayout();
  if (!reward) return;
  reward->setValues(gold, pearls);
  // The announcement takes the middle of the screen from a praise banner.
  play_->clearBanner();
  addChild(reward, 20, kTagLevelUp);
}

// ---- missions ---------------------------------------------------------------------------

void Frame_Layer::chooseMission() {
  Game_Config* config = Game_Config::getGameConfig();
  // The blank mission is stored first, so when nothing is chosen below the config does not keep
  // the mission of an earlier scene.
  MissionEntity none;
  none.missionType = -1;
  none.isLocked = 1;
  config->currentMission = none;
  std::map<int, MissionEntity>& missions = User::sharedUser()->getMisssionMap();
  const MissionEntity* chosen = nullptr;
  // Scene 0 uses only the mission stored under key 0. Another scene takes the first unpaid
  // mission, in key order, whose stage is one less than the scene: scene 3 looks for stage 2.
  if (config->sceneId != 0) {
    for (auto& [type, m] : missions)
      if (m.stageId == config->sceneId - 1 && m.hasGetGold == 0) {
        chosen = &m;
        break;
      }
  } else {
    auto it = missions.find(0);
    if (it != missions.end() && it->second.hasGetGold == 0) chosen = &it->second;
  }
  if (!chosen) {
    hiddenMissionFrame();
    return;
  }
  // This is a copy, fixed at the moment of choosing. Later progress is counted on the user's
  // record, so it must be read from there by missionType.
  config->currentMission = *chosen;
  const MissionEntity& m = config->currentMission;
  if (missionfish) {
    if (SpriteFrame* f = frameNamed(fmt("%d_01.png", m.fishPreIndex))) missionfish->setDisplayFrame(f);
    missionfish->setRotation(-90);
    // The size is read after the frame is set, because it follows the picture. Only pictures wider
    // than 36 are scaled, each axis on its own, to fill 36 by 74 before rotation: a 72 by 148
    // frame gets 0.5 on both.
    const Size& s = missionfish->getContentSize();
    if (s.width > 0 && s.height > 0 && 36.0f / s.width < 1) missionfish->setScale(36.0f / s.width, 74.0f / s.height);
  }
  if (missionprogress) {
    char b[48];
    std::snprintf(b, sizeof b, "%d/%d", m.missionProgress, m.fishCount);
    missionprogress->setString(b);
  }
  if (missionGoldNum) {
    missionGoldNum->setString(fmt("%d", m.rewardGold));
    // Rewards of six digits or more are shrunk to fit the box.
    missionGoldNum->setScale(m.rewardGold > 99999 ? 0.6f : 1.0f);
  }
}

void Frame_Layer::hiddenMissionFrame() {
  if (!missionprogress) return;
  // Removing the box takes its children with it, including the number added in onNodeLoaded, so
  // the pointers into it are cleared together. A member added to the box later needs the same line
  // here.
  if (missonbg) missonbg->removeFromParent();
  missonbg = nullptr;
  missionprogress = nullptr;
  missionfish = nullptr;
  menuItem_mission = nullptr;
  missionGoldNum = nullptr;
  missiongold = nullptr;
  missonbar = nullptr;
  label_jiangli = nullptr;
}

void Frame_Layer::payMission() {
  transactions::payMission(*User::sharedUser(), Game_Config::getGameConfig()->currentMission.missionType);
  refreshCannonView();
}

// The catch was counted (and a completing one paid) on the record; this shows it.
void Frame_Layer::updateMissionProgress() {
  if (!missionprogress) return;
  const auto& missions = User::sharedUser()->missionMap;
  auto it = missions.find(Game_Config::getGameConfig()->currentMission.missionType);
  if (it == missions.end()) return;
  if (it->second.hasGetGold != 0) {
    // This clears missionprogress, so later catches stop at the first test above and the finish
    // animation does not start again.
    showMissionFinished();
    refreshCannonView();
    return;
  }
  char b[48];
  std::snprintf(b, sizeof b, "%d/%d", it->second.missionProgress, it->second.fishCount);
  missionprogress->setString(b);
}

void Frame_Layer::missionOp(Ref* sender) {
  auto* item = dynamic_cast<Node*>(sender);
  // The mission frame is gone once paid, so a second press cannot pay again.
  if (!item || item->getTag() != kMissionButtonTag || !missionprogress) return;
  // An early press does nothing and leaves the box in place.
  if (!transactions::isMissionComplete(*User::sharedUser(), Game_Config::getGameConfig()->currentMission.missionType))
    return;
  payMission();
  hiddenMissionFrame();
}

void Frame_Layer::showMissionFinished() {
  hiddenMissionFrame();
  Sprite* ani = Sprite::createWithSpriteFrameName("mission_finish_ani_1.png");
  if (ani) {
    ani->setPosition(405, 266);
    ani->setScale(0.5f);
    addChild(ani, 10, kTagMissionFinished);
    Animation* anim = framesAnimation("mission_finish_ani_%d.png", 1, 17, 0.08f);
    anim->setRestoreOriginalFrame(true);
    ani->runAction(Sequence::create({ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.08f, 1.0f),
                                     Animate::create(anim), DelayTime::create(0.8f), ScaleTo::create(0.15f, 0.5f),
                                     RemoveSelf::create()}));
  }
  scheduShowMissonGold();
}

void Frame_Layer::scheduShowMissonGold() { GoldRain::start(this, kGoldRainKey, 9, kTagMissionGold); }

void Frame_Layer::playMissionAddGoldAnimation() { GoldRain::shower(this, 9, kTagMissionGold); }

// ---- announcements ----------------------------------------------------------------------

void Frame_Layer::showFishSchoolTip() {
  Sprite* tip = Sprite::createWithSpriteFrameName("fishschooliscome.png");
  if (!tip) return;
  Size win = Director::getInstance()->getWinSize();
  tip->setPosition(win.width / 2, win.height / 2);
  tip->setOpacity(0);
  addChild(tip, 10, kTagFishSchoolTip);
  // The fade-in runs beside the sequence, not inside it, so the tip appears during the first half
  // second of the waves. It is gone after 3.0 + 0.5 = 3.5 seconds.
  tip->runAction(FadeIn::create(0.5f));
  tip->runAction(Sequence::create({Waves::create(3.0f, Size(150, 40), 4, 9, true, false), FadeOut::create(0.5f),
                                   RemoveSelf::create()}));
}

namespace {
// The boss tip's names, made once: longer than a string holds in place, each would cost the
// heap on every boss.
const std::string kTipBackground = "brokeBonusBG.png";
const std::string kTipDigits = "boss_tip_num.png";
const std::string kTipLeft[] = {"boss_tip_left_0.png", "boss_tip_left_1.png", "boss_tip_left_2.png"};
const std::string kTipRight[] = {"boss_tip_right_0.png", "boss_tip_right_1.png"};
}  // namespace

// A positive fixedValue shows that one number with the first right-hand picture. With "0", or text
// that is no number, lowValue stands before the second right-hand picture and highValue on it, 80
// further right. The kind selects the left-hand words.
void Frame_Layer::showFishShowTip(int picture, int kind, const std::string& fixedValue,
                                  const std::string& highValue, const std::string& lowValue, float duration) {
  Sprite* bg = Sprite::createWithSpriteFrameName(kTipBackground);
  if (!bg) return;
  Size win = Director::getInstance()->getWinSize();
  bg->setPosition(win.width / 2, win.height / 2 + 50);
  addChild(bg, 10, kTagBossTip);
  float h = bg->getContentSize().height / 2;

  float fishRight = 150;
  if (Sprite* fish = Sprite::createWithSpriteFrameName(fmt("%d_01.png", picture))) {
    fish->setRotation(180);
    fish->setPosition(150, h);
    fish->setScale(0.3f);
    bg->addChild(fish);
    // The box is measured after scaling, so a frame 200 wide counts as 60: the fish ends at 210
    // and the words start at 220. Without a picture they start at 160.
    fishRight = fish->getPositionX() + fish->getBoundingBox().size.width;
  }
  float leftX = fishRight + 10, leftW = 0;
  std::string otherLeft;
  // Kinds 0 to 2 refer to the ready-made names without a copy. Any other kind is formatted into
  // otherLeft, which is declared outside the expression so the reference stays valid below.
  const std::string& leftName = kind >= 0 && kind < 3 ? kTipLeft[kind] : (otherLeft = fmt("boss_tip_left_%d.png", kind));
  if (Sprite* left = Sprite::createWithSpriteFrameName(leftName)) {
    left->setAnchorPoint(Vec2(0, 0.5f));
    left->setPosition(leftX, h);
    bg->addChild(left, 1, 1);
    leftW = left->getContentSize().width;
  }
  const int fixed = std::atoi(fixedValue.c_str());
  if (Sprite* right = Sprite::createWithSpriteFrameName(kTipRight[fixed <= 0 ? 1 : 0])) {
    right->setAnchorPoint(Vec2(0, 0.5f));
    right->setPosition(leftX + leftW + 60, h - 5);
    bg->addChild(right, 1, 2);
  }
  if (LabelAtlas* n = LabelAtlas::create(fixed > 0 ? fixedValue : lowValue, kTipDigits, 20, 25, '0')) {
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(leftX + leftW + 30, h - 5);
    bg->addChild(n, 1, 3);
  }
  if (fixed == 0) {
    if (LabelAtlas* n = LabelAtlas::create(highValue, kTipDigits, 20, 25, '0')) {
      n->setAnchorPoint(Vec2(0.5f, 0.5f));
      n->setPosition(leftX + leftW + 110, h - 5);
      bg->addChild(n, 1, 4);
    }
  }
  // A duration of 0 or less means the usual 3 seconds.
  bg->runAction(Sequence::create({DelayTime::create(duration > 0 ? duration : 3.0f), RemoveSelf::create()}));
}

// ---- relief gold ------------------------------------------------------------------------

std::string Frame_Layer::formatCountdown(int32_t r) {
  // Hours are not wrapped into days: 3725 gives "01:02:05" and 360000 gives "100:00:00".
  if (r < 0) r = 0;
  char b[32];
  std::snprintf(b, sizeof b, "%02d:%02d:%02d", r / 3600, (r / 60) % 60, r % 60);
  return b;
}

// Hiding does not stop the ticks, and a tick makes the countdown visible again through
// setLowGoldStatus. To keep it hidden while a countdown runs, call stopCountdown as well.
void Frame_Layer::hideRelief() {
  if (lowGoldTime) lowGoldTime->setVisible(false);
  if (lowgold) lowgold->setVisible(false);
}

void Frame_Layer::stopCountdown() { unschedule(kCountdownKey); }

// Shows the waiting button with its countdown and starts the ticks.
void Frame_Layer::startCountdown(int32_t seconds) {
  if (lowGoldTime) lowGoldTime->setVisible(true);
  if (lowgold) lowgold->setVisible(true);
  setLowGoldStatus(false);
  stopCountdown();
  // A wait of 0 or less still ticks once, and that tick makes the button claimable.
  if (seconds < 0) seconds = 0;
  // The value must be set before the first tick, one second from now, takes 1 off it. A wait of 3
  // ticks to 2, 1 and 0, and the tick that reaches 0 stops the timer.
  reliefSeconds = seconds;
  schedule([this](float) { lowGoldTimeCheck(); }, kCountdownKey, 1.0f, static_cast<unsigned>(seconds), 1.0f);
}

void Frame_Layer::setLowGoldStatus(bool claimable) {
  // A claimable button has nothing to count down to: "00:00:00" beside it reads as a wait.
  if (lowGoldTime) lowGoldTime->setVisible(!claimable);
  if (!lowgold) return;
  const char* look = claimable ? "lowgold_get.png" : "lowgold_time.png";
  lowgold->setNormalSpriteFrameName(look);
  lowgold->setSelectedSpriteFrameName(look);
  lowgold->setDisabledSpriteFrameName(look);
  // The pulse may be stopped halfway, at an opacity between 150 and 255, so the full value is
  // restored before the new state is applied. Ticks call this every second, so repeating it with
  // the same state must stay harmless.
  lowgold->stopAllActions();
  lowgold->setOpacity(255);
  lowgold->setEnabled(claimable);
  if (claimable)
    lowgold->runAction(
        RepeatForever::create(Sequence::create({FadeTo::create(0.5f, 150), FadeTo::create(0.5f, 255)})));
}

void Frame_Layer::lowgoldget() {
  WebRequestHelper::createRequeatAndSend(WebRequestHelper::reliefCheckUrl(), nullptr, "lowgoldget", this,
                                         [this](HttpClient* c, HttpResponse* r) { lowgoldgetFinish(c, r); });
}

void Frame_Layer::lowgoldgetling() {
  // The button is off while the claim is under way, so a second press cannot send another request;
  // a failed request turns it on again.
  if (lowgold) lowgold->setEnabled(false);
  WebRequestHelper::createRequeatAndSend(WebRequestHelper::reliefClaimUrl(), nullptr, "lowgoldgetling", this,
                                         [this](HttpClient* c, HttpResponse* r) { lowgoldgetlingFinish(c, r); });
}

void Frame_Layer::lowgoldgetFinish(HttpClient*, HttpResponse* response) {
  engine::Value root;
  if (!readAnswer(response, root)) {
    // A game that names no server is offline by choice: the notice over the sea shows at the
    // first play of a run, not at every one; the lasting line stays in each.
    static bool toldNoServer = false;
    const bool noServer = WebRequestHelper::isNoServerAnswer(response);
    if (!noServer || !toldNoServer) showOfflineNotice();
    else showOfflineNote();
    toldNoServer = toldNoServer || noServer;
    return;
  }
  // An answer that could be read proves the server was reached, so the lasting offline line goes.
  removeChildByTag(kTagOfflineNote);
  const std::string status = json::getString(root, "status", "0");
  reliefLevel = clampReliefLevel(json::getInt(root, "can_subistence_lev", 0));
  const long long wait = json::getInt(root, "daojishi", 0);
  BaoZouReader* table = BaoZouReader::getInstance();
  if (table->basicLivings.empty()) {
    hideRelief();
    return;
  }
  if (status == "0") {
    hideRelief();
    stopCountdown();
  } else if (status == "1") {
    hideRelief();
    // The level counts from 0 and the lookup from 1, so level 0 needs row 1. Without that row
    // there is nothing to pay and the button stays hidden.
    if (table->getBasicLiving(reliefLevel + 1)) {
      if (lowgold) lowgold->setVisible(true);
      setLowGoldStatus(true);
    }
  } else if (status == "2") {
    // A wait of 90 seconds counts down from here and turns claimable without asking the server
    // again.
    startCountdown(clampSeconds(wait));
  } else {
    hideRelief();
    stopCountdown();
  }
}

void Frame_Layer::lowGoldTimeCheck() {
  reliefSeconds -= 1;
  if (reliefSeconds < 0) reliefSeconds = 0;
  if (lowGoldTime) lowGoldTime->setString(formatCountdown(reliefSeconds));
  if (reliefSeconds == 0) {
    stopCountdown();
    setLowGoldStatus(true);
  } else {
    setLowGoldStatus(false);
  }
}

void Frame_Layer::lowgoldgetlingFinish(HttpClient*, HttpResponse* response) {
  engine::Value root;
  if (!readAnswer(response, root)) {
    stopCountdown();
    showClaimFailed();
    if (lowgold) lowgold->setEnabled(true);
    return;
  }
  const std::string status = json::getString(root, "status", "0");
  const long long wait = json::getInt(root, "daojishi", 0);
  if (status == "1") {
    // The credit uses the level remembered from the last answer or claim, not one from this
    // response. The rest of the branch runs only when the credit was made, so no notice appears
    // without the gold.
    const transactions::ReliefClaim claim = transactions::creditRelief(*User::sharedUser(), reliefLevel, wait > 0);
    if (!claim.done()) {
      stopCountdown();
      return;
    }
    refreshCannonView();
    showReliefNotice(claim.gold, claim.nextGold);
    if (claim.freeRampage) refreshSkillFreeCount();
    // The next claim in this session starts from this level, even when no new check is sent in
    // between.
    reliefLevel = claim.nextLevel;
    if (wait > 0) {
      startCountdown(clampSeconds(wait));
    } else {
      hideRelief();
      stopCountdown();
    }
  } else if (status == "2") {
    // The server does not grant the claim yet, so the state is asked for afresh, and that answer
    // decides what the button shows.
    stopCountdown();
    lowgoldget();
  } else {
    hideRelief();
    stopCountdown();
  }
}

// The box removes itself after 3 seconds, so the returned pointer must not be kept; it is null
// when the background picture is missing.
Node* Frame_Layer::makeNotice(const std::string& text, int tag) {
  Sprite* bg = Sprite::createWithSpriteFrameName("dialog_bg.png");
  if (!bg) return nullptr;
  Size win = Director::getInstance()->getWinSize();
  bg->setPosition(win.width / 2, win.height / 2);
  if (LabelTTF* label = LabelTTF::create(text, "Helvetica", 18, Size(360, 100), TextHAlignment::CENTER,
                                         TextVAlignment::CENTER)) {
    const Size& s = bg->getContentSize();
    label->setPosition(s.width / 2, s.height / 2);
    bg->addChild(label, 1, 1);
  }
  addChild(bg, 30, tag);
  bg->runAction(Sequence::create({DelayTime::create(3.0f), RemoveSelf::create()}));
  return bg;
}

void Frame_Layer::showOfflineNotice() {
  makeNotice("您现在处于离线状态，无法领取在线奖励！\n\n联网后重新启动游戏，可获得最佳游戏体验。", kTagOfflineNotice);
  showOfflineNote();
}

void Frame_Layer::showOfflineNote() {
  // The notice goes after 3 s; this line stays where the relief button would be, so a broke
  // player still sees why there is none.
  if (getChildByTag(kTagOfflineNote)) return;
  if (Node* note = screen_art::offlineNote(kReliefOfflineText)) {
    Vec2 at(70, 355);
    if (lowgold) {
      at = lowgold->getPosition();
      if (Node* menu = lowgold->getParent()) at = at + menu->getPosition();
    }
    // The x is held at half the note's width plus 6 or more, so a wide line does not run off the
    // left edge: a note 200 wide wanted at x 70 is placed at 106.
    note->setPosition(Vec2(std::max(at.x, note->getContentSize().width / 2 + 6), at.y));
    addChild(note, 5, kTagOfflineNote);
  }
}

void Frame_Layer::showClaimFailed() { CommonDialog::show("", "请联网后领取"); }

void Frame_Layer::showReliefNotice(long long gold, long long nextGold) {
  Sprite* bg = Sprite::createWithSpriteFrameName("brokeBonusBG.png");
  if (!bg) return;
  Size win = Director::getInstance()->getWinSize();
  bg->setPosition(win.width / 2, win.height / 2 + 50);
  const Size& s = bg->getContentSize();
  if (Sprite* words = Sprite::createWithSpriteFrameName("add_lowgold_zhi.png")) {
    words->setPosition(s.width / 2, s.height / 2);
    bg->addChild(words);
  }
  // Each number is a child of the background and goes away with it after 3 seconds; a missing
  // digit picture leaves out only the number.
  auto number = [&](long long v, float x, float y, int tag) {
    if (LabelAtlas* n = LabelAtlas::create(fmt("%lld", v), "add_lowgold_num.png", 19, 23, '0')) {
      n->setAnchorPoint(Vec2(0.5f, 0.5f));
      n->setPosition(x, y);
      bg->addChild(n, 1, tag);
    }
  };
  number(gold, s.width / 2 + 90, s.height / 2 + 20, 1);
  number(nextGold, s.width / 2 + 21, s.height / 2 - 20, 2);
  addChild(bg, 30, kTagReliefNotice);
  bg->runAction(Sequence::create({DelayTime::create(3.0f), RemoveSelf::create()}));
}

// Call this after each change to the user's gold, since the play scene's display is refreshed only
// on request here.
void Frame_Layer::refreshCannonView() {
  play_->showGold();
}

void Frame_Layer::refreshSkillFreeCount() {
  play_->refreshFreeCount();
}
