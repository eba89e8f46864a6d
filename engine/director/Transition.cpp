/*
 * Plays a scene change as a scene of its own, drawing two scenes it holds outside its child list.
 * The base class takes the outgoing scene from the director at init, starts the incoming one in
 * onEnter and settles both in onExit. The fade's overlay runs the action sequence that times it
 * all: visibility and touches swap halfway, finish() comes last. finish() asks the director for
 * the incoming scene, and onExit checks the director to tell arrival from interruption.
 */
#include "engine/director/Transition.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"

#include <vector>

namespace engine {

static constexpr int kOverlayTag = 0x7F7E;

TransitionScene* TransitionScene::create(float d, Scene* scene) { return createAndInit<TransitionScene>(d, scene); }

bool TransitionScene::initWithDuration(float d, Scene* scene) {
  if (!scene || !Scene::init()) return false;
  Scene* out = Director::getInstance()->getRunningScene();
  if (scene == out) return false;
  duration_ = d;
  in_ = scene;
  in_->retain();
  // With nothing running, an empty scene stands in, so later code can use out_ without a null
  // check.
  if (!out) out = Scene::create();
  out_ = out;
  out_->retain();
  return true;
}

TransitionScene::~TransitionScene() {
  // Both pointers are still null when init refused its arguments.
  if (in_) in_->release();
  if (out_) out_->release();
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  Director::getInstance()->getTouchDispatcher()->setDispatchEvents(false);
  out_->onExitTransitionDidStart();
  // The incoming scene is entered here but hears onEnterTransitionDidFinish only in onExit.
  in_->onEnter();
}

void TransitionScene::onExit() {
  Scene::onExit();
  Director* d = Director::getInstance();
  // Done however the transition ends: one cut short before its midpoint would otherwise leave
  // touches off for the next scene.
  d->getTouchDispatcher()->setDispatchEvents(true);
  if (out_->isRunning()) out_->onExit();
  if (d->getNextScene() == in_ || d->getRunningScene() == in_) {
    in_->onEnterTransitionDidFinish();
  } else if (in_->isRunning()) {
    // replaced by some other scene before the fade was over: the incoming one never arrives
    in_->onExitTransitionDidStart();
    in_->onExit();
    in_->cleanup();
  }
}

void TransitionScene::cleanup() {
  Scene::cleanup();
  if (Director::getInstance()->isSendCleanupToScene()) out_->cleanup();
}

void TransitionScene::visit(Renderer* r, const AffineTransform& parentToWorld) {
  if (!visible_) return;
  AffineTransform world = nodeToParentTransform().concat(parentToWorld);
  Scene* first = inOnTop_ ? out_ : in_;
  Scene* second = inOnTop_ ? in_ : out_;
  first->visit(r, world);
  second->visit(r, world);
  // The transition's own children come last, so the fade's overlay covers both scenes.
  Node::visit(r, parentToWorld);
}

void TransitionScene::hideOutShowIn() {
  in_->setVisible(true);
  out_->setVisible(false);
}

void TransitionScene::handTouchesToIncoming() {
  TouchDispatcher* td = Director::getInstance()->getTouchDispatcher();
  // Dispatch is one switch for all listeners, so the outgoing tree is unregistered before it goes
  // back on.
  std::vector<Node*> walk{out_};
  while (!walk.empty()) {
    Node* n = walk.back();
    walk.pop_back();
    if (auto* d = dynamic_cast<TouchDelegate*>(n)) td->removeDelegate(d);
    for (Node* c : n->getChildren()) walk.push_back(c);
  }
  td->setDispatchEvents(true);
}

void TransitionScene::finish() {
  if (finished_) return;
  finished_ = true;
  in_->setVisible(true);
  out_->setVisible(true);  // it may be shown again after a pop
  Director::getInstance()->replaceScene(in_);
}

// --- fade ---

namespace {
TransitionFade::OverlayFactory& overlayFactory() {
  // Built on first use, so a factory can be set even during another source file's static
  // initialisation.
  static TransitionFade::OverlayFactory f;
  return f;
}
}  // namespace

void TransitionFade::setOverlayFactory(OverlayFactory f) { overlayFactory() = std::move(f); }

TransitionFade* TransitionFade::create(float d, Scene* scene, const Color3B& color) {
  return createAndInit<TransitionFade>(d, scene, color);
}

bool TransitionFade::initWithDuration(float d, Scene* scene, const Color3B& color) {
  if (!TransitionScene::initWithDuration(d, scene)) return false;
  color_ = color;
  return true;
}

void TransitionFade::onEnter() {
  TransitionScene::onEnter();
  Size win = Director::getInstance()->getWinSize();
  Color4B c(color_, 0);
  Node* overlay = overlayFactory() ? overlayFactory()(c, win) : nullptr;
  if (!overlay) {
    overlay = Node::create();
    overlay->setContentSize(win);
  }
  overlay->setColor(color_);
  overlay->setOpacity(0);
  overlay_ = overlay;
  addChild(overlay, 2, kOverlayTag);
  in_->setVisible(false);
  // With a duration of 1 second, the overlay is opaque at 0.5 and clear again at 1.0.
  float half = duration_ / 2;
  overlay->runAction(Sequence::create({FadeIn::create(half), CallFunc::create([this] {
                                         hideOutShowIn();
                                         // The player sees the incoming scene from here: a tap
                                         // must work, not wait for the fade to end.
                                         handTouchesToIncoming();
                                       }),
                                       FadeOut::create(half), CallFunc::create([this] { finish(); })}));
}

void TransitionFade::onExit() {
  TransitionScene::onExit();
  if (overlay_) {
    // The overlay's sequence holds a bare this, so it must not outlive the transition.
    removeChild(overlay_, true);
    overlay_ = nullptr;
  }
}

}  // namespace engine
