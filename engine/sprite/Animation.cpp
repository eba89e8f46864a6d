/*
 * Builds animations from sprite frames and keeps them by name. Each frame lasts a number of delay
 * units, and from their sum the animation works out the fraction of its run at which each frame
 * starts. The create functions and the dictionary loader here all add frames through addFrame,
 * which keeps the sum and the fractions in step. Frames, animations and the cache each retain what
 * they hold and release it when they let go.
 */
#include "engine/sprite/Animation.h"

#include <algorithm>

#include "engine/base/Plist.h"
#include "engine/sprite/SpriteFrame.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float units, const ValueMap& info) {
  return createAndInit<AnimationFrame>(frame, units, info);
}

bool AnimationFrame::init(SpriteFrame* frame, float units, const ValueMap& info) {
  if (!frame) return false;
  frame->retain();
  frame_ = frame;
  delayUnits_ = units;
  userInfo_ = info;
  return true;
}

AnimationFrame::~AnimationFrame() {
  if (frame_) frame_->release();
}

Animation* Animation::create() { return createAndInit<Animation>(); }

// Delay and loops can be set after the frames go in, since the splits depend on units alone. Null
// frames are passed over.
Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops) {
  Animation* a = create();
  for (SpriteFrame* f : frames) a->addSpriteFrame(f);
  a->delayPerUnit_ = delay;
  a->loops_ = loops;
  return a;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops) {
  return createAndInit<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops) {
  for (AnimationFrame* f : frames) addFrame(f);
  delayPerUnit_ = delayPerUnit;
  loops_ = loops;
  return true;
}

Animation::~Animation() {
  for (AnimationFrame* f : frames_) f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  addFrame(AnimationFrame::create(frame, 1));
}

void Animation::addFrame(AnimationFrame* frame) {
  if (!frame) return;
  frame->retain();
  frames_.push_back(frame);
  totalUnits_ += frame->getDelayUnits();
  // Each added frame changes the total and so moves all the earlier fractions: units 1, 1 give 0,
  // 0.5, and adding a 2 makes them 0, 0.25, 0.5.
  computeSplits();  // here, at loading, rather than in the frame that first plays it
}

void Animation::computeSplits() const {
  splits_.clear();
  splits_.reserve(frames_.size());
  float acc = 0;
  for (AnimationFrame* f : frames_) {
    // Pushed before acc grows, so a split is the frame's start and the first is 0. When all units
    // are 0 every split is 0, which avoids dividing by zero.
    splits_.push_back(totalUnits_ > 0 ? acc / totalUnits_ : 0);
    acc += f->getDelayUnits();
  }
  splitsDirty_ = false;
}

// --- cache ---

AnimationCache* AnimationCache::getInstance() {
  // Made on first use and never deleted, so no destructor runs for it at exit.
  static AnimationCache* cache = new AnimationCache();
  return cache;
}

void AnimationCache::addAnimation(Animation* a, const std::string& name) {
  if (!a) return;
  // Retained before the old entry is released: adding the same animation again under its name
  // could otherwise free it in between.
  a->retain();
  auto it = animations_.find(name);
  if (it != animations_.end()) it->second->release();
  animations_[name] = a;
}

// The pointer is borrowed from the cache; a caller that needs it beyond the entry's removal must
// retain it.
Animation* AnimationCache::animationByName(const std::string& name) const {
  auto it = animations_.find(name);
  return it == animations_.end() ? nullptr : it->second;
}

void AnimationCache::removeAnimationByName(const std::string& name) {
  auto it = animations_.find(name);
  if (it == animations_.end()) return;
  Animation* a = it->second;
  // The entry goes before the release, so the map never holds a pointer to a freed animation.
  animations_.erase(it);
  a->release();
}

void AnimationCache::removeAll() {
  std::unordered_map<std::string, Animation*> all;
  // The releases run over a local map with the cache already empty, so a destructor that calls
  // back into the cache can't upset the loop.
  all.swap(animations_);
  for (auto& kv : all) kv.second->release();
}

int AnimationCache::addAnimationsWithFile(const std::string& plist) {
  return addAnimationsWithDictionary(readPlistFile(plist));
}

namespace {

// What an animation file may ask for: delays up to an hour, up to a million loops.
constexpr float kMaxDelay = 3600.f;
constexpr int kMaxLoops = 1000000;

// Serves both seconds and unit counts: -1 becomes 0 and 5000 becomes 3600.
float delayOf(const Value& v) {
  float d = v.asFloat();
  return d > 0.f ? std::min(d, kMaxDelay) : 0.f;  // also takes not-a-number to 0
}

}  // namespace

int AnimationCache::addAnimationsWithDictionary(const ValueMap& dict) {
  const ValueMap& props = valueAt(dict, "properties").asValueMap();
  // Sheets load first, because the animations below look their frames up by name.
  for (const Value& sheet : valueAt(props, "spritesheets").asValueVector())
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.asString());
  SpriteFrameCache* frames = SpriteFrameCache::getInstance();
  int added = 0;
  for (const auto& kv : valueAt(dict, "animations").asValueMap()) {
    const ValueMap& a = kv.second.asValueMap();
    if (a.empty()) continue;
    Animation* anim = Animation::create();
    // The presence of this key picks the layout: with it, frames are dictionaries with their own
    // units and notification; without it, they are plain frame names of one unit each.
    if (a.count("delayPerUnit")) {
      anim->setDelayPerUnit(delayOf(valueAt(a, "delayPerUnit")));
      anim->setLoops(a.count("loops") ? static_cast<unsigned>(std::clamp(valueAt(a, "loops").asInt(), 0, kMaxLoops)) : 1);
      anim->setRestoreOriginalFrame(valueAt(a, "restoreOriginalFrame").asBool());
      for (const Value& fv : valueAt(a, "frames").asValueVector()) {
        const ValueMap& f = fv.asValueMap();
        SpriteFrame* sf = frames->spriteFrameByName(valueAt(f, "spriteframe").asString());
        if (!sf) continue;
        float units = f.count("delayUnits") ? delayOf(valueAt(f, "delayUnits")) : 1.0f;
        anim->addFrame(AnimationFrame::create(sf, units, valueAt(f, "notification").asValueMap()));
      }
    } else {
      anim->setDelayPerUnit(delayOf(valueAt(a, "delay")));
      for (const Value& fv : valueAt(a, "frames").asValueVector()) anim->addSpriteFrame(frames->spriteFrameByName(fv.asString()));
    }
    // Unknown frames were left out above. An animation with none left isn't cached, so it can't
    // replace an earlier one of the same name.
    if (anim->getFrames().empty()) continue;
    addAnimation(anim, kv.first);
    ++added;
  }
  return added;
}

}  // namespace engine
