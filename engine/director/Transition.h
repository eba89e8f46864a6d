// Transition scenes: they hold the outgoing and the incoming scene, run both while they play
// and then hand over to the incoming one. Touches are off while a transition plays, until the
// incoming scene shows (a fade's second half): from then on it hears them.
#pragma once
#include <functional>

#include "engine/node/Scene.h"

namespace engine {

class TransitionScene : public Scene {
 public:
  static TransitionScene* create(float duration, Scene* scene);
  virtual bool initWithDuration(float duration, Scene* scene);
  bool init(float duration, Scene* scene) { return initWithDuration(duration, scene); }
  ~TransitionScene() override;

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void visit(Renderer* r, const AffineTransform& parentToWorld) override;

  void finish();          // the incoming scene takes over on this frame
  void hideOutShowIn();
  // Touches on again, for the incoming scene only: the outgoing one is hidden for good.
  void handTouchesToIncoming();
  Scene* getInScene() const { return in_; }
  Scene* getOutScene() const { return out_; }
  float getDuration() const { return duration_; }

 protected:
  Scene* in_ = nullptr;   // retained
  Scene* out_ = nullptr;  // retained
  float duration_ = 0;
  bool inOnTop_ = true;
  bool finished_ = false;
};

// The outgoing scene fades to a colour over the first half, the incoming fades in from it
// over the second half. The colour is drawn by an overlay node, which the drawing side can
// supply through setOverlayFactory (by default a plain node that only carries colour and
// opacity).
class TransitionFade : public TransitionScene {
 public:
  static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::black());
  using TransitionScene::initWithDuration;
  bool initWithDuration(float duration, Scene* scene, const Color3B& color);
  bool init(float duration, Scene* scene, const Color3B& color) { return initWithDuration(duration, scene, color); }
  void onEnter() override;
  void onExit() override;
  Node* getOverlay() const { return overlay_; }

  using OverlayFactory = std::function<Node*(const Color4B& color, const Size& size)>;
  static void setOverlayFactory(OverlayFactory f);

 private:
  Color3B color_;
  Node* overlay_ = nullptr;  // a child while the fade runs
};

}  // namespace engine
