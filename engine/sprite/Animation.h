// Frame animations as data: frames with a length in delay units, the length of one unit,
// the number of loops and whether the sprite gets its original frame back at the end.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

class SpriteFrame;

class AnimationFrame : public Ref {
 public:
  static AnimationFrame* create(SpriteFrame* frame, float delayUnits, const ValueMap& userInfo = {});
  bool init(SpriteFrame* frame, float delayUnits, const ValueMap& userInfo);
  ~AnimationFrame() override;
  SpriteFrame* getSpriteFrame() const { return frame_; }
  float getDelayUnits() const { return delayUnits_; }
  const ValueMap& getUserInfo() const { return userInfo_; }

 private:
  SpriteFrame* frame_ = nullptr;  // retained
  float delayUnits_ = 1;
  ValueMap userInfo_;
};

class Animation : public Ref {
 public:
  static Animation* create();
  // Each frame lasts one unit of `delay` seconds.
  static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay = 0,
                                           unsigned loops = 1);
  static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops = 1);
  bool init() { return true; }
  bool init(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops);
  ~Animation() override;

  void addSpriteFrame(SpriteFrame* frame);  // one unit long
  void addFrame(AnimationFrame* frame);
  const std::vector<AnimationFrame*>& getFrames() const { return frames_; }
  float getDelayPerUnit() const { return delayPerUnit_; }
  void setDelayPerUnit(float d) { delayPerUnit_ = d; }
  float getTotalDelayUnits() const { return totalUnits_; }
  float getDuration() const { return totalUnits_ * delayPerUnit_; }  // of one loop
  unsigned getLoops() const { return loops_; }
  void setLoops(unsigned n) { loops_ = n; }
  bool getRestoreOriginalFrame() const { return restore_; }
  void setRestoreOriginalFrame(bool r) { restore_ = r; }
  // Where each frame starts, 0..1 within one loop; kept here so the many Animates of one
  // animation share them.
  const std::vector<float>& getSplits() const {
    if (splitsDirty_) computeSplits();
    return splits_;
  }

 private:
  void computeSplits() const;
  std::vector<AnimationFrame*> frames_;  // each retained
  mutable std::vector<float> splits_;
  mutable bool splitsDirty_ = true;
  float delayPerUnit_ = 0;
  float totalUnits_ = 0;
  unsigned loops_ = 1;
  bool restore_ = false;
};

class AnimationCache {
 public:
  static AnimationCache* getInstance();
  void addAnimation(Animation* animation, const std::string& name);
  Animation* animationByName(const std::string& name) const;
  Animation* getAnimation(const std::string& name) const { return animationByName(name); }
  void removeAnimationByName(const std::string& name);
  void removeAll();
  // An animations plist: "animations" (name -> {frames: [frame names], delay} or, in the
  // newer layout, {frames: [{spriteframe, delayUnits}], delayPerUnit, loops,
  // restoreOriginalFrame}) and "properties" {spritesheets: [plists to load first]}.
  // Frames missing from the frame cache are skipped. Returns the number of animations added.
  int addAnimationsWithFile(const std::string& plist);
  int addAnimationsWithDictionary(const ValueMap& dict);
  size_t count() const { return animations_.size(); }

 private:
  std::unordered_map<std::string, Animation*> animations_;  // each retained
};

}  // namespace engine
