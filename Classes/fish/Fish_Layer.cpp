/*
 * Owns the fish in the sea from entry to death. Each update runs the spawner and the task timers,
 * gives new fish their ids, and moves at most one fish from each of two queues into the sea
 * through sendIntoSea(). A fish leaves either at the end of its track through func_bird_end() or
 * by a catch through net_bird_dead(); both ways end in forgetLiveFish(), which drops the layer's
 * reference. liveFish, totals_ and the sprites on screen must change together.
 */
#include "fish/Fish_Layer.h"

#include "fish/FishMoveAnimation.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/FishReader.h"
#include "data/PathMgr.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/NotificationCenter.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelTTF.h"
#include "fish/FishAddition.h"
#include "fish/FishSprite.h"
#include "fish/FishTaskManager.h"
#include "core/MathUtils.h"
#include "progress/Transactions.h"
#include "progress/User.h"
#include "play/Bullet.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"
#include "sound/SoundManager.h"

namespace {

// A frame animation played on and on, in a form a speed wrapper can hold.
class SwimLoop : public engine::ActionInterval {
 public:
  static SwimLoop* create(engine::Animation* animation) {
    auto* loop = new SwimLoop();
    loop->forever_ = engine::RepeatForever::create(engine::Animate::create(animation));
    if (!loop->forever_) {
      delete loop;
      return nullptr;
    }
    // The duration is only nominal: isDone() always says no and step() passes time straight to the
    // inner loop.
    loop->initWithDuration(1e9f);
    loop->autorelease();
    return loop;
  }
  bool isDone() const override { return false; }
  void startWithTarget(engine::Node* target) override {
    ActionInterval::startWithTarget(target);
    forever_->startWithTarget(target);
  }
  void stop() override {
    // The inner loop is stopped first, while this action still has its target.
    forever_->stop();
    ActionInterval::stop();
  }
  void step(float dt) override {
    elapsed_ += dt;
    forever_->step(dt);
  }
  SwimLoop* clone() const override {
    auto* inner = static_cast<engine::Animate*>(forever_->getInnerAction());
    return create(inner->getAnimation());
  }

 private:
  engine::RefPtr<engine::RepeatForever> forever_;
};

// A kind's death: its swim three times over at twice the pace.
engine::FiniteTimeAction* deathOf(AnimationShelf::Entry& shared) {
  return engine::Repeat::create(engine::Animate::create(AnimationShelf::death(shared)), 3);
}

// Maps a task type to its row in the fish table, so type 5 reads row 55. Types that bring fish of
// an ordinary kind get -1.
int specialRow(FishTaskType type) {
  switch (type) {
    case 0: return 50;
    case 2: return 52;
    case 5: return 55;
    case 7: return 57;
    default: return -1;
  }
}

std::string format(const char* fmt, int n) {
  char buf[48];
  std::snprintf(buf, sizeof buf, fmt, n);
  return buf;
}

}  // namespace

Fish_Layer* Fish_Layer::create(PlayScene* play) { return createForPlay<Fish_Layer>(play); }

bool Fish_Layer::init() {
  if (!engine::Layer::init()) return false;
  int scene = Game_Config::getGameConfig()->sceneId;
  birdFactory.initialise(scene);

  FishTaskManager* tasks = FishTaskManager::getInstance();
  // The task manager is a singleton that outlives the layer, so its clock may still hold the time
  // of an earlier play; initFishTask() resets only the counters.
  tasks->cleanup();
  tasks->initFishTask(scene);
  tasks->setBirdFactory(&birdFactory);
  tasks->setBossTip([this](int art, int tipKind, const std::string& fixed, const std::string& high,
                           const std::string& low, float duration) {
    play_->showFishTip(art, tipKind, fixed, high, low, duration);
  });

  engine::NotificationCenter::getInstance()->addObserver(
      this, [this](engine::Ref*) { yuchaolaile(); }, NOTIFICATION_FISH_COMMING);
  scheduleUpdate();
  return true;
}

// Every kind of the scene gets its swim, its death and its sheet's picture now, with the play,
// not on its first appearance or catch in the middle of a frame. Called once the play's layers
// are all built: a sheet one of them adds would make the shared animations be read again.
void Fish_Layer::prepareKinds() {
  // Spawned fish take their track lists from kept ones: all as long as the longest track, and
  // enough kept for the sea's turnover, so play itself never grows one.
  FishMoveAnimation::reserveLists(GetPathMgr()->LongestTrack(), 32);
  auto prepare = [](AnimationShelf::Entry* s) {
    if (!s || !s->swim || s->swim->getFrames().empty()) return;
    // The results of this call and of getTexture() are dropped; they are made so that the work is
    // done now.
    AnimationShelf::death(*s);
    if (engine::SpriteFrame* f = s->swim->getFrames().front()->getSpriteFrame()) f->getTexture();
  };
  for (const auto& kv : GetFishReader()->fishMap)
    if (int art = std::atoi(kv.second.framePrefix.c_str()); art > 0) prepare(animations_.fishEntry(art));  // task rows: below
  for (const FishTaskInfo& task : FishTaskManager::getInstance()->tasks)
    if (const FishInfo* special = GetFishReader()->FindFish(specialRow(task.taskType)))
      prepare(animations_.namedEntry(special->animName));
}

void Fish_Layer::onExit() {
  engine::NotificationCenter::getInstance()->removeAllObservers(this);
  engine::Layer::onExit();
}

Fish_Layer::~Fish_Layer() {
  // Children that outlive the layer must not call back into it.
  for (engine::Node* c : getChildren()) c->cleanup();
  FishTaskManager* tasks = FishTaskManager::getInstance();
  // Hooks are removed only if they are still this layer's: a new layer may have set its own before
  // the old one is destroyed.
  if (tasks->getBirdFactory() == &birdFactory) {  // its clock and the tip's layer go with us
    tasks->setBirdFactory(nullptr);
    tasks->setBossTip(nullptr);
  }
  birdFactory.cleanup();
  // Each live fish holds one reference, taken when it was created with new; this gives it back.
  for (auto& kv : liveFish) kv.second->release();
  liveFish.clear();
  totals_.clear();
  normalQueue.clear();
  taskQueue.clear();
}

void Fish_Layer::update(float dt) {
  GameStatus* status = GameStatus::getInstance();
  if (birdFactory.getElapsedTime() > Bird_Factory::kLineUpSeconds && !status->getIsLockScreen())
    FishTaskManager::getInstance()->updateTime(dt);
  // In this mode the spawner's whole clock runs three times as fast, so line-ups and tides come
  // sooner as well.
  birdFactory.distribute_bird(status->getIsBaozou() ? 3 * dt : dt);
  createNormalFish();
  createTaskFish();

  // One fish per queue and frame spreads the cost of building sprites when a large batch arrives.
  if (!normalQueue.empty()) {
    Fish f = normalQueue.front();
    normalQueue.pop_front();
    net_send_bird(f);
  }
  if (status->getIsLockScreen()) return;
  if (!taskQueue.empty()) {
    Fish f = taskQueue.front();
    taskQueue.pop_front();
    // Kind 255 marks a fish without a kind of its own, whose picture depends on its task type.
    if (f.kind == 255)
      net_send_special_task(f);
    else
      net_send_bird(f);
  }
}

void Fish_Layer::createNormalFish() {
  if (birdFactory.pendingBatches.empty()) return;
  FishBatch batch = birdFactory.get_bird();
  // A batch that would take the sea past the limit is dropped whole, as get_bird() has already
  // removed it from the spawner. Line-ups are exempt, so their formations stay complete.
  if (!birdFactory.getIsLineUp() && batch.size() + liveFish.size() > kMaxLiveFish) return;
  FishReader* reader = GetFishReader();
  for (Fish& f : batch) {
    const FishInfo* info = reader->FindFish(f.kind);
    if (!info) continue;
    FishIDManager::getInstance()->setFishID(&f);
    // A fixed value wins; a row with lifeGoldValue 0 draws between its minimum and maximum.
    f.value = info->lifeGoldValue != 0 ? info->lifeGoldValue : MathUtils::randomInt(info->minLifeGold, info->maxLifeGold);
    normalQueue.push_back(f);
  }
}

void Fish_Layer::createTaskFish() {
  for (Fish& f : FishTaskManager::getInstance()->getTaskFish()) {
    FishIDManager::getInstance()->setFishID(&f);
    // Copied, because the manager clears and refills its list on the next call.
    taskQueue.push_back(f);
  }
}

Fish* Fish_Layer::findLiveFish(unsigned int fishId) const {
  auto it = liveFish.find(fishId);
  return it == liveFish.end() ? nullptr : it->second;
}

// Takes over the caller's reference to g. On success liveFish holds it; on failure it is released
// here, so the caller must not touch g after false.
bool Fish_Layer::sendIntoSea(Fish* g, const std::string& frameName, engine::Animation* swim, bool withAddition) {
  FishSprite* sprite = FishSprite::create(frameName, play_.get());
  if (!sprite) {
    g->release();
    return false;
  }
  sprite->setFishId(static_cast<unsigned int>(g->id));
  sprite->setPosition(-1000, -1000);  // off screen until its track places it
  g->sprite = sprite;

  engine::Sprite* shadow = engine::Sprite::createWithSpriteFrameName(frameName);
  // The shadow is the same frame in black, a child drawn behind the sprite and shifted by 10, 10.
  // It starts invisible and fades in below to 160 of 255.
  if (shadow) {
    shadow->setAnchorPoint(engine::Vec2(0, 0));
    shadow->setPosition(10, 10);
    shadow->setColor(engine::Color3B(0, 0, 0));
    shadow->setOpacity(0);
    sprite->addChild(shadow, -1, FishSprite::kTagShadow);
  }

  FishAddition* addition = nullptr;
  if (withAddition) {
    FishTaskType t = g->getFishTaskType();
    if (t == 1 || t == 3 || t == 4) {
      addition = FishAddition::createWithFishAdditionType(t, &animations_);
      if (addition) {
        addition->setPosition(sprite->getPosition());
        // The mark is a child of the layer, not of the sprite, so it must be placed and removed
        // separately. Bombs go above the fish at 0, rings below.
        addChild(addition, t == 4 ? 1 : -1);
        sprite->setFishAddition(addition);
      }
    }
  }

  // The sprite has no parent until the end of this method, so this reference keeps it alive until
  // then.
  engine::RefPtr<FishSprite> keep(sprite);
  // The sprite comes as the action's target: two captures keep the call inside std::function.
  auto* end = engine::CallFuncN::create([this, g](engine::Node* n) { func_bird_end(static_cast<FishSprite*>(n), g); });
  if (!sprite->runFishMoveAnimation(0, g, end)) {
    // Undoes what was attached so far; the mark would otherwise stay on the layer without a fish.
    if (addition) addition->removeFromParent();
    sprite->setFishAddition(nullptr);
    sprite->stopAllActions();
    g->release();
    return false;
  }

  if (swim) {
    // Swim and track motion have separate Speed actions with their own tags, so a freeze can stop
    // the travel while the fins keep moving.
    auto* loop = engine::Speed::create(SwimLoop::create(swim), 1.0f);
    loop->setTag(FishSprite::kTagSwimSpeed);
    sprite->runAction(loop);
    if (shadow) shadow->runAction(SwimLoop::create(swim));
  }
  sprite->runAction(engine::FadeIn::create(1.2f));
  if (shadow) shadow->runAction(engine::FadeTo::create(1.2f, 160));

  rememberLiveFish(g);
  sprite->setScale(0.7f);
  addChild(sprite, 0);
  return true;
}

void Fish_Layer::net_send_bird(const Fish& f) {
  // An id that is already live is ignored, so a fish cannot enter twice.
  if (liveFish.count(static_cast<unsigned int>(f.id))) return;
  const FishInfo* info = GetFishReader()->FindFish(f.kind);  // not copied: its names are heap strings
  Fish* g = new Fish(f);
  g->sprite = nullptr;
  g->isDying = false;
  g->artNumber = info ? std::atoi(info->framePrefix.c_str()) : 0;
  // Art number 7 starts with frame "7_01.png". If the frame is missing, sendIntoSea() releases the
  // fish and nothing enters.
  sendIntoSea(g, format("%d_01.png", g->artNumber), animations_.fish(g->artNumber), true);
}

void Fish_Layer::net_send_special_task(const Fish& f) {
  if (liveFish.count(static_cast<unsigned int>(f.id))) return;
  int row = specialRow(f.getFishTaskType());
  if (row < 0) return;  // no picture for this task type
  static const FishInfo kNone;
  const FishInfo* found = GetFishReader()->FindFish(row);  // not copied: its names are heap strings
  const FishInfo& info = found ? *found : kNone;
  // Keeps the part before the first comma: "a,b" gives "a". Without a comma find() returns npos
  // and the whole text is kept.
  std::string base = info.framePrefix.substr(0, info.framePrefix.find(','));
  std::string frame = base + ".png";
  // A picture may be a single frame or the first of a series, so the plain name is tried before
  // the numbered one.
  if (!engine::SpriteFrameCache::getInstance()->spriteFrameByName(frame)) frame = base + "_01" + ".png";

  Fish* g = new Fish(f);
  g->sprite = nullptr;
  g->isDying = false;
  g->artNumber = std::atoi(info.framePrefix.c_str());
  if (!sendIntoSea(g, frame, animations_.named(info.animName), false)) return;

  if (g->getFishTaskType() == 7) {
    char text[48];
    // The count is fixed when the shell enters; the label is not updated afterwards.
    std::snprintf(text, sizeof text, "%.0f", User::sharedUser()->getPersonalPearlWarehouseGlobal());
    if (auto* label = engine::LabelTTF::create(text, "Helvetica", 30)) {
      label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      const engine::Size& sz = g->sprite->getContentSize();
      label->setPosition(sz.width - 30, sz.height - 20);
      g->sprite->addChild(label, 1, kTagPearlLabel);
    }
  }
}

// Sets the speed outright instead of multiplying, so repeated calls do not add up. A fish still
// waiting out its delay speeds up too, as the delay lies inside the move's Speed.
void Fish_Layer::net_speed_up(float factor) {
  for (auto& kv : liveFish) {
    FishSprite* s = kv.second->sprite;
    if (!s) continue;
    if (auto* swim = dynamic_cast<engine::Speed*>(s->getActionByTag(FishSprite::kTagSwimSpeed))) swim->setSpeed(factor);
    if (auto* move = dynamic_cast<engine::Speed*>(s->getActionByTag(FishSprite::kTagMoveSpeed))) move->setSpeed(factor);
  }
}

void Fish_Layer::yuchaolaile() {
  net_speed_up(kTideSpeed);
  // Task timers start again with the new cycle, and task fish still queued are dropped rather than
  // released into the line-up.
  FishTaskManager::getInstance()->cleanup();
  taskQueue.clear();
}

void Fish_Layer::forgetLiveFish(Fish* g) {
  auto it = liveFish.find(static_cast<unsigned int>(g->id));
  // The entry is removed only if it still points to this fish, since rememberLiveFish() may have
  // given the id to another one.
  if (it != liveFish.end() && it->second == g) {
    totals_.remove(*g);
    // Removed map nodes are kept for the next fish, which saves an allocation per arrival. The
    // list is reserved once and never grows past that; further nodes are simply erased.
    if (spareFishNodes_.capacity() == 0) spareFishNodes_.reserve(kMaxLiveFish);
    if (spareFishNodes_.size() < spareFishNodes_.capacity())
      spareFishNodes_.push_back(liveFish.extract(it));
    else
      liveFish.erase(it);
  }
  // This may delete g, so callers must be done with it.
  g->release();
}

void Fish_Layer::rememberLiveFish(Fish* g) {
  const auto id = static_cast<unsigned int>(g->id);
  auto it = liveFish.find(id);
  if (it != liveFish.end()) {
    // The replaced fish leaves the totals here but keeps its reference, which forgetLiveFish()
    // releases when that fish ends.
    if (it->second) totals_.remove(*it->second);
    it->second = g;
    totals_.add(*g);
    return;
  }
  totals_.add(*g);
  if (spareFishNodes_.empty()) {
    liveFish.emplace(id, g);
    return;
  }
  auto node = std::move(spareFishNodes_.back());
  spareFishNodes_.pop_back();
  // A node's key may be changed only while it is outside the map, so it is set before the insert.
  node.key() = id;
  node.mapped() = g;
  liveFish.insert(std::move(node));
}

// The fish swam to the end of its track uncaught, so nothing is paid.
void Fish_Layer::func_bird_end(FishSprite* sprite, Fish* g) {
  removeFromSea(sprite);
  forgetLiveFish(g);
}

void Fish_Layer::net_bird_dead(unsigned int fishId, const Bullet* bullet) {
  if (bullet) net_bird_dead(fishId, static_cast<int>(bullet->multiplier));
}

void Fish_Layer::net_bird_dead(unsigned int fishId, int bulletMultiplier) {
  Fish* g = findLiveFish(fishId);
  // A fish hit again after its catch is no longer in liveFish, so it pays only once.
  if (!g) return;
  GameStatus* status = GameStatus::getInstance();
  // Frees the lock, so that it does not stay on a fish that is gone.
  if (status->getFishId() == fishId) status->setFishId(GameStatus::kNoFish);

  // Value 20 with multiplier 5 and getGoldBeishu() 2 pays 200. The product is formed in 64 bits
  // and narrowed at the end.
  const int32_t payout = static_cast<int32_t>(static_cast<int64_t>(g->value) * bulletMultiplier *
                                              status->getGoldBeishu());
  User::sharedUser()->addGold(payout, false);
  play_->showGold();

  FishSprite* sprite = g->sprite;
  engine::RefPtr<FishSprite> keep(sprite);  // an end at once removes it; the steps below still read it
  if (sprite) playDeath(*g, sprite);

  Game_Config* config = Game_Config::getGameConfig();
  // A mission type of -1 means that no mission is running.
  if (config->currentMission.missionType != -1 && g->kind == config->currentMission.fishType) {
    transactions::countMissionCatch(*User::sharedUser(), config->currentMission.missionType);
    play_->missionCatch();
  }
  if (status->getGoldBeishu() == 2) User::sharedUser()->reduceTaskGoldByTaskType(2, static_cast<float>(payout));

  if (g->getFishTaskType() == 7)
    fish_deadWithPearl(g);
  else
    fish_deadAnimEndCall(g, payout, bulletMultiplier);
}

// The fish's last picture: its death (or the special fish's), then it leaves the sea.
void Fish_Layer::playDeath(Fish& g, FishSprite* sprite) {
  engine::Node* shadow = sprite->getChildByTag(FishSprite::kTagShadow);
  // This also stops the track motion, whose end action would otherwise call func_bird_end() during
  // the death and release the fish a second time.
  sprite->stopAllActions();
  if (shadow) shadow->stopAllActions();

  // Capturing the bare sprite works because the sprite itself runs this action and so is alive
  // when it is called.
  auto* end = engine::CallFunc::create([this, sprite] { removeFromSea(sprite); });
  if (g.kind != 255) {
    if (AnimationShelf::Entry* anim = animations_.fishEntry(g.artNumber)) {
      sprite->runAction(engine::Sequence::create({deathOf(*anim), end}));
      // Only the sprite's sequence carries the end call; the shadow leaves with its parent.
      if (shadow) shadow->runAction(deathOf(*anim));
    } else {
      removeFromSea(sprite);
    }
    SoundManager::sharedManager()->playFishDeadEffec(g.artNumber);
  } else {
    FishTaskType t = g.getFishTaskType();
    if (t == 0 || t == 5 || t == 7) {
      const FishInfo* row = GetFishReader()->FindFish(specialRow(t));
      AnimationShelf::Entry* anim = row ? animations_.namedEntry(row->animName) : nullptr;
      if (anim)
        sprite->runAction(engine::Sequence::create({deathOf(*anim), end}));
      else
        removeFromSea(sprite);
    } else if (t == 2) {
      removeFromSea(sprite);
      play_->startEnergyCannon();
    } else {
      removeFromSea(sprite);
    }
  }
  // The sprite may have left the layer by now; its position can still be read because
  // net_bird_dead() holds a reference.
  play_->showSpecialCatch(&g, sprite->getPosition());
}

void Fish_Layer::fish_deadAnimEndCall(Fish* g, int payout, int multiplier) {
  // Special fish of kind 255 come from the task manager with value 0, so they show no gold.
  if (payout > 0) {
    play_->showGoldGain(g->value, multiplier);
    play_->showFishPayout(g->sprite ? g->sprite->getPosition() : engine::Vec2(), g, payout);
  }
  forgetLiveFish(g);
}

void Fish_Layer::fish_deadWithPearl(Fish* g) {
  // The catch is shown first, as forgetLiveFish() may delete g.
  play_->showPearlCatch(g);
  forgetLiveFish(g);
}

void Fish_Layer::removeFromSea(FishSprite* sprite) {
  // Stopping the actions and leaving the parent can drop the last other references, so one is held
  // until the end.
  engine::RefPtr<FishSprite> keep(sprite);
  if (FishAddition* add = sprite->getFishAddition()) {
    add->stopAllActions();
    add->removeFromParent();
    // Cleared last: the sprite's reference keeps the mark alive while it is taken off the layer.
    sprite->setFishAddition(nullptr);
  }
  sprite->stopAllActions();
  sprite->removeFromParent();
}
