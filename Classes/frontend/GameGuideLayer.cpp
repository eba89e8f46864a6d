/*
 * Plays the first-login guide over a scene as two timed pages. showGuide0 puts up page one, whose
 * action ends in func_end; that clears it and, after a pause, starts showGuide1, which ends itself
 * through func_end1. The static guideState is shared by all instances and leaves 0 as soon as page
 * one starts. While the per-frame update runs, the layer hides itself whenever a panel is open.
 */
#include "frontend/GameGuideLayer.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/platform/UserDefault.h"
#include "engine/sprite/SpriteFrame.h"
#include "widgets/BaseMenuLayer.h"
#include "widgets/CommonDialog.h"
#include "widgets/NoEnoughNoticeLayer.h"
#include "widgets/PanelArt.h"
#include "shell/Game_Scene.h"

int GameGuideLayer::guideState = 0;

GameGuideLayer* GameGuideLayer::create() { return engine::createAndInit<GameGuideLayer>(); }

bool GameGuideLayer::init() {
  if (!engine::Layer::init()) return false;
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
  return true;
}

bool GameGuideLayer::isDueOnTouch(const GameGuideLayer* sceneGuide) {
  // guideState stops a second start in this process while the stored flag is still true, and the
  // flag stops one in later runs. A missing key counts as a first login.
  return sceneGuide && guideState == 0 &&
         engine::UserDefault::getInstance()->getBoolForKey(Game_Scene::kFirstLoginKey, true);
}

engine::Sprite* GameGuideLayer::place(const char* frameName, float x, float y) {
  engine::Sprite* s = panelPicture(frameName);
  s->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  s->setPosition(x, y);
  addChild(s);
  return s;
}

// Takes the pointer by reference and leaves it null, so dropping the same member twice does
// nothing.
void GameGuideLayer::drop(engine::Sprite*& s) {
  if (s) s->removeFromParentAndCleanup(true);
  s = nullptr;
}

bool GameGuideLayer::isCoveredByPanel() const {
  const engine::Node* scene = getParent();
  if (!scene) return false;
  auto isPanel = [](const engine::Node* n) {
    return dynamic_cast<const BaseMenuLayer*>(n) || dynamic_cast<const NoEnoughNoticeLayer*>(n) ||
           dynamic_cast<const CommonDialog*>(n);
  };
  for (const engine::Node* layer : scene->getChildren()) {
    if (layer == this) continue;
    if (isPanel(layer)) return true;
    // Looks two levels deep, because a panel may be a child of the scene or of one of its layers.
    for (const engine::Node* c : layer->getChildren())
      if (isPanel(c)) return true;
  }
  return false;
}

void GameGuideLayer::update(float) { setVisible(!isCoveredByPanel()); }

void GameGuideLayer::showGuide0() {
  guideState = 1;
  scheduleUpdate();
  guide0 = place("guide_0.png", 624, 120);
  guide0Figure = place("guide_figure.png", 520, 55);
  guide0Figure->setRotation(-90);
  guide0->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kFirstPageSeconds), engine::CallFunc::create([this] { func_end(); })}));
}

void GameGuideLayer::func_end() {
  // Holds the layer until this method returns, as dropping guide0 destroys the action that is
  // still calling it.
  engine::RefPtr<GameGuideLayer> keep(this);
  drop(guide0);  // the action that called us goes with it
  drop(guide0Figure);
  scheduleOnce([this](float) { showGuide1(); }, "showGuide1", kPauseSeconds);
}

void GameGuideLayer::showGuide1() {
  guideState = 2;
  scheduleUpdate();
  frame = place("guide_kuang.png", 533, 437);
  engine::Action* blink = engine::RepeatForever::create(
      engine::Sequence::create({engine::FadeTo::create(0.5f, 100), engine::FadeTo::create(0.5f, 255)}));
  blink->setTag(kBlinkTag);
  frame->runAction(blink);
  figure = place("guide_figure.png", kFigure.x, kFigure.y);
  caption1 = place("guide_1.png", kSkillCaption.x, kSkillCaption.y);
  caption2 = place("guide_2.png", kCannonCaption.x, kCannonCaption.y);
  engine::UserDefault* ud = engine::UserDefault::getInstance();
  // Stored when page two appears, so quitting during page one shows the guide again next time.
  ud->setBoolForKey(Game_Scene::kFirstLoginKey, false);
  ud->flush();
  scheduleOnce([this](float) { func_end1(); }, "func_end1", kSecondPageSeconds);
}

void GameGuideLayer::func_end1() {
  // Stops the update first; otherwise it could hide the layer again after the next line.
  unscheduleUpdate();
  setVisible(true);
  if (frame) frame->stopActionByTag(kBlinkTag);
  drop(frame);
  drop(figure);
  drop(caption1);
  drop(caption2);
}
