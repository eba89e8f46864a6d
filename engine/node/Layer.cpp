/*
 * Sizes scenes and layers to the window and keeps a layer's dispatcher registrations in step with
 * its flags. The setters act at once while the layer is running; off stage they only store the
 * value, and onEnter registers from what was stored. onExit removes the registrations but keeps
 * the flags, so the layer registers again the next time it enters.
 */
#include "engine/node/Layer.h"

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/node/Scene.h"

namespace engine {

Scene* Scene::create() { return createAndInit<Scene>(); }

bool Scene::init() {
  // Position now refers to the lower left corner, while scale and rotation still pivot on the
  // centre.
  ignoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

Layer* Layer::create() { return createAndInit<Layer>(); }

bool Layer::init() {
  ignoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

void Layer::registerWithTouchDispatcher() {
  Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_, swallows_);
}

void Layer::reregisterTouches() {
  if (!running_ || !touchEnabled_) return;
  auto* td = Director::getInstance()->getTouchDispatcher();
  // Priority and swallowing are passed along at registration, so a change to either needs a remove
  // and a fresh add.
  td->removeDelegate(this);
  registerWithTouchDispatcher();
  touchRegistered_ = true;
}

void Layer::setTouchEnabled(bool on) {
  if (touchEnabled_ == on) return;
  touchEnabled_ = on;
  if (!running_) return;
  if (on) {
    registerWithTouchDispatcher();
    touchRegistered_ = true;
  } else {
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    touchRegistered_ = false;
  }
}

void Layer::setTouchPriority(int priority) {
  if (touchPriority_ == priority) return;
  touchPriority_ = priority;
  reregisterTouches();
}

void Layer::setSwallowsTouches(bool on) {
  if (swallows_ == on) return;
  swallows_ = on;
  reregisterTouches();
}

void Layer::setKeypadEnabled(bool on) {
  if (keypadEnabled_ == on) return;
  keypadEnabled_ = on;
  if (!running_) return;
  auto* kd = Director::getInstance()->getKeypadDispatcher();
  if (on)
    kd->addDelegate(this);
  else
    kd->removeDelegate(this);
}

void Layer::onEnter() {
  if (touchEnabled_) {
    // Runs before Node::onEnter walks the children, so this layer is registered ahead of layers
    // below it in the tree.
    registerWithTouchDispatcher();
    touchRegistered_ = true;
  }
  if (keypadEnabled_) Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
  Node::onEnter();
}

void Layer::onExit() {
  if (touchRegistered_ || touchEnabled_) {
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    touchRegistered_ = false;
  }
  if (keypadEnabled_) Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
  Node::onExit();
}

}  // namespace engine
