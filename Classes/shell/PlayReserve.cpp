#include "shell/PlayReserve.h"

#include <cmath>

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Recycling.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/node/Node.h"
#include "engine/sprite/SpriteFrame.h"
#include "core/Game_Config.h"
#include "data/PathMgr.h"
#include "fish/FishMoveAnimation.h"
#include "fish/Fish_Layer.h"
#include "shell/Game_Scene.h"
#include "shooting/Bullet_Layer.h"
#include "shooting/Coin_Layer.h"
#include "shooting/Net_Layer.h"
#include "shooting/Role_Layer.h"
#include "shooting/SpecialAnimationLayer.h"
#include "shooting/ShotRules.h"

namespace {
// Bytes a size class: the small classes (actions, lists) are the busiest. 4.5 MB in all.
constexpr size_t kSmallHeadroom = 256 * 1024, kHeadroom = 64 * 1024, kSmallBlock = 128;

// The scheduler's and the action manager's books sized for this many targets at once: each
// gets an update and an action, then both are dropped, leaving the room behind.
void warmBooks(size_t targets) {
  auto* d = engine::Director::getInstance();
  std::vector<engine::RefPtr<engine::Node>> nodes;
  nodes.reserve(targets);
  for (size_t i = 0; i < targets; ++i) {
    engine::Node* n = engine::Node::create();
    nodes.emplace_back(n);
    d->getScheduler()->scheduleUpdate(n, 0, true, [](float) {});
    d->getActionManager()->addAction(engine::DelayTime::create(1), n, true);
  }
  for (auto& n : nodes) {
    d->getActionManager()->removeAllActionsFromTarget(n.get());
    d->getScheduler()->unscheduleAllForTarget(n.get());
  }
}

// Frames an effect of this many seconds stays, counting the one it starts on.
size_t framesOf(float seconds, float frame) {
  if (!(frame > 0) || !(seconds > 0)) return 1;
  return static_cast<size_t>(std::ceil(seconds / frame)) + 1;
}
}  // namespace

PlayCrowd PlayCrowd::fromRules() {
  constexpr float kFlightSeconds = 2;  // a bullet in a full sea nets well within it
  PlayCrowd c;
  c.fish = Fish_Layer::kMaxLiveFish;
  c.bullets = static_cast<size_t>(std::ceil(ShotRules::kBaozouBullets * kFlightSeconds * 1000.0f /
                                            static_cast<float>(Game_Config::kBaozouCannonInterval)));
  return c;
}

PlayReserveSizes playReserveSizes(const PlayCrowd& crowd, float starSeconds, float netSeconds) {
  // Every bullet may net on one frame (a school swims into the volley), and again on each
  // frame while the first ones still show.
  PlayReserveSizes s;
  s.stars = crowd.bullets * framesOf(starSeconds, crowd.frameSeconds);
  s.nets = crowd.bullets * framesOf(netSeconds, crowd.frameSeconds);
  return s;
}

void reservePlay(Game_Scene& scene, const PlayCrowd& crowd) {
  size_t stars = 0, nets = 0;
  if (Net_Layer* layer = scene.netLayer) {
    PlayReserveSizes s = playReserveSizes(crowd, layer->starSeconds(), Net_Layer::netSeconds());
    layer->reserveStars(stars = s.stars);
    layer->reserveNets(nets = s.nets);
  }
  if (Bullet_Layer* bullets = scene.bulletLayer) bullets->reserveFor(crowd.fish, crowd.bullets);
  // Track lists for half the sea arriving while the fish they replace still die.
  FishMoveAnimation::reserveLists(GetPathMgr()->LongestTrack(), crowd.fish / 2);
  // Every fish of the sea caught at once shows its number; a few praise banners fly gold.
  if (Coin_Layer* coins = scene.coinLayer) coins->reservePayouts(crowd.fish, 8);
  engine::SpriteFrameCache::getInstance()->bindTextures();  // task pictures, tips, the pearl
  // Shared animations built on their first use otherwise: the bomb, the energy cannon's wrap,
  // the same-kind bomb.
  if (SpecialAnimationLayer* special = scene.specialAnimationLayer) special->prepareFrames();
  if (Role_Layer* role = scene.roleLayer) role->prepareFrames();
  if (Fish_Layer* fish = scene.fishLayer) fish->animations().frames("SameClassBomb%d.png", 1, 9, 0.1f);
  // Everything the crowd schedules and moves at once: stars, nets, the fish and their shadows.
  warmBooks(stars + nets + 3 * crowd.fish);
  // Last, above what the pools took: the crowd's short-lived objects (actions, coins, lists)
  // come and go above the numbers the loading leaves, so every size class gets room.
  engine::reserveRecycled(kHeadroom);
  engine::reserveRecycled(kSmallHeadroom, kSmallBlock);
}
