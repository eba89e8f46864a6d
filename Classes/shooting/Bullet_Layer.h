// Turns taps, auto fire and lock-fish fire into paid shots, flies the bullets at 400 points a
// second with rebounds at the edges, and opens a net where one touches a fish.
#pragma once
#include <functional>
#include <cstdint>
#include <vector>

#include "engine/node/Layer.h"
#include "shooting/BulletController.h"
#include "shooting/ShotRules.h"

namespace engine {
class Sprite;
class SpriteBatchNode;
class Touch;
}  // namespace engine

class Bullet;
class Role_Layer;

class Bullet_Layer : public engine::Layer {
 public:
  static constexpr float kSpeed = 400.0f;
  static constexpr int kTagMove = 1;
  static constexpr int kTagNotice = 107;

  static Bullet_Layer* create();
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
  void open_net(Bullet* b);

  // Shows the not-enough-gold notice (tag 107, depth 500) on the given layer; a plain
  // placeholder picture until the shared notice exists.
  static std::function<void(engine::Node* host)>& noticeHook();

  std::vector<Bullet*> bullets;
  engine::SpriteBatchNode* batch = nullptr;
  int serial = 0;
  TimeManager fireTimer;
  engine::Vec2 target;
  NoticeGate notice;

 private:
  // The hit box of a live fish, kept from frame to frame and turned again only when the fish
  // moved, turned or changed its picture.
  struct FishBox {
    unsigned id;
    float x, y, rotation, w, h;
    float reach;  // the box's half diagonal: circles farther than this plus their radius miss
    BulletController::Box box;
  };
  void refreshFishBoxes();
  // Which boxes can touch a bullet in each strip of the screen: a box is listed in every
  // strip its circle, widened by `margin`, reaches; a bullet looks only at its own strip.
  void sortIntoStrips(float width, float margin);
  const uint16_t* stripOf(float x, size_t& count) const;

  // Opens the net of a bullet that hit, testing only the fish whose boxes can reach it.
  void openNetAmongBoxes(Bullet* b);

  void flyTo(Bullet* b, const engine::Vec2& from);
  Role_Layer* role() const;

  std::vector<FishBox> boxes_, nextBoxes_;  // in id order, like the live fish
  static constexpr int kStrips = 32;
  float stripWidth_ = 25;
  uint32_t stripStart_[kStrips + 1] = {};
  std::vector<uint16_t> stripBoxes_;  // indices into boxes_, strip after strip
  std::vector<unsigned> nearNet_;     // ids of the fish a net may touch, kept from net to net
};
