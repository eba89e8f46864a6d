/*
 * Fires the cannon's bullets, flies them across the window, turns them back at its edges and opens
 * a net where one touches a fish. A touch or the automatic fire in update calls fire, which pays
 * for the shot and has local_fire make a Bullet with its sprite and its move. Each update then
 * reads the fish boxes, sorts them into vertical strips and tests every bullet against its own
 * strip. A hit takes the bullet out of the list and hands it to open_net, which lists the fish
 * near the net, resolves the catch and deletes the bullet. The boxes, strips and net circles refer
 * to each other by index, so they must be rebuilt together.
 */
#include "shooting/Bullet_Layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "data/Lock_Reader.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/PortableMath.h"
#include "engine/base/Clock.h"
#include "engine/input/Touch.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelTTF.h"
#include "core/MathUtils.h"
#include "fish/Fish.h"
#include "fish/FishSprite.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"
#include "play/Bullet.h"
#include "shooting/BulletController.h"
#include "shooting/FishController.h"
#include "shooting/Win_Lost_Manager.h"
#include "widgets/NoEnoughNoticeLayer.h"
#include "shooting/NetResolver.h"
#include "shooting/ShootArt.h"
#include "sound/SoundManager.h"

using engine::Vec2;

namespace {
constexpr float kPi = 3.14159265358979f;
float rad(float deg) { return deg * kPi / 180.0f; }
// The x of a lane with no circle: NaN is never near anything.
constexpr float kNoCircle = std::numeric_limits<float>::quiet_NaN();

// Whether any of four lane comparisons held.
template <class Mask>
bool anyLane(const Mask& m) {
  // The four lanes are read as two 64-bit halves, so one OR tells whether any is set without
  // looking at each lane in turn.
  uint64_t half[2];
  static_assert(sizeof m == sizeof half, "four 32-bit lanes");
  std::memcpy(half, &m, sizeof half);
  return (half[0] | half[1]) != 0;
}
}  // namespace

// The tag is what fire looks for on the host to avoid putting up a second notice.
void Bullet_Layer::showGoldNotice(engine::Node* host) {
  NoEnoughNoticeLayer* notice = NoEnoughNoticeLayer::createFromLayout();
  if (!notice) return;
  host->addChild(notice, 500, kTagNotice);
  notice->showGoldNotice();
}

Bullet_Layer* Bullet_Layer::create(PlayScene* play) { return createForPlay<Bullet_Layer>(play); }

bool Bullet_Layer::init() {
  if (!engine::Layer::init()) return false;
  setTouchEnabled(true);
  batch = engine::SpriteBatchNode::create("Bullet.pvr.ccz", 29);
  if (batch) addChild(batch);
  // Counting starts now, so automatic fire waits one full interval after the layer is made. The
  // target starts in the middle of the window, for shots made before any tap.
  fireTimer.reset(engine::Clock::micros32());
  engine::Size win = ShootArt::win();
  target = Vec2(win.width / 2, win.height / 2);
  return true;
}

void Bullet_Layer::onEnter() {
  setTouchPriority(0);
  setSwallowsTouches(false);
  engine::Layer::onEnter();
  scheduleUpdateWithPriority(-100);
}

void Bullet_Layer::onExit() {
  unscheduleUpdate();
  engine::Layer::onExit();
}

// The next bullet gets id 1 again, as local_fire raises the serial before using it.
void Bullet_Layer::cleanup() {
  serial = 0;
  engine::Layer::cleanup();
}

// The layer owns the Bullet objects. Their sprites are children of the batch or of the layer and
// are not deleted here.
Bullet_Layer::~Bullet_Layer() {
  for (Bullet* b : bullets) delete b;
}

// In baozou a tap fires nothing itself; shots then come from the automatic fire in update, if that
// is on. The timer is reset here as well as in fire because fire can return early, without a
// cannon for instance, before it reaches its own reset.
bool Bullet_Layer::onTouchBegan(engine::Touch* t) {
  play_->touchedSea();
  notice.touchBegan();
  if (GameStatus::getInstance()->getIsBaozou()) return true;
  fire(t->getLocation());
  resetFireTimer();
  return true;
}

// Collisions come first, so a bullet fired in this update is not tested until the next one.
void Bullet_Layer::update(float) {
  bullet_collision();
  if (getTimeLessFireInterval() && GameStatus::getInstance()->getIsAutoFire()) {
    fire(target);
    resetFireTimer();
  }
}

bool Bullet_Layer::getTimeLessFireInterval() const {
  return fireTimer.elapsed(engine::Clock::micros32(), Game_Config::getGameConfig()->getMinCannonInterval());
}

void Bullet_Layer::resetFireTimer() { fireTimer.reset(engine::Clock::micros32()); }

void Bullet_Layer::fire(const Vec2& p) {
  PlayScene* r = play_.get();
  if (!r->hasCannon()) return;
  User* user = User::sharedUser();
  GameStatus* st = GameStatus::getInstance();
  const int m = r->cannonMultiplier();
  const bool baozou = st->getIsBaozou();
  ShotPlan plan = ShotRules::plan(user->getGold(), m, baozou, st->getIsWanpao(),
                                  Lock_Reader::getInstance()->cannonInfos, user->getMinCannonLevel());
  // A negative stepDownTo keeps the cannon. Otherwise the plan names the cannon to change to, and
  // the display is brought in line before the shot goes on.
  if (plan.stepDownTo >= 0) {
    SoundManager::sharedManager()->playButtonPressed();
    r->setCannon(static_cast<uint16_t>(plan.stepDownTo));
    r->showGold();
    r->playCannonChange();
  }
  target = p;
  float angle = r->cannonBarrel()->getRotation();
  Vec2 pivot = r->cannonPivot();
  r->aimCannon(angle);
  SoundManager::sharedManager()->playFire();
  // The multiplier is asked for again because the step down above may have changed it. Wanpao is
  // exempt from the player's highest level.
  if (r->cannonMultiplier() > user->getMaxCannonLevel() && !st->getIsWanpao()) return;
  playFireAnimate();
  if (plan.paid()) {
    user->reduceGold(plan.cost);
    r->showGold();
    if (baozou) {
      // Each row is an angle in degrees added to the barrel's and a distance from the pivot;
      // distance 0 means the muzzle. The gold was taken once for the whole volley. The number of
      // rows must match kBaozouBullets: a larger constant would fill up with {0, 0} rows and fire
      // more straight shots.
      const float volley[ShotRules::kBaozouBullets][2] = {
          {0, 0}, {25, 82}, {50, 73}, {-25, 82}, {-50, 73}};
      for (const auto& v : volley) local_fire(pivot, angle, m, v[0], v[1]);
    } else {
      local_fire(pivot, angle, m, 0, 0);
    }
  } else if (st->getIsWanpao()) {
    // The 10000 cannon can no longer pay a shot: it ends now (back to the cannon the player had)
    // rather than leave every tap on a shortage notice for the rest of its time.
    r->endWanpaoShortOfGold();
  } else if (notice.shouldShow(engine::Clock::current().unixSeconds())) {
    // Without a host from the play the notice goes on this layer. One that is still showing there
    // keeps a second from being stacked on it.
    engine::Node* host = r->noticeHost() ? r->noticeHost() : this;
    if (!host->getChildByTag(kTagNotice)) showGoldNotice(host);
  }
  resetFireTimer();
}

// Plays the two pictures forward and then backward, 1 2 2 1 at 0.05 seconds each, 0.2 seconds in
// all. Baozou decides the look ahead of wanpao, and wanpao ahead of the level. Pictures that are
// missing are left out, and with none the barrel stays as it is.
void Bullet_Layer::playFireAnimate() {
  PlayScene* r = play_.get();
  if (!r->hasCannon()) return;
  GameStatus* st = GameStatus::getInstance();
  int look = st->getIsBaozou()  ? 5
             : st->getIsWanpao() ? 4
                                 : MathUtils::getNumberByLevel(r->cannonMultiplier());
  auto* cache = engine::SpriteFrameCache::getInstance();
  std::vector<engine::SpriteFrame*> there, back;
  for (int i = 1; i <= 2; ++i)
    if (auto* f = cache->spriteFrameByName(ShootArt::format("pao%d%d.png", look, i))) there.push_back(f);
  if (there.empty()) return;
  back.assign(there.rbegin(), there.rend());
  // A shot fired before the last animation ended starts it anew instead of running two on one
  // sprite.
  r->cannonBarrel()->stopAllActions();
  r->cannonBarrel()->runAction(engine::Sequence::create(
      {engine::Animate::create(engine::Animation::createWithSpriteFrames(there, 0.05f)),
       engine::Animate::create(engine::Animation::createWithSpriteFrames(back, 0.05f))}));
}

// Makes one bullet from pivot q at barrel angle a, with multiplier m, angle offset o and distance
// d. Angles are degrees clockwise from straight up, hence sine for x and cosine for y. Fire count
// and experience are added per bullet, so a volley of five counts five times.
void Bullet_Layer::local_fire(const Vec2& q, float a, int m, float o, float d) {
  User* user = User::sharedUser();
  user->setFireCount(user->getFireCount() + 1);
  user->addExp(ShotRules::expGain(user->getLevel(), user->getCurrentCannonLevel()));
  play_->refreshLevel();
  PlayScene* r = play_->hasCannon() ? play_.get() : nullptr;
  Vec2 start;
  float f = a;
  if (d == 0) {
    float h = r ? r->cannonBarrel()->getContentSize().height : 0;
    float ay = r ? r->cannonBarrel()->getAnchorPoint().y : 0;
    // The part of the barrel above its anchor is the way from the pivot to the muzzle: a picture
    // 100 high with anchor y 0.29 puts the bullet 71 points out.
    start = q + Vec2(std::sin(rad(a)), std::cos(rad(a))) * (h * (1 - ay));
  } else {
    // The start uses the full angle, and the flight angle is changed only afterwards. With the
    // barrel at 0, the row {25, 82} starts about 35 right of and 74 above the pivot and flies at
    // 18 degrees.
    f = a + o;
    start = q + Vec2(std::sin(rad(f)), std::cos(rad(f))) * d;
    if (f > 0) f -= 7;
    if (f < 0) f += 7;
  }
  auto* b = new Bullet();
  b->id = ++serial;
  b->multiplier = static_cast<uint16_t>(m);
  b->set_rotation(f);
  // The bullet is in the list before it has a sprite. The collision pass reads the sprite
  // unchecked, so it must be set before this method returns.
  bullets.push_back(b);

  int paoType = r ? r->cannonKind() : PlayScene::kOrdinaryCannon;
  int look = MathUtils::getNumberByLevel(r ? r->cannonMultiplier() : m);
  std::string frame;
  if (paoType == PlayScene::kWanpaoCannon)
    frame = "bullet_1.png";
  else if (paoType == PlayScene::kBaozouCannon)
    frame = "bullet_3.png";
  else if (GameStatus::getInstance()->getGoldBeishu() == 2)
    frame = ShootArt::format("bullet_2_%d.png", look);
  else
    frame = ShootArt::format("bullet_0_%d.png", look);
  engine::Sprite* s = ShootArt::sprite(frame);
  // Flight and collision both work on the sprite, so a bullet whose picture is missing still needs
  // one.
  if (!s) s = engine::Sprite::create();
  s->setAnchorPoint(Vec2(0.5f, 0.5f));
  s->setPosition(start);
  s->setRotation(f);
  if (batch && ShootArt::hasFrame(frame))
    batch->addChild(s);
  else
    addChild(s, 1);
  b->sprite = s;
  flyTo(b, start);
}

// The duration is the distance over kSpeed, so near and far ends are reached at the same speed.
// The tag lets the collision pass stop this move alone when the bullet turns back.
void Bullet_Layer::flyTo(Bullet* b, const Vec2& from) {
  Vec2 e = getBulletFinalPosition(from, b->sprite->getRotation(), b->sprite);
  auto* move = engine::MoveTo::create(getLineLong(from, e) / kSpeed, e);
  move->setTag(kTagMove);
  b->sprite->runAction(move);
}

Vec2 Bullet_Layer::getBulletFinalPosition(const Vec2& s, float f, engine::Sprite* sprite) const {
  return getBulletFinalPosition(s, f, sprite->getContentSize().height, sprite->getPositionY(),
                                ShootArt::win());
}

// Follows the angle to a point half a bullet height beyond the top or bottom edge, or a whole one
// beyond the side at 90 and -90. In an 800 by 480 window, a bullet 40 high at (400, 40) flying at
// 45 degrees ends at (400 + 460, 500). That x lies past the side, where the collision pass turns
// the bullet first. The angle must lie within -180 to 180; anything else falls through to the
// default Vec2.
Vec2 Bullet_Layer::getBulletFinalPosition(const Vec2& s, float f, float h, float y,
                                          const engine::Size& win) {
  const float W = win.width, H = win.height;
  if (f == 90) return Vec2(W + h, y);
  if (f == -90) return Vec2(-h, y);
  if (f == 0) return Vec2(W / 2, H + h / 2);
  if (f == 180 || f == -180) return Vec2(W / 2, -h / 2);
  if ((f > 0 && f < 90) || (f > -90 && f < 0))
    return Vec2(s.x + std::sin(rad(f)) * (H + h / 2 - s.y) / std::cos(rad(f)), H + h / 2);
  if (f > 90 && f <= 180) return Vec2(s.x + engine::portable::tan(rad(180 - f)) * (s.y + h / 2), -h / 2);
  if (f < -90 && f > -180) return Vec2(s.x - engine::portable::tan(rad(f + 180)) * (s.y + h / 2), -h / 2);
  return Vec2();
}

// Rebuilds the boxes from the live fish and reuses last time's work where it can. Both the map and
// boxes_ run in rising id order, so the single index old moves forward through the previous boxes
// and finds each match without a search. Fish that are null or have no sprite get no box.
void Bullet_Layer::refreshFishBoxes() {
  nextBoxes_.clear();
  const std::map<unsigned int, Fish*>* live = play_->liveFish();
  if (live) {
    size_t old = 0;
    for (const auto& kv : *live) {
      Fish* f = kv.second;
      if (!f || !f->sprite) continue;
      FishSprite* fs = f->sprite;
      const engine::Size& sz = fs->getContentSize();
      FishBox b{kv.first, fs->getPositionX(), fs->getPositionY(), fs->getRotation(), sz.width, sz.height, 0, {}};
      while (old < boxes_.size() && boxes_[old].id < b.id) ++old;
      const FishBox* was = old < boxes_.size() && boxes_[old].id == b.id ? &boxes_[old] : nullptr;
      if (was && was->x == b.x && was->y == b.y && was->rotation == b.rotation && was->w == b.w && was->h == b.h) {
        // Nothing changed, so the whole box is copied. The live flag is set again because a kill
        // may have cleared it in the old one.
        nextBoxes_.push_back(*was);
        nextBoxes_.back().live = true;
        continue;
      }
      float bw = b.w * NetResolver::kBoxScale, bh = b.h * NetResolver::kBoxScale;
      if (was && was->rotation == b.rotation && was->w == b.w && was->h == b.h) {
        // Only moved: the same turn and size, moved to the new place.
        b.box = was->box;
        b.box.cx = b.x;
        b.box.cy = b.y;
        b.reach = was->reach;
      } else {
        b.box = BulletController::Box::of(b.x, b.y, bw, bh, rad(b.rotation));
        // Half the diagonal is the radius of a circle that holds the box at any turn: 60 by 80
        // gives 50.
        b.reach = 0.5f * std::sqrt(bw * bw + bh * bh);
      }
      nextBoxes_.push_back(b);
    }
  }
  // Swapping keeps the room of both lists, so neither has to grow again for a sea of the same
  // size.
  boxes_.swap(nextBoxes_);
  // Rounded up to whole blocks of four: 5 boxes take 2 blocks, and the last 3 lanes get the x that
  // is never near.
  netCircles_.resize((boxes_.size() + 3) / 4);
  for (size_t i = 0; i < netCircles_.size() * 4; ++i) {
    NetBlock& blk = netCircles_[i / 4];
    if (i >= boxes_.size()) {
      blk.x[i % 4] = kNoCircle;
      blk.y[i % 4] = blk.farSq[i % 4] = 0;
      continue;
    }
    const FishBox& fb = boxes_[i];
    float far = fb.reach + NetResolver::kNetRadius + 2;  // a point of slack over the net's own test
    blk.x[i % 4] = fb.x;
    blk.y[i % 4] = fb.y;
    // Stored squared, so listNearNet can compare squared distances and needs no root.
    blk.farSq[i % 4] = far * far;
  }
}

// With strips 25 wide, x 60 gives 2.4 and so strip 2. Everything right of the window falls in the
// last strip, so the result is always a valid index. NaN has to be caught before the cast, which
// is undefined for it.
int Bullet_Layer::stripAt(float x) const {
  // Left of the screen (and NaN) is the first strip; from 0 on, truncating is flooring.
  float k = x / stripWidth_;
  return !(k >= 0) ? 0 : k >= kStrips ? kStrips - 1 : static_cast<int>(k);
}

// Lays all strips one after another in a single array. The first pass counts the boxes of each
// strip, the sums give each strip its first block, and the second pass fills them in. Counts of 5,
// 0 and 3 need 2, 0 and 1 blocks and start at blocks 0, 2 and 2. Both passes must work out the
// same range of strips, or a strip would run into the next one.
void Bullet_Layer::sortIntoStrips(float width, float margin) {
  stripWidth_ = width > 0 ? width / kStrips : 25;
  // Kept so that dropFromStrips finds the very strips a box was put in.
  stripMargin_ = margin;
  uint32_t counts[kStrips] = {};
  for (const FishBox& fb : boxes_) {
    float e = fb.reach + margin;
    for (int k = stripAt(fb.x - e), last = stripAt(fb.x + e); k <= last; ++k) ++counts[k];
  }
  uint32_t at = 0;
  for (int k = 0; k < kStrips; ++k) {
    stripBlock_[k] = at;
    // Back to zero because the filling pass below uses it as the number of lanes taken so far.
    stripCount_[k] = 0;
    at += (counts[k] + 3) / 4;
  }
  stripBlocks_.resize(at);
  // Blocks kept by the resize still hold the last sort. Box 0 in an empty lane is never looked up,
  // as its x fails every comparison.
  for (StripBlock& blk : stripBlocks_) {
    blk.x = Lanes{kNoCircle, kNoCircle, kNoCircle, kNoCircle};
    blk.y = blk.reach = Lanes{0, 0, 0, 0};
    blk.box[0] = blk.box[1] = blk.box[2] = blk.box[3] = 0;
  }
  for (size_t i = 0; i < boxes_.size(); ++i) {
    const FishBox& fb = boxes_[i];
    float e = fb.reach + margin;
    for (int k = stripAt(fb.x - e), last = stripAt(fb.x + e); k <= last; ++k) {
      uint32_t n = stripCount_[k]++;
      StripBlock& blk = stripBlocks_[stripBlock_[k] + n / 4];
      blk.x[n % 4] = fb.x;
      blk.y[n % 4] = fb.y;
      blk.reach[n % 4] = fb.reach;
      blk.box[n % 4] = static_cast<uint32_t>(i);
    }
  }
}

// The box must not have moved since the sort, since its strips are worked out again from its place
// and reach.
void Bullet_Layer::dropFromStrips(uint32_t i) {
  const FishBox& fb = boxes_[i];
  float e = fb.reach + stripMargin_;
  // A bullet only asks whether any box of its strip touches it, so the order inside a strip
  // does not matter: the last circle fills the gap.
  for (int k = stripAt(fb.x - e), last = stripAt(fb.x + e); k <= last; ++k) {
    StripBlock* first = stripBlocks_.data() + stripBlock_[k];
    for (uint32_t j = 0; j < stripCount_[k]; ++j) {
      StripBlock& at = first[j / 4];
      if (at.box[j % 4] != i) continue;
      // The count now points at the last filled lane. If that is the lane being removed, it is
      // copied onto itself and then emptied.
      uint32_t n = --stripCount_[k];
      StripBlock& end = first[n / 4];
      at.x[j % 4] = end.x[n % 4];
      at.y[j % 4] = end.y[n % 4];
      at.reach[j % 4] = end.reach[n % 4];
      at.box[j % 4] = end.box[n % 4];
      end.x[n % 4] = kNoCircle;
      end.y[n % 4] = end.reach[n % 4] = 0;
      end.box[n % 4] = 0;
      break;
    }
  }
}

// For each bullet this first turns it back at the edges, then looks for a touching fish, then
// opens the net. A net can kill fish, so the boxes are corrected before the next bullet is tested.
void Bullet_Layer::bullet_collision() {
  engine::Size win = ShootArt::win();
  const std::map<unsigned int, Fish*>* live = play_->liveFish();
  // Each fish's box in id order; fish do not move during this update, so after a net only
  // the fish it killed leave the list. The lock-fish skill is asked at each test, as a net
  // may free the locked fish and with it every other.
  refreshFishBoxes();
  size_t liveAtRefresh = live ? live->size() : 0;
  // A bullet only tests the boxes of its strip of the screen; a box is in every strip its
  // circle reaches, widened by the largest bullet and the circle test's own slack.
  float widest = 0;
  for (const Bullet* b : bullets) widest = std::max(widest, b->sprite->getContentSize().height / 2);
  const float margin = widest + 2;
  sortIntoStrips(win.width, margin);
  GameStatus* status = GameStatus::getInstance();
  for (size_t i = 0; i < bullets.size();) {
    Bullet* b = bullets[i];
    engine::Sprite* s = b->sprite;
    Vec2 p = s->getPosition();
    engine::Size sz = s->getContentSize();
    float w = sz.width, h = sz.height, rot = s->getRotation();
    // The sides count half the picture's width, while top and bottom go by the centre. A bullet
    // over a side and the top at once is treated as a side hit.
    if (p.x - w / 2 < 0 || p.x + w / 2 > win.width || p.y > win.height || p.y < 0) {
      s->stopActionByTag(kTagMove);
      Vec2 before = p;
      float na = rot;
      if (p.x - w / 2 < 0) {
        na = -rot;
        p.x = w / 2;
      } else if (p.x + w / 2 > win.width) {
        na = -rot;
        p.x = win.width - w / 2;
      } else {
        // At the top or bottom the angle is mirrored up and down: 30 becomes 150, -30 becomes
        // -150, and 150 at the bottom becomes 30 again.
        na = rot > 0 ? 180 - rot : -180 - rot;
        if (p.y + h / 2 > win.height)
          p.y = win.height;
        else if (p.y < 0)
          p.y = 0;
        else
          na = rot;
      }
      // The place was pulled back onto the edge, which no longer counts as outside. Otherwise the
      // next update could turn the bullet round once more.
      s->setPosition(p);
      s->setRotation(na);
      b->set_rotation(na);
      Vec2 e = getBulletFinalPosition(before, na, s);
      auto* move = engine::MoveTo::create(getLineLong(p, e) / kSpeed, e);
      move->setTag(kTagMove);
      s->runAction(move);
    }
    bool hit = false;
    const float px = p.x, py = p.y, r = h / 2;
    const bool locking = status->getIsLockFish() && status->getFishId() != GameStatus::kNoFish;
    const uint32_t locked = status->getFishId();
    const int k = stripAt(px);
    const Lanes lx = {px, px, px, px}, ly = {py, py, py, py}, lr = {r, r, r, r};
    for (const StripBlock *blk = stripBlocks_.data() + stripBlock_[k], *end = blk + (stripCount_[k] + 3) / 4;
         blk != end && !hit; ++blk) {
      // Far outside a box's circle: no need to turn the point into the box's frame. (A lane
      // with no circle is never near: NaN compares false.)
      Lanes dx = lx - blk->x, dy = ly - blk->y, far = blk->reach + lr + 1.0f;
      auto near = dx * dx + dy * dy <= far * far;
      if (!anyLane(near)) continue;
      for (int u = 0; u < 4; ++u) {
        if (!near[u]) continue;
        const FishBox& fb = boxes_[blk->box[u]];
        // With a fish locked, bullets pass through all the others.
        if (locking && fb.id != locked) continue;
        if (fb.box.touches(px, py, r)) {
          hit = true;
          break;
        }
      }
    }
    if (hit) {
      // It leaves the list first because open_net deletes it. The index stays, as the next bullet
      // has moved into this place.
      bullets.erase(bullets.begin() + static_cast<long>(i));
      open_net(b);
      if (live && live->size() != liveAtRefresh) {
        // The dead leave the strips; nobody moved, so the other boxes stand. Should the sea
        // have changed otherwise, every box is read again.
        size_t dropped = 0;
        for (int id : killed_) {
          const unsigned key = static_cast<unsigned>(id);
          // The search relies on boxes_ being in id order.
          auto at = std::lower_bound(boxes_.begin(), boxes_.end(), key,
                                     [](const FishBox& fb, unsigned v) { return fb.id < v; });
          // Passed over are fish that had no box, fish already dropped and ids that are still in
          // the sea.
          if (at == boxes_.end() || at->id != key || !at->live || live->count(key)) continue;
          // The box is only marked and stays in the list, because the strips and net circles hold
          // indexes that erasing it would shift.
          at->live = false;
          const size_t box = static_cast<size_t>(at - boxes_.begin());
          dropFromStrips(static_cast<uint32_t>(box));
          // A later net of this same update must not list the dead fish.
          netCircles_[box / 4].x[box % 4] = kNoCircle;
          ++dropped;
        }
        // From 20 fish, 3 killed leave 17, and 17 + 3 matches. A fish that had no box or came in
        // meanwhile breaks the sum, and everything is read afresh.
        if (live->size() + dropped != liveAtRefresh) {
          refreshFishBoxes();
          sortIntoStrips(win.width, margin);
        }
        liveAtRefresh = live->size();
      }
    } else {
      ++i;
    }
  }
}

// Makes room ahead of play for this many fish and bullets. These are reserves and not limits: a
// bigger crowd still fits, at the price of the lists growing during play.
void Bullet_Layer::reserveFor(size_t fish, size_t bulletsInFlight) {
  bullets.reserve(bulletsInFlight);
  boxes_.reserve(fish);
  nextBoxes_.reserve(fish);
  // Every box may sit in every strip it reaches: room for a box in each strip.
  stripBlocks_.reserve((fish / 4 + 1) * kStrips);
  netCircles_.reserve(fish / 4 + 1);
  nearNet_.reserve(fish);
  killed_.reserve(fish);
  netLists_.net.reserve(fish);
  netLists_.killed.reserve(fish);
}

// Ends the bullet: its sprite is removed and b is deleted, so the caller must already have taken
// it out of bullets. The kill list is emptied even when no net opens, as the collision pass reads
// it afterwards.
void Bullet_Layer::open_net(Bullet* b) {
  killed_.clear();
  const Vec2 at = b->sprite->getPosition();
  if (play_->openNet(b->multiplier, at)) {
    listNearNet(at);
    catchInNet(b, at);
  }
  b->sprite->stopAllActions();
  b->sprite->removeFromParent();
  delete b;
}

// Needs nearNet_ filled for this same point by listNearNet. The kills are gathered in killed_, and
// the manager is left without a sea once the catch is settled.
void Bullet_Layer::catchInNet(Bullet* b, const Vec2& at) {
  CatchSea* sea = play_->catchSea();
  if (!sea) return;
  Win_Lost_Manager* wlm = FishController::getInstance()->manager();
  NetResolver::resolveAmong(*sea, *wlm, at, *b, nearNet_, &killed_, netLists_);
  wlm->setSea(nullptr);
}

void Bullet_Layer::listNearNet(const Vec2& p) {
  // The boxes are this update's (the dead leave them): a fish out of its circle's reach of the
  // net cannot be in it. Fish without a picture have no box; they stand far off screen, where
  // no net opens.
  nearNet_.clear();
  const Lanes lx = {p.x, p.x, p.x, p.x}, ly = {p.y, p.y, p.y, p.y};
  for (size_t k = 0; k < netCircles_.size(); ++k) {
    const NetBlock& blk = netCircles_[k];
    Lanes dx = lx - blk.x, dy = ly - blk.y;
    auto near = dx * dx + dy * dy <= blk.farSq;
    if (!anyLane(near)) continue;
    // Lane u of block k belongs to box 4 * k + u, as refreshFishBoxes laid them out. Padding lanes
    // are never near, so the index stays inside boxes_.
    for (int u = 0; u < 4; ++u)  // in id order, as the boxes stand
      if (near[u]) nearNet_.push_back(NetResolver::Near{boxes_[4 * k + u].id, boxes_[4 * k + u].box});
  }
}
