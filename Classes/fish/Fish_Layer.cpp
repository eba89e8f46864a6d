#include "fish/Fish_Layer.h"

#include "fish/FishMoveAnimation.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "data/FishReader.h"
#include "data/PathMgr.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelTTF.h"
#include "fish/FishAddition.h"
#include "fish/FishSprite.h"
#include "fish/FishTaskManager.h"
#include "core/MathUtils.h"
#include "progress/Frame_Layer.h"
#include "progress/User.h"
#include "shooting/Bullet.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"
#include "shell/Game_Scene.h"
#include "core/Global.h"
#include "core/Singleton.h"
#include "shooting/Coin_Layer.h"
#include "shooting/Role_Layer.h"
#include "shooting/ShootArt.h"
#include "shooting/SpecialAnimationLayer.h"
#include "sound/SoundManager.h"

// ---------------------------------------------------------------------------------------
// Calls into the sibling layers of the play scene. Each goes through the scene's member and
// does nothing while that layer is absent; the layer's own call joins here when it lands.
namespace sibling {

Game_Scene* scene() { return Singleton<Global>::instance()->gameScene; }

void roleUpdateView() {
  Game_Scene* s = scene();
  if (!s || !s->roleLayer) return;
  s->roleLayer->update_view();
}

void roleStartNengliangpao() {
  Game_Scene* s = scene();
  if (!s || !s->roleLayer) return;
  s->roleLayer->startNengliangpao();
}

void roleShowAddGoldAnimation(int value, int multiplier) {
  Game_Scene* s = scene();
  if (!s || !s->roleLayer) return;
  (void)value;
  (void)multiplier;
  s->roleLayer->showAddGoldAnimation(value, multiplier);
}

void coinAddPriceLabel(const engine::Vec2& at, Fish* g, int payout) {
  Game_Scene* s = scene();
  if (!s || !s->coinLayer) return;
  (void)at;
  (void)g;
  (void)payout;
  s->coinLayer->add_fish_dead_priceLabel(at, g, payout);
}

void coinDeadWithPearl(Fish* g) {
  Game_Scene* s = scene();
  if (!s || !s->coinLayer) return;
  (void)g;
  s->coinLayer->fish_deadWithPearl(g);
}

void specialCheckAnimation(Fish* g, const engine::Vec2& at) {
  Game_Scene* s = scene();
  if (!s || !s->specialAnimationLayer) return;
  (void)g;
  (void)at;
  s->specialAnimationLayer->checkIfNeedPlaySpecialAnimation(g, at);
}

void frameUpdateMissionProgress() {
  Game_Scene* s = scene();
  if (!s || !s->frameLayer) return;
  s->frameLayer->updateMissionProgress();
}

void frameShowFishShowTip(int art, int tipKind, const std::string& fixed, const std::string& high,
                          const std::string& low, float duration) {
  Game_Scene* s = scene();
  if (!s || !s->frameLayer) return;
  s->frameLayer->showFishShowTip(art, tipKind, fixed, high, low, duration);
}

}  // namespace sibling
// ---------------------------------------------------------------------------------------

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

struct AnimSpec {
  float delay = 0;
  std::vector<std::string> frames;
};

// The property lists are read once a process; only what was found is kept, so a file that
// arrives later (a download) is read then.
bool readAnimSpec(const std::string& file, const std::string& key, AnimSpec* out) {
  static std::unordered_map<std::string, AnimSpec> cache;
  auto it = cache.find(file);
  if (it != cache.end()) {
    *out = it->second;
    return true;
  }
  auto* fu = engine::FileUtils::getInstance();
  std::string full = fu->fullPathForFilename(file);
  if (full.empty() || !fu->isFileExist(full)) return false;
  engine::ValueMap root = engine::readPlistFile(full);
  const engine::Value& anims = engine::valueAt(root, "animations");
  if (anims.getType() != engine::Value::Type::MAP) return false;
  const engine::Value& entry = engine::valueAt(anims.asValueMap(), key);
  if (entry.getType() != engine::Value::Type::MAP) return false;
  const engine::Value& delay = engine::valueAt(entry.asValueMap(), "delay");
  const engine::Value& frames = engine::valueAt(entry.asValueMap(), "frames");
  if (delay.isNull() || frames.getType() != engine::Value::Type::VECTOR) return false;
  AnimSpec spec;
  spec.delay = delay.asFloat();
  for (const engine::Value& v : frames.asValueVector()) spec.frames.push_back(v.asString());
  cache[file] = spec;
  *out = spec;
  return true;
}

engine::Animation* animationOf(const std::vector<std::string>& names, float delay) {
  auto* cache = engine::SpriteFrameCache::getInstance();
  std::vector<engine::SpriteFrame*> frames;
  frames.reserve(names.size());
  for (const std::string& n : names)
    if (engine::SpriteFrame* f = cache->spriteFrameByName(n)) frames.push_back(f);
  return engine::Animation::createWithSpriteFrames(frames, delay);
}

// Built animations, shared by every fish of a kind and every coin: building one costs a
// plist lookup, a dozen names and frames, and a fish dies or a coin drops every few frames.
// Rebuilt when the frame cache has changed since: a name may mean another frame now.
struct SharedAnim {
  engine::RefPtr<engine::Animation> swim, death, restoring;
  uint64_t generation = 0;
};
std::unordered_map<int, SharedAnim>& fishAnims() {
  static std::unordered_map<int, SharedAnim> m;
  return m;
}
std::unordered_map<std::string, SharedAnim>& namedAnims() {
  static std::unordered_map<std::string, SharedAnim> m;
  return m;
}

template <class Key, class Build>
SharedAnim* sharedAnim(std::unordered_map<Key, SharedAnim>& m, const Key& key, Build build) {
  uint64_t gen = engine::SpriteFrameCache::getInstance()->generation();
  auto it = m.find(key);
  if (it != m.end() && it->second.generation == gen) return &it->second;
  engine::Animation* a = build();
  if (!a) {  // not found now; a file that arrives later is read then
    if (it != m.end()) m.erase(it);
    return nullptr;
  }
  SharedAnim& e = it != m.end() ? it->second : m[key];
  e.swim = a;
  e.death = nullptr;
  e.restoring = nullptr;
  e.generation = gen;
  return &e;
}

engine::Animation* copyOf(engine::Animation* a, float delay, bool restore) {
  std::vector<engine::SpriteFrame*> frames;
  frames.reserve(a->getFrames().size());
  for (engine::AnimationFrame* f : a->getFrames()) frames.push_back(f->getSpriteFrame());
  engine::Animation* c = engine::Animation::createWithSpriteFrames(frames, delay);
  c->setRestoreOriginalFrame(restore);
  return c;
}

// A kind's death: its swim's frames at twice the pace, made once.
engine::Animation* deathAnimation(SharedAnim& shared) {
  if (!shared.death) shared.death = copyOf(shared.swim.get(), shared.swim->getDelayPerUnit() / 2, false);
  return shared.death.get();
}

// The death, three times over.
engine::FiniteTimeAction* deathOf(SharedAnim& shared) {
  return engine::Repeat::create(engine::Animate::create(deathAnimation(shared)), 3);
}

int specialRow(FishTaskType type) {
  switch (type) {
    case 0: return 50;
    case 2: return 52;
    case 5: return 55;
    case 7: return 57;
    default: return -1;
  }
}

// A special's first picture: "<prefix>.png", else "<prefix>_01.png". Worked out once a play
// (prepareKinds), not on every arrival: the names are too long to be free.
struct SpecialFrame {
  std::string name;
  uint64_t generation = 0;  // of the frame cache it was looked up in
};
std::unordered_map<int, SpecialFrame>& specialFrames() {
  static std::unordered_map<int, SpecialFrame> m;
  return m;
}
const std::string& specialFrame(int row, const std::string& framePrefix) {
  auto* cache = engine::SpriteFrameCache::getInstance();
  auto it = specialFrames().find(row);
  if (it != specialFrames().end() && it->second.generation == cache->generation()) return it->second.name;
  std::string base = framePrefix.substr(0, framePrefix.find(','));
  std::string frame = base + ".png";
  if (!cache->spriteFrameByName(frame)) frame = base + "_01" + ".png";
  SpecialFrame& e = specialFrames()[row];
  e.name = frame;
  e.generation = cache->generation();
  return e.name;
}

std::string format(const char* fmt, int n) {
  char buf[48];
  std::snprintf(buf, sizeof buf, fmt, n);
  return buf;
}

}  // namespace

namespace {

engine::Animation* buildFishAnimation(int artNumber) {
  AnimSpec spec;
  if (!readAnimSpec(format("fish_normal_%d.plist", artNumber), format("fish_normal_%d", artNumber), &spec))
    return nullptr;
  std::vector<std::string> names;
  for (int i = 1; i <= static_cast<int>(spec.frames.size()); ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d_%02d.png", artNumber, i);
    names.push_back(buf);
  }
  return animationOf(names, spec.delay);
}

SharedAnim* sharedFishAnim(int artNumber) {
  return sharedAnim(fishAnims(), artNumber, [artNumber] { return buildFishAnimation(artNumber); });
}

SharedAnim* sharedNamedAnim(const std::string& name) {
  if (name.empty()) return nullptr;
  return sharedAnim(namedAnims(), name, [&name]() -> engine::Animation* {
    AnimSpec spec;
    if (!readAnimSpec(name + ".plist", name, &spec)) return nullptr;
    return animationOf(spec.frames, spec.delay);
  });
}

}  // namespace

engine::Animation* loadFishAnimation(int artNumber) {
  SharedAnim* s = sharedFishAnim(artNumber);
  return s ? s->swim.get() : nullptr;
}

engine::Animation* loadNamedAnimation(const std::string& name, bool restoreOriginalFrame) {
  SharedAnim* s = sharedNamedAnim(name);
  if (!s) return nullptr;
  if (!restoreOriginalFrame) return s->swim.get();
  if (!s->restoring) s->restoring = copyOf(s->swim.get(), s->swim->getDelayPerUnit(), true);
  return s->restoring.get();
}

void forgetSharedAnimations() {
  fishAnims().clear();
  namedAnims().clear();
  specialFrames().clear();
  ShootArt::forgetSharedFrames();
}

Fish_Layer* Fish_Layer::create() { return engine::createAndInit<Fish_Layer>(); }

bool Fish_Layer::init() {
  if (!engine::Layer::init()) return false;
  int scene = Game_Config::getGameConfig()->sceneId;
  birdFactory.initialise(scene);

  FishTaskManager* tasks = FishTaskManager::getInstance();
  tasks->cleanup();
  tasks->initFishTask(scene);
  tasks->setBirdFactory(&birdFactory);
  tasks->setBossTip(sibling::frameShowFishShowTip);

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
  auto prepare = [](SharedAnim* s) {
    if (!s || !s->swim || s->swim->getFrames().empty()) return;
    deathAnimation(*s);
    if (engine::SpriteFrame* f = s->swim->getFrames().front()->getSpriteFrame()) f->getTexture();
  };
  for (const auto& kv : GetFishReader()->fishMap)
    if (int art = std::atoi(kv.second.framePrefix.c_str()); art > 0) prepare(sharedFishAnim(art));  // task rows: below
  specialFrames().clear();  // this play's sheets decide the names
  for (const FishTaskInfo& task : FishTaskManager::getInstance()->tasks)
    if (const FishInfo* special = GetFishReader()->FindFish(specialRow(task.taskType))) {
      prepare(sharedNamedAnim(special->animName));
      specialFrame(specialRow(task.taskType), special->framePrefix);
    }
}

void Fish_Layer::onExit() {
  engine::NotificationCenter::getInstance()->removeAllObservers(this);
  engine::Layer::onExit();
}

Fish_Layer::~Fish_Layer() {
  // Children that outlive the layer must not call back into it.
  for (engine::Node* c : getChildren()) c->cleanup();
  FishTaskManager* tasks = FishTaskManager::getInstance();
  if (tasks->getBirdFactory() == &birdFactory) tasks->setBirdFactory(nullptr);  // its clock goes with us
  birdFactory.cleanup();
  for (auto& kv : liveFish) kv.second->release();
  liveFish.clear();
  totals_.clear();
  normalQueue.clear();
  taskQueue.clear();
  forgetSharedAnimations();  // their frames and sheets go with the play
}

void Fish_Layer::update(float dt) {
  GameStatus* status = GameStatus::getInstance();
  if (birdFactory.getElapsedTime() > Bird_Factory::kLineUpSeconds && !status->getIsLockScreen())
    FishTaskManager::getInstance()->updateTime(dt);
  birdFactory.distribute_bird(status->getIsBaozou() ? 3 * dt : dt);
  createNormalFish();
  createTaskFish();

  if (!normalQueue.empty()) {
    Fish f = normalQueue.front();
    normalQueue.pop_front();
    net_send_bird(f);
  }
  if (status->getIsLockScreen()) return;
  if (!taskQueue.empty()) {
    Fish f = taskQueue.front();
    taskQueue.pop_front();
    if (f.kind == 255)
      net_send_special_task(f);
    else
      net_send_bird(f);
  }
}

void Fish_Layer::createNormalFish() {
  if (birdFactory.pendingBatches.empty()) return;
  FishBatch batch = birdFactory.get_bird();
  if (!birdFactory.getIsLineUp() && batch.size() + liveFish.size() > kMaxLiveFish) return;
  FishReader* reader = GetFishReader();
  for (Fish& f : batch) {
    const FishInfo* info = reader->FindFish(f.kind);
    if (!info) continue;
    FishIDManager::getInstance()->setFishID(&f);
    f.value = info->lifeGoldValue != 0 ? info->lifeGoldValue : MathUtils::randomInt(info->minLifeGold, info->maxLifeGold);
    normalQueue.push_back(f);
  }
}

void Fish_Layer::createTaskFish() {
  for (Fish& f : FishTaskManager::getInstance()->getTaskFish()) {
    FishIDManager::getInstance()->setFishID(&f);
    taskQueue.push_back(f);
  }
}

Fish* Fish_Layer::findLiveFish(unsigned int fishId) const {
  auto it = liveFish.find(fishId);
  return it == liveFish.end() ? nullptr : it->second;
}

bool Fish_Layer::sendIntoSea(Fish* g, const std::string& frameName, engine::Animation* swim, bool withAddition) {
  FishSprite* sprite = FishSprite::create(frameName);
  if (!sprite) {
    g->release();
    return false;
  }
  sprite->setFishId(static_cast<unsigned int>(g->id));
  sprite->setPosition(-1000, -1000);  // off screen until its track places it
  g->sprite = sprite;

  engine::Sprite* shadow = engine::Sprite::createWithSpriteFrameName(frameName);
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
      addition = FishAddition::createWithFishAdditionType(t);
      if (addition) {
        addition->setPosition(sprite->getPosition());
        addChild(addition, t == 4 ? 1 : -1);
        sprite->setFishAddition(addition);
      }
    }
  }

  engine::RefPtr<FishSprite> keep(sprite);
  // The sprite comes as the action's target: two captures keep the call inside std::function.
  auto* end = engine::CallFuncN::create([this, g](engine::Node* n) { func_bird_end(static_cast<FishSprite*>(n), g); });
  if (!sprite->runFishMoveAnimation(0, g, end)) {
    if (addition) addition->removeFromParent();
    sprite->setFishAddition(nullptr);
    sprite->stopAllActions();
    g->release();
    return false;
  }

  if (swim) {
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
  if (liveFish.count(static_cast<unsigned int>(f.id))) return;
  const FishInfo* info = GetFishReader()->FindFish(f.kind);  // not copied: its names are heap strings
  Fish* g = new Fish(f);
  g->sprite = nullptr;
  g->isDying = false;
  g->artNumber = info ? std::atoi(info->framePrefix.c_str()) : 0;
  sendIntoSea(g, format("%d_01.png", g->artNumber), loadFishAnimation(g->artNumber), true);
}

void Fish_Layer::net_send_special_task(const Fish& f) {
  if (liveFish.count(static_cast<unsigned int>(f.id))) return;
  int row = specialRow(f.getFishTaskType());
  if (row < 0) return;  // no picture for this task type
  const FishInfo* info = GetFishReader()->FindFish(row);
  static const FishInfo kNone;
  if (!info) info = &kNone;
  const std::string& frame = specialFrame(row, info->framePrefix);

  Fish* g = new Fish(f);
  g->sprite = nullptr;
  g->isDying = false;
  g->artNumber = std::atoi(info->framePrefix.c_str());
  if (!sendIntoSea(g, frame, loadNamedAnimation(info->animName), false)) return;

  if (g->getFishTaskType() == 7) {
    char text[48];
    std::snprintf(text, sizeof text, "%.0f", User::sharedUser()->getPersonalPearlWarehouseGlobal());
    if (auto* label = engine::LabelTTF::create(text, "Helvetica", 30)) {
      label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      const engine::Size& sz = g->sprite->getContentSize();
      label->setPosition(sz.width - 30, sz.height - 20);
      g->sprite->addChild(label, 1, kTagPearlLabel);
    }
  }
}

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
  FishTaskManager::getInstance()->cleanup();
  taskQueue.clear();
}

void Fish_Layer::forgetLiveFish(Fish* g) {
  auto it = liveFish.find(static_cast<unsigned int>(g->id));
  if (it != liveFish.end() && it->second == g) {
    totals_.remove(*g);
    if (spareFishNodes_.capacity() == 0) spareFishNodes_.reserve(kMaxLiveFish);
    if (spareFishNodes_.size() < spareFishNodes_.capacity())
      spareFishNodes_.push_back(liveFish.extract(it));
    else
      liveFish.erase(it);
  }
  g->release();
}

void Fish_Layer::rememberLiveFish(Fish* g) {
  const auto id = static_cast<unsigned int>(g->id);
  auto it = liveFish.find(id);
  if (it != liveFish.end()) {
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
  node.key() = id;
  node.mapped() = g;
  liveFish.insert(std::move(node));
}

void Fish_Layer::func_bird_end(FishSprite* sprite, Fish* g) {
  engine::RefPtr<FishSprite> keep(sprite);
  if (FishAddition* add = sprite->getFishAddition()) {
    add->stopAllActions();
    add->removeFromParent();
    sprite->setFishAddition(nullptr);
  }
  sprite->stopAllActions();
  sprite->removeFromParent();
  forgetLiveFish(g);
}

void Fish_Layer::net_bird_dead(unsigned int fishId, const Bullet* bullet) {
  if (bullet) net_bird_dead(fishId, static_cast<int>(bullet->multiplier));
}

void Fish_Layer::net_bird_dead(unsigned int fishId, int bulletMultiplier) {
  Fish* g = findLiveFish(fishId);
  if (!g) return;
  GameStatus* status = GameStatus::getInstance();
  if (status->getFishId() == fishId) status->setFishId(GameStatus::kNoFish);

  const int32_t payout = static_cast<int32_t>(static_cast<int64_t>(g->value) * bulletMultiplier *
                                              status->getGoldBeishu());
  User::sharedUser()->addGold(payout, false);
  sibling::roleUpdateView();

  FishSprite* sprite = g->sprite;
  engine::RefPtr<FishSprite> keep(sprite);  // an end at once removes it; the steps below still read it
  engine::Node* shadow = sprite ? sprite->getChildByTag(FishSprite::kTagShadow) : nullptr;
  if (sprite) sprite->stopAllActions();
  if (shadow) shadow->stopAllActions();

  if (sprite) {
    auto* end = engine::CallFunc::create([this, sprite] { func_bird_dead_end(sprite); });
    if (g->kind != 255) {
      if (SharedAnim* anim = sharedFishAnim(g->artNumber)) {
        sprite->runAction(engine::Sequence::create({deathOf(*anim), end}));
        if (shadow) shadow->runAction(deathOf(*anim));
      } else {
        func_bird_dead_end(sprite);
      }
      SoundManager::sharedManager()->playFishDeadEffec(g->artNumber);
    } else {
      FishTaskType t = g->getFishTaskType();
      if (t == 0 || t == 5 || t == 7) {
        const FishInfo* row = GetFishReader()->FindFish(specialRow(t));
        SharedAnim* anim = row ? sharedNamedAnim(row->animName) : nullptr;
        if (anim)
          sprite->runAction(engine::Sequence::create({deathOf(*anim), end}));
        else
          func_bird_dead_end(sprite);
      } else if (t == 2) {
        func_bird_dead_end(sprite);
        sibling::roleStartNengliangpao();
      } else {
        func_bird_dead_end(sprite);
      }
    }
    sibling::specialCheckAnimation(g, sprite->getPosition());
  }

  Game_Config* config = Game_Config::getGameConfig();
  if (config->currentMission.missionType != -1 && g->kind == config->currentMission.fishType) {
    config->missionCatchCount += 1;
    sibling::frameUpdateMissionProgress();
  }
  if (status->getGoldBeishu() == 2) User::sharedUser()->reduceTaskGoldByTaskType(2, static_cast<float>(payout));

  if (g->getFishTaskType() == 7)
    fish_deadWithPearl(g);
  else
    fish_deadAnimEndCall(g, payout, bulletMultiplier);
}

void Fish_Layer::fish_deadAnimEndCall(Fish* g, int payout, int multiplier) {
  if (payout > 0) {
    sibling::roleShowAddGoldAnimation(g->value, multiplier);
    sibling::coinAddPriceLabel(g->sprite ? g->sprite->getPosition() : engine::Vec2(), g, payout);
  }
  forgetLiveFish(g);
}

void Fish_Layer::fish_deadWithPearl(Fish* g) {
  sibling::coinDeadWithPearl(g);
  forgetLiveFish(g);
}

void Fish_Layer::func_bird_dead_end(FishSprite* sprite) {
  engine::RefPtr<FishSprite> keep(sprite);
  if (FishAddition* add = sprite->getFishAddition()) {
    add->stopAllActions();
    add->removeFromParent();
    sprite->setFishAddition(nullptr);
  }
  sprite->stopAllActions();
  sprite->removeFromParent();
}
