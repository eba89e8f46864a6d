/*
 * Draws one card of the cannon unlock row and plays its opening. init() builds the sprites and
 * labels once; setCannonId() then fills them for a rung and, because the table reuses cells, also
 * clears whatever an earlier rung or animation left behind. startUnlockAnimation() opens the lock,
 * hides the card and, after a short pause, posts the notification on which the layer rebuilds its
 * row.
 */
#include "progress/CannonUnlockCell.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/Lock_Reader.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/NotificationCenter.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "progress/UnlockCardParts.h"
#include "progress/UnlockNotices.h"
#include "progress/User.h"
#include "core/MathUtils.h"

using engine::Vec2;

namespace {
constexpr float kRefreshDelay = 0.3f;
}

CannonUnlockCell* CannonUnlockCell::create() { return engine::createAndInit<CannonUnlockCell>(); }

bool CannonUnlockCell::init() {
  if (!engine::TableViewCell::init()) return false;
  setContentSize(engine::Size(unlock_card::kWidth, unlock_card::kHeight));
  const int z = 3;

  highlight = unlock_card::frameSprite("SceneKaPian_Kuang.png");
  highlight->setPosition(90, 122);
  highlight->setVisible(false);
  addChild(highlight, 0);

  background = unlock_card::frameSprite("PaoUnlock_KaPianBg.png");
  background->setPosition(90, 122);
  addChild(background, 1);

  cannon = engine::Sprite::create();
  cannon->setScale(0.65f);
  cannon->setPosition(90, 182);
  addChild(cannon, 2);

  // The digit labels may come back null; the card then goes without that number, and setCannonId()
  // repeats the test.
  beishuLabel = unlock_card::digits("UnlockBeiPaoNum.png", 14, 27);
  if (beishuLabel) addChild(beishuLabel, z);
  beishuCaption = unlock_card::frameSprite("PaoUnlock_BeiPao.png");
  beishuCaption->setAnchorPoint(Vec2(0, 0.5f));
  addChild(beishuCaption, z);
  levelLabel = unlock_card::digits("UnlockLevelNum.png", 13, 22);
  if (levelLabel) {
    levelLabel->setPosition(126, 73);
    addChild(levelLabel, z);
  }
  priceLabel = unlock_card::digits("UnlockPearlNum.png", 12, 19);
  if (priceLabel) {
    priceLabel->setPosition(70, 34);
    addChild(priceLabel, z);
  }
  // Stands at the same spot as the price digits; setCannonId() shows one or the other.
  hiddenPrice = engine::LabelTTF::create("???", "Helvetica-Bold", 24);
  hiddenPrice->setColor(engine::Color3B(166, 77, 25));
  hiddenPrice->setAnchorPoint(Vec2(0, 0.5f));
  hiddenPrice->setPosition(70, 34);
  hiddenPrice->setVisible(false);
  addChild(hiddenPrice, z);

  unlock_card::addLights(this, background->getContentSize().width, 4);

  lock = unlock_card::frameSprite("CannonKaPian_Lock1.png");
  lock->setPosition(90, 120);
  addChild(lock, 5);
  // Same picture and place as the lock, one depth higher, so startUnlockAnimation() can swap the
  // two without a visible jump.
  unlockAnimation = unlock_card::frameSprite("CannonKaPian_Lock1.png");
  unlockAnimation->setPosition(90, 120);
  unlockAnimation->setVisible(false);
  addChild(unlockAnimation, 6);
  return true;
}

// lowestLocked is a multiplier, not a rung number, and index is the card's place in the row as it
// stands now.
void CannonUnlockCell::setCannonId(int r, unsigned lowestLocked, int index) {
  rung = r;
  animating_ = false;
  // Also drops a refresh still waiting in startUnlockAnimation()'s delay, which runs on the cell
  // itself. The cell has to be shown again below, since that animation ends by hiding it whole.
  stopAllActions();
  unlock_card::setHighlight(highlight, false);
  hiddenPrice->setVisible(false);
  unlockAnimation->stopAllActions();
  unlockAnimation->setVisible(false);
  setVisible(true);

  const LockCannonInfo* row = Lock_Reader::getInstance()->getCannonInfo(r);
  beishu = row ? std::max(row->beishu, 0) : 0;
  needLevel = row ? std::max(row->needLevel, 0) : 0;
  price = row ? std::max(row->pearl, 0) : 0;

  // A look of 3 asks for "pao31.png". Without a frame the sprite is hidden, or a reused cell would
  // go on showing the previous rung's cannon.
  const int look = MathUtils::getNumberByLevel(beishu);
  char name[32];
  std::snprintf(name, sizeof name, "pao%d1.png", look);
  engine::SpriteFrame* frame = look > 0 ? engine::SpriteFrameCache::getInstance()->spriteFrameByName(name) : nullptr;
  if (frame) cannon->setDisplayFrame(frame);
  cannon->setVisible(frame != nullptr);

  const std::string text = std::to_string(beishu);
  const float chars = static_cast<float>(text.size());
  // A digit counts as 14 wide. Each one moves the number's start 7 to the left and the caption 7
  // to the right, so the pair keeps its middle: "50" starts at 51 with the caption at 79, "1000"
  // at 37 with the caption at 93.
  const float x = 65 - 7 * chars;
  if (beishuLabel) {
    beishuLabel->setString(text);
    beishuLabel->setPosition(x, 120);
  }
  beishuCaption->setPosition(x + 14 * chars, 120);
  if (levelLabel) levelLabel->setString(std::to_string(needLevel));
  // Goes by place in the row, not by rung: as bought rungs leave, later cards move up and their
  // prices appear.
  const bool hidden = index >= kFirstHiddenPriceIndex;
  if (priceLabel) {
    priceLabel->setString(std::to_string(price));
    priceLabel->setVisible(!hidden);
  }
  hiddenPrice->setVisible(hidden);

  const auto& cannons = User::sharedUser()->cannonMap;
  auto it = cannons.find(r);
  // A rung absent from the map counts as locked, just like one stored as 0.
  const bool open = it != cannons.end() && it->second != 0;
  lock->setVisible(!open);
  if (!open && static_cast<unsigned>(beishu) == lowestLocked) unlock_card::setHighlight(highlight, true);
}

void CannonUnlockCell::startUnlockAnimation() {
  animating_ = true;
  lock->setVisible(false);
  unlock_card::setHighlight(highlight, false);
  unlockAnimation->setVisible(true);
  unlock_card::playLockOpening(unlockAnimation, [this] {
    unlockAnimation->setVisible(false);
    setVisible(false);
    runAction(engine::Sequence::create({engine::DelayTime::create(kRefreshDelay), engine::CallFunc::create([this] {
      // Cleared before posting, so the rebuild that answers the notification finds the card at
      // rest.
      animating_ = false;
      engine::NotificationCenter::getInstance()->postNotification(unlock_notice::kCannonRefreshTable);
    })}));
  });
}
