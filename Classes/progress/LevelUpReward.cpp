/*
 * Shows a short level-up celebration that removes itself. The layout binds the burst sprite and
 * the number panel, setValues hangs the two amounts on the panel while still transparent, and
 * entering the scene starts the burst. When the burst ends, the panel pops up, the amounts fade
 * in, and the layer goes away about 1.3 seconds later.
 */
#include "progress/LevelUpReward.h"

#include <cstdio>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/director/Director.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/ParticleSystem.h"

using namespace engine;

LevelUpReward* LevelUpReward::create() { return createAndInit<LevelUpReward>(); }

LevelUpReward* LevelUpReward::createFromLayout() {
  auto* library = NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
  library->registerNodeLoader("LevelUpReward", LevelUpRewardLoader::loader());
  auto* reader = LayoutReader::create(library);
  return dynamic_cast<LevelUpReward*>(reader->readNodeGraphFromFile("LevelUpReward.ccbi"));
}

bool LevelUpReward::onAssignLayoutMember(Ref*, const std::string& name, Node* node) {
  // A node of another type leaves the member null and reports the name as not bound; the later
  // steps test for null.
  if (name == "levelup") return (levelup = dynamic_cast<Sprite*>(node)) != nullptr;
  if (name == "levelkuang") return (levelkuang = dynamic_cast<Sprite*>(node)) != nullptr;
  return false;
}

MenuCallback LevelUpReward::onResolveLayoutSelector(Ref*, const std::string&) { return nullptr; }

void LevelUpReward::onNodeLoaded(Node*, NodeLoader*) {
  setTouchEnabled(true);
  if (levelkuang) reorderChild(levelkuang, 3);
  if (levelup) reorderChild(levelup, 2);
}

// Needs the layout loaded, since the labels are children of levelkuang; without the panel nothing
// is made. Call it before the burst ends: the labels start at opacity 0 and burstEnded is what
// fades them in.
void LevelUpReward::setValues(long long gold, long long pearls) {
  if (!levelkuang) return;
  const Size& panel = levelkuang->getContentSize();
  char text[32];
  auto make = [&](long long v, float y) {
    std::snprintf(text, sizeof text, "%lld", v);
    LabelAtlas* n = LabelAtlas::create(text, "levelup_num.png", 18, 22, '0');
    if (!n) return n;
    n->setAnchorPoint(Vec2(0, 0.5f));
    n->setOpacity(0);
    n->setPosition(panel.width - 125, y);
    levelkuang->addChild(n, 2);
    return n;
  };
  goldNum = make(gold, panel.height - 30);
  pearlNum = make(pearls, panel.height - 55);
}

void LevelUpReward::onEnter() {
  Layer::onEnter();
  Size win = Director::getInstance()->getWinSize();
  if (levelup) {
    std::vector<SpriteFrame*> frames;
    char name[32];
    for (int i = 1; i <= 10; ++i) {
      std::snprintf(name, sizeof name, "levelup_%d.png", i);
      if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) frames.push_back(f);
    }
    // Ten frames at 0.1 seconds make a burst of one second; frames not found shorten it.
    Animation* anim = Animation::createWithSpriteFrames(frames, 0.1f);
    levelup->runAction(Sequence::create({Animate::create(anim), CallFunc::create([this] { burstEnded(); })}));
  } else {
    // Without the burst sprite its end step would never come, and the layer would stay, so it is
    // run directly.
    burstEnded();
  }
  if (ParticleSystem* gold = ParticleSystem::create("goldfly.plist")) {
    gold->setAnchorPoint(Vec2(0.5f, 0.5f));
    gold->setPosition(win.width / 2, win.height / 2);
    gold->setAutoRemoveOnFinish(true);
    addChild(gold, 1);
  }
}

void LevelUpReward::burstEnded() {
  if (!levelkuang) {
    // 1.3 seconds equals the panel's own sequence below: 0.1 + 0.1 + 0.1 + 1.0.
    runAction(Sequence::create({DelayTime::create(1.3f), RemoveSelf::create()}));
    return;
  }
  levelkuang->setScale(0.5f);
  levelkuang->runAction(Sequence::create(
      {Spawn::create({FadeTo::create(0.1f, 255), ScaleTo::create(0.1f, 1.0f)}), ScaleTo::create(0.1f, 1.25f),
       ScaleTo::create(0.1f, 1.0f), DelayTime::create(1.0f), CallFunc::create([this] { removeFromParent(); })}));
  // The amounts run their own fade, as long as the panel's. Either may be null when setValues was
  // not called or its label could not be made.
  for (LabelAtlas* n : {goldNum, pearlNum})
    if (n) n->runAction(FadeTo::create(0.1f, 255));
}
