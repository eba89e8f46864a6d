/*
 * Puts one reusable layer on top of the running scene and takes it off again. The first showHud
 * builds the touch blocker, veil and wheel; later shows move the same layer to whichever scene is
 * running. onEnter and onExit set showing_, not the show and hide calls, so the flag follows the
 * stage.
 */
#include "widgets/ActivityIndicator.h"

#include "bridge/HostCallbacks.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionInterval.h"
#include "engine/director/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "widgets/TouchLadder.h"

namespace {
constexpr int kSpinActionTag = 0x5A1;

engine::Sprite* frameOrFile(const char* name) {
  if (engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name)) return s;
  if (engine::Sprite* s = engine::Sprite::create(name)) return s;
  return engine::Sprite::create();  // a missing picture must not stop the blocker
}
}  // namespace

bool ActivityIndicator::initHud() {
  if (!Layer::init()) return false;
  engine::Size win = engine::Director::getInstance()->getWinSize();
  engine::Vec2 centre(win.width / 2, win.height / 2);

  // A full-window item in its own menu takes every touch under the indicator.
  engine::MenuItem* catcher = engine::MenuItem::create([](engine::Ref*) {});
  catcher->setContentSize(win);
  blocker_ = engine::Menu::create({catcher});
  blocker_->setTouchPriority(touch_ladder::kActivityIndicator);
  addChild(blocker_);

  addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 80)), 0);
  engine::Sprite* frame = frameOrFile("loadingKuang.png");
  frame->setPosition(centre);
  addChild(frame, 1);
  spinner_ = frameOrFile("loadingActi.png");
  spinner_->setPosition(centre);
  addChild(spinner_, 2);
  initialized_ = true;
  return true;
}

void ActivityIndicator::installHostHandler() {
  HostCallbacks::setHudHandler([](bool show) {
    ActivityIndicator* hud = Singleton<ActivityIndicator>::instance();
    if (show) hud->showHud();
    else hud->hiddenHud();
  });
}

void ActivityIndicator::showHud() {
  // A scene torn down without leaving the stage (an engine reset) must not leave us "showing".
  if (showing_ && isRunning() && getParent()) return;
  auto* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  if (!scene) return;
  if (!initialized_ && !initHud()) return;
  // Needs initHud first, as spinner_ is null until then. A spin left running would add its turn to
  // the new one.
  spinner_->stopActionByTag(kSpinActionTag);
  if (getParent()) removeFromParentAndCleanup(false);
  scene->addChild(this, 9999);
  spinner_->setRotation(0);
  engine::Action* spin = engine::RepeatForever::create(engine::RotateBy::create(1.6f, 360));
  spin->setTag(kSpinActionTag);
  spinner_->runAction(spin);
  // Counted last, since leaving an old parent can run onExit, which zeroes the count. A show made
  // while the indicator is up returns earlier, so one hiddenHud ends them all.
  ++showCount_;
}

void ActivityIndicator::hiddenHud() {
  if (showCount_ > 0) --showCount_;
  // initialized_ covers a hide that comes before the first show, when there is no spinner yet.
  if (showCount_ < 1 && initialized_) {
    spinner_->stopActionByTag(kSpinActionTag);
    if (getParent()) removeFromParentAndCleanup(false);
  }
}

void ActivityIndicator::onEnter() {
  Layer::onEnter();
  showing_ = true;
}

void ActivityIndicator::onExit() {
  showing_ = false;
  // A scene change can end the show without hiddenHud, so the count must not carry over to the
  // next scene.
  showCount_ = 0;
  Layer::onExit();
}
