/*
 * Drops showers of spinning gold coins over a host node. A timer on the host, stored under the
 * caller's key, runs one shower per tick. Each coin is a child of the host with its own fall and
 * spin, and it removes itself at the bottom, so no list of coins is kept.
 */
#include "progress/GoldRain.h"

#include <cstdio>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/director/Director.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "core/MathUtils.h"

using namespace engine;

namespace {

Animation* spinAnimation() {
  std::vector<SpriteFrame*> frames;
  char name[32];
  for (int i = 1; i <= 5; ++i) {
    std::snprintf(name, sizeof name, "mission_gold%02d.png", i);
    // A frame missing from the cache is skipped, so the spin gets shorter.
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) frames.push_back(f);
  }
  Animation* a = Animation::createWithSpriteFrames(frames, 0.05f);
  a->setRestoreOriginalFrame(true);
  return a;
}

}  // namespace

namespace GoldRain {

void start(Node* host, const std::string& key, int z, int tag) {
  if (!host) return;
  host->schedule([host, z, tag](float) { shower(host, z, tag); }, key, kInterval, kRepeats, kInterval);
}

int shower(Node* host, int z, int tag) {
  if (!host) return 0;
  const Size win = Director::getInstance()->getWinSize();
  const float startY = win.height * 1.2f;
  float x = 10;
  const int count = MathUtils::randomInt(20, 50);
  int dropped = 0;
  for (int i = 0; i < count; ++i) {
    const int v = MathUtils::randomInt(60, 800);
    const int b = MathUtils::randomInt(40, 60);
    Sprite* coin = Sprite::createWithSpriteFrameName("mission_gold01.png");
    if (!coin) break;
    // The row advances by coin width while b only jitters this coin. Start heights differ by up to
    // 1480, which staggers the arrivals.
    coin->setPosition(x + b, startY + 2 * v);
    coin->setRotation(static_cast<float>(MathUtils::randomInt(1, 360)));
    host->addChild(coin, z, tag);
    // The remainder 0, 1 or 2 gives a fall of 1, 1.33 or 1.67 seconds.
    const float t = static_cast<float>(MathUtils::randomInt(0, 0x7fff) % 3 + 3) / 3.0f;
    coin->runAction(Sequence::create({MoveTo::create(t, Vec2(x + b, -10)), RemoveSelf::create()}));
    coin->runAction(RepeatForever::create(Animate::create(spinAnimation())));
    x += coin->getContentSize().width;
    ++dropped;
  }
  return dropped;
}

}  // namespace GoldRain
