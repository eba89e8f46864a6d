/*
 * Shows one picture and moves on to the first loading when the timer started in onEnter runs out;
 * a picture that cannot be made is left out and the timer still runs.
 */
#include "screens/VeyraLogo.h"

#include "engine/render/Sprite.h"
#include "core/Navigator.h"

VeyraLogo* VeyraLogo::create() { return engine::createAndInit<VeyraLogo>(); }

bool VeyraLogo::init() {
  if (!engine::Layer::init()) return false;
  if (auto* logo = engine::Sprite::create("VeyraLogo.png")) {
    logo->setAnchorPoint(engine::Vec2(0, 0));
    logo->setPosition(engine::Vec2(0, 0));
    addChild(logo);
  }
  return true;
}

void VeyraLogo::onEnter() {
  engine::Layer::onEnter();
  scheduleOnce([this](float) { timeUp(); }, kTimerKey, kShowSeconds);
}

void VeyraLogo::timeUp() {
  unscheduleAllSelectors();
  Navigator::go(kFirstLoadingFade);
}
