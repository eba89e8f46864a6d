// The director owns the frame loop: the running scene and the scene stack, the scheduler,
// the action manager, the touch and key dispatchers and the queue of work posted from other
// threads. One mainLoop() is one frame, always in this order: posted work, scheduler (whose
// last client is the action manager), a pending scene change, visit (drawing when there is a
// renderer), autorelease pool drain.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class Clock;
class ManualClock;
class KeypadDispatcher;
class Node;
class Renderer;
class Scene;
class TouchDispatcher;

class Director {
 public:
  // Read inline: nodes ask for the director's scheduler and action manager by the thousand a frame.
  static Director* getInstance() { return instance_ ? instance_ : create(); }
  static Director* peekInstance() { return instance_; }  // null before the first getInstance

  // --- scenes ---
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  void pushScene(Scene* scene);
  void popScene();
  void popToRootScene();
  Scene* getRunningScene() const;
  Scene* getNextScene() const { return next_.get(); }  // set until the change happens
  size_t getSceneStackSize() const { return stack_.size(); }
  bool isSendCleanupToScene() const { return sendCleanup_; }

  // --- frame loop ---
  void mainLoop();
  void setAnimationInterval(double seconds) { interval_ = seconds; }
  double getAnimationInterval() const { return interval_; }
  void startAnimation();
  void stopAnimation();
  bool isAnimationRunning() const { return animating_; }
  void pause();  // keeps drawing, stops time
  void resume();
  bool isPaused() const { return paused_; }
  void end() { ending_ = true; }
  bool isEnding() const { return ending_; }
  uint64_t getTotalFrames() const { return frames_; }
  float getDeltaTime() const { return dt_; }
  // Headless helper: steps the manual clock by the frame interval before each frame.
  void runFrames(ManualClock& clock, int frames);

  // Where the last frame spent its time, on the steady wall clock: logic is posted work, the
  // scheduler and a scene change; drawing is the visit and the present. Zero while off.
  struct FrameTiming {
    double logicSeconds = 0;
    double drawSeconds = 0;
  };
  void setFrameTiming(bool on) { timeFrames_ = on; }
  const FrameTiming& getLastFrameTiming() const { return lastTiming_; }

  void setClock(Clock* clock);  // not owned; null means the system clock
  Clock& getClock() const;

  // --- sizes ---
  void setDesignResolutionSize(float w, float h);
  Size getWinSize() const { return design_; }
  Size getVisibleSize() const { return design_; }
  Vec2 getVisibleOrigin() const { return Vec2(); }
  void setFrameSize(const Size& s) { frame_ = s; }
  Size getFrameSize() const { return frame_; }
  // Window pixels (origin top left) to design points (origin bottom left), stretched.
  Vec2 convertToGL(const Vec2& windowPoint) const;

  void setRenderer(Renderer* r) { renderer_ = r; }  // not owned
  Renderer* getRenderer() const { return renderer_; }
  void setClearColor(const Color4B& c) { clear_ = c; }
  // A node the host draws over the running scene every frame, whatever the scene (the desktop's
  // aim marker); it belongs to no scene and the scheduler does not run it. Retained; null
  // removes it.
  void setOverlay(Node* node);
  Node* getOverlay() const { return overlay_.get(); }
  void setDisplayStats(bool on) { displayStats_ = on; }
  bool isDisplayStats() const { return displayStats_; }

  Scheduler* getScheduler() const { return scheduler_.get(); }
  ActionManager* getActionManager() const { return actionManager_.get(); }
  TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_.get(); }
  KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_.get(); }

  // Thread-safe: runs fn on the frame thread at the start of the next frame.
  void postToMainThread(std::function<void()> fn);

  // Drops every scene, schedule, action, handler and posted task and restores the defaults:
  // a fresh engine for the next test.
  void reset();

 private:
  static Director* create();
  static Director* instance_;
  Director();
  void setNextScene();
  void purge();
  void drainPosted();

  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  std::unique_ptr<TouchDispatcher> touchDispatcher_;
  std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
  RefPtr<Scene> running_;
  RefPtr<Scene> next_;
  RefPtr<Node> overlay_;
  std::vector<RefPtr<Scene>> stack_;
  bool sendCleanup_ = false;
  double interval_ = 1.0 / 60;
  bool animating_ = false;
  bool paused_ = false;
  bool ending_ = false;
  bool nextDtZero_ = true;
  uint64_t lastMicros_ = 0;
  uint64_t frames_ = 0;
  float dt_ = 0;
  Clock* clock_ = nullptr;
  Size design_{800, 480};
  Size frame_{800, 480};
  Renderer* renderer_ = nullptr;
  Color4B clear_{0, 0, 0, 255};
  bool displayStats_ = false;
  bool timeFrames_ = false;
  FrameTiming lastTiming_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
};

}  // namespace engine
