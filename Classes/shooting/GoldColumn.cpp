/*
 * Grows a stack of coins by up to three a tick, with a turning top coin and a payout label riding
 * on it. Creation only fixes the numbers; entering the stage adds the top coin and the label and
 * starts the timer. When the stack is full the timer ends and the top coin goes, while the coins
 * and the label stay.
 */
#include "shooting/GoldColumn.h"

#include <algorithm>
#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/actions/Animate.h"
#include "engine/sprite/Animation.h"
#include "widgets/ColorBackgroundLabel.h"
#include "core/GameStatus.h"
#include "play/AnimationShelf.h"
#include "shooting/ShootArt.h"

namespace {
// Named once: a column stacks dozens of coins and each name would be a heap string.
const std::string& coinFrame() {
  static const std::string name = "supercoin_anim_01.png";
  return name;
}
}  // namespace

// One coin for every two units of value, within 1 to 62: 50 gives 25 coins, 0 or 1 gives one, 124
// and above give 62.
int GoldColumn::coinCount(int value) { return std::clamp(value / 2, 1, kMaxCoins); }

namespace {
const char* const kOverturn = "supercoin_anim_%02d.png";
}  // namespace

GoldColumn* GoldColumn::createWithPrice(int value, int multiplier, AnimationShelf* shelf) {
  auto* c = new GoldColumn();
  if (!c->initWithPrice(value, multiplier, shelf)) {
    delete c;
    return nullptr;
  }
  c->autorelease();
  return c;
}

bool GoldColumn::initWithPrice(int v, int m, AnimationShelf* shelf) {
  bool ok = ShootArt::hasFrame(coinFrame()) ? initWithSpriteFrameName(coinFrame()) : init();
  if (!ok) return false;
  // The column holds its own reference because the frames are not used until onEnter.
  if (shelf) overturn_ = shelf->frames(kOverturn, 1, 4, 0.05f);
  value = v;
  multiplier = m;
  coins = coinCount(v);
  width = getContentSize().width;
  return true;
}

void GoldColumn::onEnter() {
  engine::Sprite::onEnter();
  if (topCoin) return;
  topCoin = ShootArt::sprite(coinFrame());
  if (!topCoin) topCoin = engine::Sprite::create();
  topCoin->setAnchorPoint(engine::Vec2(0.5f, 0));
  topCoin->setPosition(width / 2, 0);
  addChild(topCoin, 1);
  startOverturnAnim();
  // The digits are an int; a column never pays near that, but the factors come from outside.
  payoutLabel = ColorBackgroundLabel::createWithLabel(static_cast<int>(std::min<long long>(payout(), INT32_MAX)));
  if (payoutLabel) {
    payoutLabel->setAnchorPoint(engine::Vec2(0.5f, 0));
    payoutLabel->setPosition(width / 2, topCoin->getPositionY() + 10);
    addChild(payoutLabel, 2);
  }
  // The repeat count is only an upper bound: 25 coins at three a tick are done in nine ticks, and
  // addGoldItem then ends the timer itself.
  schedule([this](float) { addGoldItem(); }, "stack", 0.01f, static_cast<unsigned>(coins));
}

long long GoldColumn::payout() const {
  // The gold multiplier counts as 1 or 2 whatever is stored, so value 50 with multiplier 10 pays
  // 500 or 1000. A negative value or multiplier pays 0.
  long long g = std::clamp(GameStatus::getInstance()->getGoldBeishu(), 1, 2);
  return std::max(0LL, static_cast<long long>(value)) * g * std::max(0, multiplier);
}

void GoldColumn::onExit() {
  unschedule("stack");
  engine::Sprite::onExit();
}

void GoldColumn::startOverturnAnim() {
  engine::Animation* a = overturn_ ? overturn_.get() : AnimationShelf::framesOf(kOverturn, 1, 4, 0.05f);
  if (a)
    topCoin->runAction(engine::RepeatForever::create(engine::Animate::create(a)));
}

void GoldColumn::addGoldItem() {
  for (int k = 0; k < 3 && stacked < coins; ++k) {
    ++stacked;
    engine::Sprite* coin = ShootArt::sprite(coinFrame());
    if (!coin) coin = engine::Sprite::create();
    coin->setAnchorPoint(engine::Vec2(0.5f, 0));
    coin->setPosition(width / 2, stacked * kCoinStep);
    addChild(coin, 0);
    // Both ride up with the newest coin: at the fourth coin they stand at 12 and 22.
    if (topCoin) topCoin->setPosition(width / 2, stacked * kCoinStep);
    if (payoutLabel) payoutLabel->setPosition(width / 2, stacked * kCoinStep + 10);
  }
  if (stacked >= coins) stopOverturnAnim();
}

void GoldColumn::stopOverturnAnim() {
  unschedule("stack");
  if (topCoin) {
    topCoin->removeFromParent();
    // Cleared because removal may free the node, and addGoldItem tests this pointer before moving
    // it.
    topCoin = nullptr;
  }
}
