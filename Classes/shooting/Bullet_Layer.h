// Turns taps, auto fire and lock-fish fire into paid shots, flies the bullets at 400 points a
// second with rebounds at the edges, and opens a net where one touches a fish.
#pragma once
#include <functional>
#include <cstdint>
#include <vector>

#include "engine/node/Layer.h"
#include "play/PlayScene.h"
#include "shooting/BulletController.h"
#include "shooting/NetResolver.h"
#include "shooting/ShotRules.h"

namespace engine {
class Sprite;
class SpriteBatchNode;
class Touch;
}  // namespace engine

class Bullet;

class Bullet_Layer : public engine::Layer, public PlayPart {
 public:
  static constexpr float kSpeed = 400.0f;
  static constexpr int kTagMove = 1;
  static constexpr int kTagNotice = 107;

  static Bullet_Layer* create(PlayScene* play = nullptr);
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  ~Bullet_Layer() override;
  bool onTouchBegan(engine::Touch* t) override;
  void update(float dt) override;

  void fire(const engine::Vec2& p);
  void local_fire(const engine::Vec2& pivot, float angle, int multiplier, float offset,
                  float distance);
  bool getTimeLessFireInterval() const;
  void resetFireTimer();
  void playFireAnimate();
  static engine::Vec2 getBulletFinalPosition(const engine::Vec2& s, float f, float spriteHeight,
                                             float spriteY, const engine::Size& win);
  engine::Vec2 getBulletFinalPosition(const engine::Vec2& s, float f, engine::Sprite* sprite) const;
  static float getLineLong(const engine::Vec2& a, const engine::Vec2& b) { return a.distance(b); }
  void bullet_collision();
  // Opens the net of a bullet that hit, testing only the fish whose boxes can reach it; the
  // ids it killed are left in killed_. The bullet is gone after.
  void open_net(Bullet* b);

  // Shows the shared not-enough-gold notice (tag 107, depth 500) on the given layer.
  static void showGoldNotice(engine::Node* host);

  std::vector<Bullet*> bullets;
  engine::SpriteBatchNode* batch = nullptr;
  int serial = 0;
  TimeManager fireTimer;
  engine::Vec2 target;
  NoticeGate notice;

  // Ahead of play: the lists of a frame's hits sized for this sea and this many bullets.
  void reserveFor(size_t fish, size_t bulletsInFlight);

 private:
  // The hit box of a live fish, kept from frame to frame and turned again only when the fish
  // moved, turned or changed its picture.
  struct FishBox {
    unsigned id;
    float x, y, rotation, w, h;
    float reach;  // the box's half diagonal: circles farther than this plus their radius miss
    BulletController::Box box;
    bool live = true;  // false once its fish died in this update
  };
  void refreshFishBoxes();
  // Which boxes can touch a bullet in each strip of the screen: a box is listed in every
  // strip its circle, widened by `margin`, reaches; a bullet looks only at its own strip.
  void sortIntoStrips(float width, float margin);
  // Takes box i out of the strips it was sorted into (its fish has died).
  void dropFromStrips(uint32_t i);
  int stripAt(float x) const;
  // Lists in nearNet_ the live fish whose boxes can reach a net opening at p.
  void listNearNet(const engine::Vec2& p);
  void catchInNet(Bullet* b, const engine::Vec2& at);  // decides the net on the play's sea

  void flyTo(Bullet* b, const engine::Vec2& from);

  std::vector<FishBox> boxes_, nextBoxes_;  // in id order, like the live fish
  // Four boxes' circles of a strip, so that a bullet tests four at once. Lanes past the strip's
  // end hold a circle no point is near (x is NaN).
  typedef float Lanes __attribute__((vector_size(16)));
  struct StripBlock {
    Lanes x, y, reach;
    uint32_t box[4];  // indices into boxes_
  };
  static constexpr int kStrips = 32;
  float stripWidth_ = 25;
  float stripMargin_ = 0;
  uint32_t stripBlock_[kStrips] = {};  // a strip's first block
  uint32_t stripCount_[kStrips] = {};  // and its circles; dead boxes leave
  std::vector<StripBlock> stripBlocks_;
  // The boxes' circles for the nets to look through, four to a block: circle i is box i.
  // A dead box's circle, and the lanes past the last box, have x NaN.
  struct NetBlock {
    Lanes x, y;
    Lanes farSq;  // the square of the farthest a net's middle can be and touch the box
  };
  std::vector<NetBlock> netCircles_;
  std::vector<NetResolver::Near> nearNet_;  // the fish a net may touch, kept from net to net
  std::vector<int> killed_;        // ids the last net killed
  NetResolver::Lists netLists_;
};
