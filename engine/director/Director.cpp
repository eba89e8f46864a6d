/*
 * Drives the game frame by frame and keeps the stack of scenes. Replacing, pushing or popping a
 * scene edits the stack and notes the successor in next_; mainLoop makes the switch after the
 * scheduler tick and before drawing, so the running scene keeps running until then. Each animated
 * frame goes through posted functions, scheduler, scene switch, drawing and the autorelease pool,
 * in that order. purge tears the scenes down, and reset also restores the default settings.
 */
#include "engine/director/Director.h"

#include <chrono>

#include "engine/actions/ActionManager.h"
#include "engine/base/Clock.h"
#include "engine/director/Transition.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/node/Scene.h"
#include "engine/render/Renderer.h"

namespace engine {

Director* Director::instance_ = nullptr;

Director* Director::create() {
  if (!instance_) instance_ = new Director();  // lives to the end of the process
  return instance_;
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      touchDispatcher_(new TouchDispatcher()),
      keypadDispatcher_(new KeypadDispatcher()) {
  actionManager_->attach(scheduler_.get());
}

// --- scenes ---

Scene* Director::getRunningScene() const { return running_.get(); }

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (running_ || !stack_.empty()) {
    replaceScene(scene);
    return;
  }
  stack_.emplace_back(scene);
  next_ = scene;
  sendCleanup_ = false;
  startAnimation();
}

void Director::replaceScene(Scene* scene) {
  if (!scene) return;
  if (stack_.empty()) {
    runWithScene(scene);
    return;
  }
  sendCleanup_ = true;
  // The stack lets go of the old scene here, but running_ still holds it until setNextScene has
  // sent its exit calls.
  stack_.back() = scene;
  next_ = scene;
}

void Director::pushScene(Scene* scene) {
  if (!scene) return;
  // The covered scene stays on the stack, so it exits without cleanup and can be entered again by
  // popScene.
  sendCleanup_ = false;
  stack_.emplace_back(scene);
  next_ = scene;
}

void Director::popScene() {
  if (stack_.empty()) return;
  stack_.pop_back();
  if (stack_.empty()) {
    end();
    return;
  }
  sendCleanup_ = true;
  next_ = stack_.back();
}

void Director::popToRootScene() {
  if (stack_.size() <= 1) return;
  while (stack_.size() > 1) {
    // Holds the scene through the calls below, since the stack may have had the last reference.
    RefPtr<Scene> top = stack_.back();
    stack_.pop_back();
    if (top->isRunning()) {
      top->onExitTransitionDidStart();
      top->onExit();
    }
    top->cleanup();
  }
  next_ = stack_.back();
  // The dropped scenes were cleaned up above; true here would make setNextScene clean up the
  // running one a second time.
  sendCleanup_ = false;
}

void Director::setNextScene() {
  RefPtr<Scene> old = running_;
  bool newIsTransition = dynamic_cast<TransitionScene*>(next_.get()) != nullptr;
  // a transition keeps the outgoing scene running until it finishes
  if (!newIsTransition && old) {
    if (old->isRunning()) {
      old->onExitTransitionDidStart();
      old->onExit();
    }
    if (sendCleanup_) old->cleanup();
  }
  running_ = next_;
  // Cleared before onEnter, so a scene that asks for another one while entering has its request
  // kept for the next frame.
  next_ = nullptr;
  // a transition has already entered its incoming scene
  if (running_ && !running_->isRunning()) {
    running_->onEnter();
    running_->onEnterTransitionDidFinish();
  }
}

// --- frame loop ---

void Director::startAnimation() {
  animating_ = true;
  nextDtZero_ = true;  // no jump over the time spent stopped
}

void Director::stopAnimation() { animating_ = false; }

// Only the scheduler stops: posted functions, scene switches and drawing go on.
void Director::pause() { paused_ = true; }

void Director::resume() {
  paused_ = false;
  nextDtZero_ = true;
}

void Director::setClock(Clock* clock) { Clock::setCurrent(clock); }
Clock& Director::getClock() const { return Clock::current(); }

void Director::postToMainThread(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

void Director::drainPosted() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    // The functions run outside the lock, so one may post another without deadlock; that one waits
    // for the next frame.
    batch.swap(posted_);
  }
  for (auto& fn : batch) fn();
}

void Director::mainLoop() {
  if (ending_) {
    purge();
    return;
  }
  if (!animating_) return;
  uint64_t now = getClock().microseconds();
  // A clock that went back would wrap the unsigned difference to a huge step, so that frame gets
  // 0.
  if (nextDtZero_ || now < lastMicros_) {
    dt_ = 0;
    nextDtZero_ = false;
  } else {
    dt_ = static_cast<float>(static_cast<double>(now - lastMicros_) / 1e6);
  }
  lastMicros_ = now;
  ++frames_;

  using Steady = std::chrono::steady_clock;
  Steady::time_point t0, t1;
  if (timeFrames_) t0 = Steady::now();
  // Before the tick, so what a posted function schedules can already run in this frame.
  drainPosted();
  if (!paused_) scheduler_->update(dt_);
  if (next_) setNextScene();
  if (timeFrames_) t1 = Steady::now();
  if (running_) {
    if (renderer_) {
      renderer_->resetStats();
      renderer_->beginFrame(clear_);
      running_->visit(renderer_, AffineTransform::identity());
      if (overlay_) overlay_->visit(renderer_, AffineTransform::identity());
      renderer_->endFrame();
    } else {
      running_->visit(nullptr, AffineTransform::identity());
    }
  }
  Steady::time_point t2;
  if (timeFrames_) t2 = Steady::now();
  // Comes after drawing, so objects autoreleased during the frame last until it has been drawn.
  AutoreleasePool::current().drain();  // the frame's own garbage: counted as logic
  if (timeFrames_) {
    Steady::time_point t3 = Steady::now();
    // With t0 to t3 at 0, 4, 10 and 11 ms, logic is 4 + 1 = 5 ms and drawing 6 ms.
    lastTiming_.logicSeconds = std::chrono::duration<double>((t1 - t0) + (t3 - t2)).count();
    lastTiming_.drawSeconds = std::chrono::duration<double>(t2 - t1).count();
  }
}

void Director::runFrames(ManualClock& clock, int frames) {
  for (int i = 0; i < frames && !ending_; ++i) {
    // The clock must be the current one, as mainLoop reads its time from getClock().
    clock.advance(interval_);
    mainLoop();
  }
}

void Director::purge() {
  if (running_) {
    RefPtr<Scene> s = running_;
    if (s->isRunning()) {
      s->onExitTransitionDidStart();
      s->onExit();
    }
    s->cleanup();
  }
  running_ = nullptr;
  next_ = nullptr;
  stack_.clear();
  scheduler_->unscheduleAll();
  actionManager_->removeAllActions();
  touchDispatcher_->cancelAllTouches();
  touchDispatcher_->removeAllDelegates();
  keypadDispatcher_->removeAll();
  animating_ = false;
  AutoreleasePool::current().drain();
}

void Director::setOverlay(Node* node) { overlay_ = node; }

void Director::reset() {
  purge();
  overlay_ = nullptr;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.clear();
  }
  // Dropping the overlay and the posted functions may have autoreleased more objects since purge
  // drained the pool.
  AutoreleasePool::current().drain();
  ending_ = false;
  paused_ = false;
  frames_ = 0;
  dt_ = 0;
  nextDtZero_ = true;
  interval_ = 1.0 / 60;
  design_ = Size(800, 480);
  frame_ = Size(800, 480);
  renderer_ = nullptr;
  displayStats_ = false;
  timeFrames_ = false;
  lastTiming_ = FrameTiming();
  sendCleanup_ = false;
  touchDispatcher_->setDispatchEvents(true);
  scheduler_->setTimeScale(1);
  setClock(nullptr);
}

// --- sizes ---

void Director::setDesignResolutionSize(float w, float h) {
  if (w > 0 && h > 0) design_ = Size(w, h);
}

Vec2 Director::convertToGL(const Vec2& p) const {
  if (frame_.width <= 0 || frame_.height <= 0) return p;
  // Scales to design units and turns y upwards: with a 1600x960 frame and an 800x480 design, (400,
  // 240) becomes (200, 360).
  return Vec2(p.x * design_.width / frame_.width, (frame_.height - p.y) * design_.height / frame_.height);
}

}  // namespace engine
