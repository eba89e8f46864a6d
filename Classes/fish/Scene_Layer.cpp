/*
 * Shows one still background at creation, then on every tide notification slides the next of three
 * in from the right along with a wave. changeBackground picks the picture by backgroundStep and
 * starts both movements; their closing callbacks, func_change_end and func_ware_end, take away the
 * old pictures and the wave. The slots and waveSprite are plain pointers to child nodes, so code
 * that removes such a child must null its pointer too.
 */
#include "fish/Scene_Layer.h"

#include <cstdio>
#include <vector>

#include "data/Scene_Reader.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "fish/Bird_Factory.h"
#include "core/Game_Config.h"

Scene_Layer* Scene_Layer::create() { return engine::createAndInit<Scene_Layer>(); }

bool Scene_Layer::init() {
  if (!engine::Layer::init()) return false;
  backgroundSlots[0] = backgroundSlots[1] = backgroundSlots[2] = nullptr;
  waveSprite = nullptr;
  // Step 0 makes the call below place the first picture at rest, without slide or wave.
  backgroundStep = 0;
  changeBackground();
  engine::NotificationCenter::getInstance()->addObserver(
      this, [this](engine::Ref*) { changeBackground(); }, NOTIFICATION_FISH_COMMING);
  return true;
}

// The observer captured a raw this, so it must not outlive the layer.
Scene_Layer::~Scene_Layer() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

std::string Scene_Layer::getFrameBG(int k) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "bg_%d_frame.jpg", k);
  return buf;
}

void Scene_Layer::changeBackground() {
  // Stored numbers count from 0 and file names from 1: a stored 4 loads bg_5_frame.jpg. Entries
  // the scene does not supply stay 0 and ask for bg_0_frame.jpg.
  int b[3] = {0, 0, 0};
  if (const SceneInfo* info = Scene_Reader::getInstance()->getSceneInfo(Game_Config::getGameConfig()->sceneId - 1))
    for (size_t i = 0; i < 3 && i < info->backgrounds.size(); ++i) b[i] = info->backgrounds[i] + 1;

  engine::Size win = engine::Director::getInstance()->getWinSize();
  if (backgroundStep == 0) {
    if (engine::Sprite* bg = engine::Sprite::create(getFrameBG(b[0]))) {
      bg->setRotation(-90);
      bg->setPosition(win.width / 2, win.height / 2);
      addChild(bg, 0, kTagBackground);
      backgroundSlots[0] = bg;
    }
    // Picture 1 is already up, so the tides show 2, 3, 1, 2 and so on, a step of 4 wrapping to 1.
    backgroundStep = 2;
    return;
  }

  if (backgroundStep > 3) backgroundStep = 1;
  const int step = backgroundStep;

  engine::Sprite* wave = engine::Sprite::createWithSpriteFrameName("wave1.png");
  if (wave) {
    wave->setAnchorPoint(engine::Vec2(0, 0));
    wave->setPosition(win.width - 30, 0);
  }

  if (engine::Sprite* bg = engine::Sprite::create(getFrameBG(b[step - 1]))) {
    bg->setRotation(-90);
    bg->setPosition(win.width * 1.5f, win.height / 2);
    addChild(bg, 0, kTagBackground);
    backgroundSlots[step - 1] = bg;
    const int previous = step == 1 ? 3 : step - 1;
    bg->runAction(engine::Sequence::create(
        {engine::MoveTo::create(kSlideSeconds, engine::Vec2(win.width / 2, win.height / 2)),
         engine::CallFuncN::create([this, previous](engine::Node* n) { func_change_end(n, previous); })}));
  }

  if (wave) {
    // waveSprite can track only one wave, so one still running from the last tide goes first.
    if (waveSprite) func_ware_end();
    addChild(wave, 1);
    waveSprite = wave;
    auto* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    for (const char* name : {"wave1.png", "wave2.png"})
      if (engine::SpriteFrame* f = cache->spriteFrameByName(name)) frames.push_back(f);
    engine::Animation* anim = engine::Animation::createWithSpriteFrames(frames, kWaveFrameSeconds);
    // With both frames found, 13 loops of 2 x 0.2 s take 5.2 s against 5 s of movement, and the
    // wave is removed after the longer of the two.
    wave->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::Repeat::create(engine::Animate::create(anim), kWaveLoops),
                                engine::MoveTo::create(kWaveMoveSeconds, engine::Vec2(-330, 0))}),
         engine::CallFunc::create([this] { func_ware_end(); })}));
  }

  ++backgroundStep;
}

void Scene_Layer::func_change_end(engine::Node* node, int slot) {
  if (slot < 1 || slot > 3) return;
  // Normally only the named slot holds the picture shown before; after a missing picture an
  // older one may still lie under the new one, and it goes as well.
  std::vector<engine::Node*> old;
  // Gathered first, because removing a child changes the list being walked.
  for (engine::Node* c : getChildren())
    if (c->getTag() == kTagBackground && c != node) old.push_back(c);
  for (engine::Node* c : old) {
    for (engine::Sprite*& s : backgroundSlots)
      if (s == c) s = nullptr;
    c->removeFromParent();
  }
}

void Scene_Layer::func_ware_end() {
  if (!waveSprite) return;
  // Keeps the sprite alive until the end of this function, which may be running from the wave's
  // own action.
  engine::RefPtr<engine::Sprite> keep(waveSprite);
  waveSprite->stopAllActions();
  waveSprite->removeFromParent();
  waveSprite = nullptr;
}
