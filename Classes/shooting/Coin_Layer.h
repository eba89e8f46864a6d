// The payout shown when a fish dies: its number, coins flying to the counter, praise banners,
// and the pearl flight of a caught shell.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/node/Layer.h"
#include "shooting/EffectPile.h"
#include "play/AnimationShelf.h"
#include "play/PlayScene.h"
#include "shooting/NodePool.h"
#include "shooting/ParticleStock.h"

namespace engine {
class Animation;
class LabelAtlas;
class Sprite;
class SpriteBatchNode;
}  // namespace engine

class Fish;

struct CoinDrop {
  int tag;  // 10, 5, 1 or 100 for the big coin
  float x;
};

class Coin_Layer : public engine::Layer, public PlayPart {
 public:
  static Coin_Layer* create(PlayScene* play = nullptr);
  bool init() override;
  // The coin row for a fish of value v at x: kinds left to right and their x.
  static std::vector<CoinDrop> coinRow(int value, float x);
  static void coinRow(int value, float x, std::vector<CoinDrop>& row);  // into the caller's list
  static int bannerNumber(int value);  // -1: no banner
  engine::Vec2 goldCounter() const;

  void add_fish_dead_priceLabel(const engine::Vec2& at, Fish* fish, int payout);
  void add_fish_dead_coin(const engine::Vec2& at, int value);
  void fish_deadWithPearl(Fish* fish);
  void func_pearl_end(engine::Node* pearl);
  void playGoldFlyAnimation(const engine::Vec2& p);
  // Ahead of play: payout numbers for this many catches showing at once, and gold flights.
  void reservePayouts(size_t catches, size_t flights);

  // The praise banner and the level-up announcement share the middle of the screen: a banner
  // due while the level-up shows waits until it has gone; a level-up takes the place of a
  // banner on screen (clearBanner).
  bool levelUpShowing() const;
  void clearBanner();
  bool bannerShowing();
  static constexpr int kTagBanner = 3100;
  static constexpr int kTagPayoutNumber = 3101;  // the number inside a small payout's box
  int pendingBanner = -1;

  engine::SpriteBatchNode* coinBatch = nullptr;
  EffectPile* particles = nullptr;  // the gold flights, in the order they began
  long long lastBannerTime = 0;
  // The coins' spins, kept while the layer lives.
  AnimationShelf& animations() { return animations_; }

 private:
  void showBanner(int number);
  // Payout numbers come back for the next catch (a fish dies every few frames): the small
  // payout's box (plus sign and number) and the big payout's number, each with its action.
  struct Payout {
    engine::Node* box;
    engine::LabelAtlas* number;
  };
  Payout smallPayout(const engine::Vec2& at, const char* digits);
  engine::LabelAtlas* bigPayout(const engine::Vec2& at, const char* digits);
  std::vector<CoinDrop> row_;  // add_fish_dead_coin's, kept between catches
  NodePool<engine::Node> smallPayouts_;
  NodePool<engine::LabelAtlas> bigPayouts_;
  AnimationShelf animations_;
  ParticleStock goldFly_;
};
