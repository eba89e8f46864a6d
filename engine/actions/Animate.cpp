/*
 * Plays an Animation on a node by turning overall progress into a loop number and a position
 * within that loop. Starting resets the frame cursor and fixes the per-run values; each update
 * then shows the frames whose split has been reached.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/node/Node.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* a) { return createAndInit<Animate>(a); }

bool Animate::init(Animation* a) {
  if (!a) return false;
  initWithDuration(a->getDuration() * static_cast<float>(a->getLoops()));
  a->retain();
  animation_ = a;
  return true;
}

Animate::~Animate() {
  if (original_) original_->release();
  if (animation_) animation_->release();
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // A restarted action still holds the frame saved by its previous run.
  if (original_) original_->release();
  original_ = nullptr;
  if (animation_->getRestoreOriginalFrame()) {
    original_ = target->displayFrame();
    if (original_) original_->retain();
  }
  nextFrame_ = 0;
  executedLoops_ = 0;
  // Fixed for the run; every frame of every swimming fish needs them.
  loops_ = animation_->getLoops();
  const double loopTime = duration_ > 0 && loops_ > 0 ? duration_ / loops_ : 0;
  // The time tolerance as a share of one loop: 2 s over 4 loops gives 0.5 s loops, so twice the
  // epsilon.
  slack_ = loopTime > 0 ? static_cast<float>(kActionTimeEpsilon / loopTime) : 0.0f;
}

void Animate::stop() {
  if (animation_->getRestoreOriginalFrame() && target_ && original_) target_->setDisplayFrame(original_);
  ActionInterval::stop();
}

void Animate::update(float t) {
  if (!target_) return;
  const unsigned loops = loops_;
  float local = t;
  if (t < 1.0f) {
    // frame boundaries are reached within the action time tolerance, like the action's end
    float scaled = t * static_cast<float>(loops) + slack_;
    // With 3 loops, t = 0.5 scales to 1.5: loop 1, halfway through. The clamp matters just below t
    // = 1, where slack can round up to a loop past the last.
    unsigned loop = std::min(loops - 1, static_cast<unsigned>(scaled));
    if (loop > executedLoops_) {
      nextFrame_ = 0;
      executedLoops_ = loop;
    }
    local = scaled - static_cast<float>(loop);
  } else if (executedLoops_ + 1 < loops) {
    // jumped straight to the end: show the last loop's frames
    executedLoops_ = loops - 1;
    nextFrame_ = 0;
  }
  const auto& frames = animation_->getFrames();
  const auto& splits = animation_->getSplits();
  // Resumes at the first frame not yet shown; a long step sets several in turn and the last one
  // stays.
  for (size_t i = nextFrame_; i < frames.size(); ++i) {
    if (splits[i] > local) break;
    target_->setDisplayFrame(frames[i]->getSpriteFrame());
    nextFrame_ = i + 1;
  }
}

}  // namespace engine

namespace engine {
// Shares the Animation, which init() retains again, but none of the run state.
Animate* Animate::clone() const { return Animate::create(animation_); }
}  // namespace engine
