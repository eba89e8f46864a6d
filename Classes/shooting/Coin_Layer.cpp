/*
 * Shows what a caught fish brings: a number that pops up, a row of coins, a banner for the more
 * valuable fish and a spinning pearl. add_fish_dead_priceLabel starts the number and then the
 * coins; the number shows the payout, while label size, coins and banner follow the fish's own
 * value. The number labels are pooled with their actions and used again, so each use must first
 * undo what the last run left behind. The pearl takes a separate path, and its pearls are credited
 * only when it lands. init has to run first, as it makes the particle holder that the banner uses.
 */
#include "shooting/Coin_Layer.h"

#include <cstdio>

#include "engine/actions/Action.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/Clock.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/ParticleSystem.h"
#include "fish/Fish.h"
#include "fish/FishSprite.h"
#include "progress/User.h"
#include "core/Game_Config.h"
#include "shooting/ShootArt.h"
#include "sound/SoundManager.h"

using engine::Vec2;

namespace {
// Short enough to live inside a kept timer record: a big catch while the level-up shows costs no heap.
const std::string kBannerKey = "banner_wait";
const std::string kGoldFly = "goldfly.plist";
}  // namespace

Coin_Layer* Coin_Layer::create(PlayScene* play) { return createForPlay<Coin_Layer>(play); }

bool Coin_Layer::init() {
  if (!engine::Layer::init()) return false;
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Gold.plist");
  // May be null; add_fish_dead_coin then puts the coins straight on the layer.
  coinBatch = engine::SpriteBatchNode::create("Gold.pvr.ccz", 29);
  if (coinBatch) addChild(coinBatch);
  particles = EffectPile::create();
  addChild(particles, 1);
  goldFly_.preload(kGoldFly);  // read with the play, not at the first big catch
  return true;
}

std::vector<CoinDrop> Coin_Layer::coinRow(int v, float x) {
  std::vector<CoinDrop> row;
  coinRow(v, x, row);
  return row;
}

// Splits a value into coins and centres the row on x. Above 99 it is one big coin, whatever the
// value. Otherwise 38 gives three tens, one five and three ones, seven coins starting at x - 135.
// An even count straddles x: 15 gives a ten at x - 22.5 and a five at x + 22.5. Zero or less
// leaves the row empty, and 99 gives the longest one, 14 coins.
void Coin_Layer::coinRow(int v, float x, std::vector<CoinDrop>& row) {
  row.clear();
  float step = 45;
  if (v > 99) {
    row.push_back({100, 0});
    step = 70;
  } else {
    for (int i = 0; i < v / 10; ++i) row.push_back({10, 0});
    for (int i = 0; i < (v % 10) / 5; ++i) row.push_back({5, 0});
    for (int i = 0; i < (v % 10) % 5; ++i) row.push_back({1, 0});
  }
  int k = static_cast<int>(row.size());
  float first = (k % 2) ? x - (k / 2) * step : x - ((k / 2) * step - step / 2);
  for (int i = 0; i < k; ++i) row[i].x = first + step * i;
}

// Returns the number in the name of a great_%d.png picture, not a rank: 150 gives 0 and 600 gives
// 1. Below 20 the result is -1, meaning no banner.
int Coin_Layer::bannerNumber(int v) {
  if (v < 20) return -1;
  if (v <= 100) return 2;
  if (v <= 200) return 0;
  if (v <= 500) return 3;
  return 1;
}

Vec2 Coin_Layer::goldCounter() const {
  Vec2 pivot = play_->cannonPivot();
  return pivot + Vec2(-280, 20);
}

// Takes a finished box from the pool, or builds one with its action and adds it there. The rise is
// made of relative moves, so the same action can run again from any position. The number is found
// by its tag and may be null.
Coin_Layer::Payout Coin_Layer::smallPayout(const Vec2& at, const char* digits) {
  if (auto* item = smallPayouts_.takeFree()) {
    engine::Node* box = item->node.get();
    auto* number = static_cast<engine::LabelAtlas*>(box->getChildByTag(kTagPayoutNumber));
    if (number) number->setString(digits);
    box->setPosition(at);
    box->setOpacity(255);  // the last fade left it clear
    addChild(box, 3);
    box->runAction(item->action.get());
    return {box, number};
  }
  engine::Node* box = engine::Node::create();
  box->setPosition(at);
  if (engine::Sprite* plus = ShootArt::sprite("dropgold_plus.png")) {
    plus->setAnchorPoint(Vec2(1, 0.5f));
    box->addChild(plus);
  }
  auto* number = engine::LabelAtlas::create(digits, "dropgold_font.png", 22, 28, '0');
  if (number) {
    number->setAnchorPoint(Vec2(0, 0.5f));
    box->addChild(number, 0, kTagPayoutNumber);
  }
  // Without this the fade of the box would not reach its children, the plus sign and the digits.
  box->setCascadeOpacityEnabled(true);
  addChild(box, 3);
  engine::Action* rise = engine::Sequence::create(
      {engine::DelayTime::create(0.2f), engine::EaseIn::create(engine::MoveBy::create(0.3f, Vec2(0, 70)), 0.5f),
       engine::FadeOut::create(0.2f), engine::RemoveSelf::create()});
  box->runAction(rise);
  smallPayouts_.add(box, rise);
  return {box, number};
}

engine::LabelAtlas* Coin_Layer::bigPayout(const Vec2& at, const char* digits) {
  engine::LabelAtlas* n = nullptr;
  engine::Action* wobble = nullptr;
  if (auto* item = bigPayouts_.takeFree()) {
    n = item->node.get();
    wobble = item->action.get();
    n->setString(digits);
    // The last run ended shrunk to nothing and faded out, so a used label would be invisible
    // without these resets.
    n->setScale(1);
    n->setOpacity(255);
  } else if ((n = engine::LabelAtlas::create(digits, "dropbiggold_font.png", 22, 29, '0'))) {
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    std::vector<engine::FiniteTimeAction*> steps;
    // Starting from the -20 degrees set below, each pair swings to 20 and back; the final 20
    // brings the number upright before it shrinks.
    for (int i = 0; i < 3; ++i) {
      steps.push_back(engine::RotateBy::create(0.2f, 40));
      steps.push_back(engine::RotateBy::create(0.2f, -40));
    }
    steps.push_back(engine::RotateBy::create(0.2f, 20));
    steps.push_back(engine::Spawn::create({engine::ScaleTo::create(0.3f, 0), engine::FadeOut::create(0.3f)}));
    steps.push_back(engine::RemoveSelf::create());
    wobble = engine::Sequence::create(steps);
    bigPayouts_.add(n, wobble);
  }
  if (!n) return nullptr;
  n->setPosition(at);
  n->setRotation(-20);
  addChild(n, 3);
  n->runAction(wobble);
  return n;
}

// Counts from the present pool size, so a second call only makes what is missing. The labels stay
// on stage until both loops are done: one removed earlier would be free again and be handed out in
// place of a new one.
void Coin_Layer::reservePayouts(size_t catches, size_t flights) {
  // Made the way a catch makes them, then taken off the stage: the pools hand them out again.
  std::vector<engine::Node*> made;
  made.reserve(2 * catches);
  for (size_t i = smallPayouts_.size(); i < catches; ++i)
    if (engine::Node* box = smallPayout(Vec2(), "0").box) made.push_back(box);
  for (size_t i = bigPayouts_.size(); i < catches; ++i)
    if (engine::Node* n = bigPayout(Vec2(), "0")) made.push_back(n);
  for (engine::Node* n : made) n->removeFromParent();
  goldFly_.preload(kGoldFly, flights);
  if (particles) particles->reserve(flights);
}

// A fish of value 40 that pays 4000 shows 4000 on the small label and drops four ten coins. A null
// fish counts as value 0: small label, drop sound, no coins.
void Coin_Layer::add_fish_dead_priceLabel(const Vec2& at, Fish* fish, int payout) {
  int v = fish ? fish->value : 0;
  char digits[24];
  std::snprintf(digits, sizeof digits, "%d", payout);
  if (v < 100)
    smallPayout(at, digits);
  else
    bigPayout(at, digits);
  add_fish_dead_coin(at, v);
}

void Coin_Layer::add_fish_dead_coin(const Vec2& at, int v) {
  SoundManager::sharedManager()->playLocalUserGoldDrop();
  // A member list, so its storage is kept from one catch to the next.
  std::vector<CoinDrop>& row = row_;
  coinRow(v, at.x, row);
  if (!Game_Config::getGameConfig()->getIsLowDevice()) {
    int number = bannerNumber(v);
    long long now = engine::Clock::current().unixSeconds();
    // The clock counts whole seconds, so after a banner at second 100 the next can come at 102.
    // The time is also taken when the banner has to wait.
    if (number >= 0 && now > lastBannerTime + 1) {
      lastBannerTime = now;
      if (levelUpShowing()) {
        // Only one banner waits: a later catch overwrites the number. The timer looks every 0.1
        // seconds and, once the level-up is gone, stops itself and shows the number last stored.
        pendingBanner = number;
        schedule(
            [this](float) {
              if (levelUpShowing()) return;
              unschedule(kBannerKey);
              int n = pendingBanner;
              pendingBanner = -1;
              if (n >= 0) showBanner(n);
            },
            kBannerKey, 0.1f);
      } else {
        showBanner(number);
      }
    }
  }
  Vec2 target = goldCounter();
  // 500 points a second, measured from the catch and not from each coin, so the whole row shares
  // one flight time; 250 points take half a second.
  float flight = at.distance(target) / 500.0f;
  for (size_t i = 0; i < row.size(); ++i) {
    const CoinDrop& d = row[i];
    std::string first = d.tag == 100 ? "bigGold01.png" : ShootArt::format("%d_coin_01.png", d.tag);
    engine::Sprite* coin = ShootArt::sprite(first);
    if (!coin) continue;
    coin->setTag(d.tag);
    coin->setPosition(d.x, at.y);
    // A batch draws from a single texture, so only coins whose picture is a known frame go in.
    if (coinBatch && ShootArt::hasFrame(first))
      coinBatch->addChild(coin);
    else
      addChild(coin, 2);
    // Shared with every coin of its kind, in the form that puts the first picture back.
    engine::Animation* a =
        d.tag == 100 ? animations_.frames("bigGold0%d.png", 1, 5, 0.06f, true) : animations_.named("anim_coin_" + std::to_string(d.tag), true);
    if (a) coin->runAction(engine::RepeatForever::create(engine::Animate::create(a)));
    // The big coin does not fly. It shows for 1.7 seconds on the spot, as long as the big payout
    // number.
    if (d.tag == 100) {
      coin->setScale(1.4f);
      coin->setOpacity(0);
      coin->runAction(engine::Sequence::create(
          {engine::Spawn::create({engine::ScaleTo::create(0.3f, 1), engine::FadeIn::create(0.3f)}),
           engine::DelayTime::create(1.1f),
           engine::Spawn::create({engine::ScaleTo::create(0.3f, 0), engine::FadeOut::create(0.3f)}),
           engine::RemoveSelf::create()}));
    } else {
      // Coin i starts 0.1 seconds after the one before it. The hops add up to zero, so each coin
      // is back in the row when it flies off.
      coin->runAction(engine::Sequence::create(
          {engine::DelayTime::create(0.1f * i), engine::MoveBy::create(0.2f, Vec2(0, 50)),
           engine::MoveBy::create(0.2f, Vec2(0, -50)), engine::MoveBy::create(0.1f, Vec2(0, 25)),
           engine::MoveBy::create(0.1f, Vec2(0, -25)), engine::DelayTime::create(0.2f),
           engine::EaseOut::create(engine::MoveTo::create(flight, target), 1.1f),
           engine::RemoveSelf::create()}));
    }
  }
}

bool Coin_Layer::levelUpShowing() const {
  return play_->levelUpShowing();
}

bool Coin_Layer::bannerShowing() { return getChildByTag(kTagBanner) != nullptr; }

// Loops because the banner and its light carry the same tag. A number still waiting in
// pendingBanner is left alone.
void Coin_Layer::clearBanner() {
  while (engine::Node* n = getChildByTag(kTagBanner)) n->removeFromParent();
}

void Coin_Layer::showBanner(int number) {
  playGoldFlyAnimation(Vec2(405, 266));
  engine::Sprite* banner = ShootArt::sprite(ShootArt::format("great_%d.png", number));
  engine::Sprite* light = ShootArt::sprite("great_light.png");
  if (banner) {
    banner->setPosition(405, 266);
    banner->setScale(1.1f);
    banner->setOpacity(0);
    addChild(banner, 2, kTagBanner);
    // The scale steps multiply: 1.1 goes to 0.44, 0.66 and then 0.99, where it holds for a second.
    // Banner and light both end after 1.5 seconds.
    banner->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::FadeTo::create(0.1f, 102), engine::ScaleBy::create(0.1f, 0.4f)}),
         engine::Spawn::create({engine::FadeTo::create(0.1f, 255), engine::ScaleBy::create(0.1f, 1.5f)}),
         engine::ScaleBy::create(0.1f, 1.5f), engine::DelayTime::create(1.0f),
         engine::Spawn::create({engine::ScaleBy::create(0.2f, 0.1f), engine::FadeOut::create(0.2f)}),
         engine::RemoveSelf::create()}));
  }
  if (light) {
    light->setPosition(405, 266);
    light->setOpacity(0);
    addChild(light, 2, kTagBanner);
    light->runAction(engine::Sequence::create(
        {engine::FadeTo::create(0.3f, 76),
         engine::Spawn::create({engine::FadeTo::create(1.0f, 255), engine::RotateBy::create(1.0f, 360)}),
         engine::Spawn::create({engine::ScaleBy::create(0.2f, 0.1f), engine::FadeOut::create(0.2f)}),
         engine::RemoveSelf::create()}));
  }
}

void Coin_Layer::playGoldFlyAnimation(const Vec2& p) {
  if (engine::ParticleSystem* fly = goldFly_.particle(kGoldFly)) {
    fly->setPosition(p);
    fly->setAutoRemoveOnFinish(true);
    particles->add(fly);
  }
}

void Coin_Layer::fish_deadWithPearl(Fish* fish) {
  if (!fish) return;
  static const std::string kPearl = "pearl_pearl_background.png";  // made once: too long to be free
  engine::Sprite* pearl = ShootArt::sprite(kPearl);
  // Even without art a sprite is needed, because the end of its move is what credits the pearls.
  if (!pearl) pearl = engine::Sprite::create();
  pearl->setAnchorPoint(Vec2(0.5f, 0.5f));
  pearl->setPosition(fish->sprite ? fish->sprite->getPosition() : Vec2(400, 240));
  if (engine::Sprite* drop = ShootArt::sprite("drop_pearl.png")) {
    engine::Size s = pearl->getContentSize();
    drop->setPosition(s.width / 2, s.height / 2);
    pearl->addChild(drop);
  }
  addChild(pearl, 4);
  Vec2 pivot = play_->cannonPivot();
  // Run beside the move, since an endless action cannot be a step of a sequence; it ends when the
  // pearl is removed.
  pearl->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360)));
  pearl->runAction(engine::Sequence::create(
      {engine::MoveTo::create(1.0f, pivot + Vec2(150, -10)),
       engine::CallFuncN::create([this](engine::Node* n) { func_pearl_end(n); })}));
}

void Coin_Layer::func_pearl_end(engine::Node* pearl) {
  // Held because this runs from the pearl's own action, and removal could otherwise drop the last
  // reference in the middle of it.
  engine::RefPtr<engine::Node> keep(pearl);
  pearl->removeFromParent();
  User* user = User::sharedUser();
  float w = user->getPersonalPearlWarehouseGlobal();
  // The first pearl to land credits all that has gathered and clears it, so another one landing
  // later does not credit it twice.
  if (w > 0) {
    user->addPearl(static_cast<long long>(w));
    play_->showGold();
    user->clearPersonalPearlWarehouseGlobal();
  }
}
