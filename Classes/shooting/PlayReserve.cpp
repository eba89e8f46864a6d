#include "shooting/PlayReserve.h"

#include <cmath>

#include "engine/base/Recycling.h"
#include "engine/sprite/SpriteFrame.h"
#include "core/Game_Config.h"
#include "data/PathMgr.h"
#include "fish/FishMoveAnimation.h"
#include "fish/Fish_Layer.h"
#include "shell/Game_Scene.h"
#include "shooting/Bullet_Layer.h"
#include "shooting/Coin_Layer.h"
#include "shooting/Net_Layer.h"
#include "shooting/ShootArt.h"
#include "shooting/ShotRules.h"

namespace {
// Bytes a size class: the small classes (actions, lists) are the busiest. 4.5 MB in all.
constexpr size_t kSmallHeadroom = 256 * 1024, kHeadroom = 64 * 1024, kSmallBlock = 128;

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
  if (Net_Layer* nets = scene.netLayer) {
    PlayReserveSizes s = playReserveSizes(crowd, Net_Layer::starSeconds(), Net_Layer::netSeconds());
    nets->reserveStars(s.stars);
    nets->reserveNets(s.nets);
  }
  if (Bullet_Layer* bullets = scene.bulletLayer) bullets->reserveFor(crowd.fish, crowd.bullets);
  // Track lists for half the sea arriving while the fish they replace still die.
  FishMoveAnimation::reserveLists(GetPathMgr()->LongestTrack(), crowd.fish / 2);
  // Every fish of the sea caught at once shows its number; a few praise banners fly gold.
  if (Coin_Layer* coins = scene.coinLayer) coins->reservePayouts(crowd.fish, 8);
  engine::SpriteFrameCache::getInstance()->bindTextures();  // task pictures, tips, the pearl
  // Shared animations built on their first use otherwise: the bomb, the energy cannon's wrap,
  // the same-kind bomb.
  ShootArt::sharedFrames("bomb%d.png", 1, 7, 0.1f);
  ShootArt::sharedFrames("wrap_buff%02d.png", 1, 15, 0.05f);
  ShootArt::sharedFrames("SameClassBomb%d.png", 1, 9, 0.1f);
  // Last, above what the pools took: the crowd's short-lived objects (actions, coins, lists)
  // come and go above the numbers the loading leaves, so every size class gets room.
  engine::reserveRecycled(kHeadroom);
  engine::reserveRecycled(kSmallHeadroom, kSmallBlock);
}
