/*
 * Builds looping picture animations and a small outlined text line for screens to place. Both
 * animation builders collect the frames they can find, in number order, and make an animation only
 * from a non-empty list, so callers must handle null. Nothing is stored between calls.
 */
#include "widgets/ScreenArt.h"

#include <cstdio>
#include <vector>

#include "engine/actions/Animate.h"
#include "engine/actions/Action.h"
#include "engine/node/Node.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"
#include "widgets/StrokeLabelTTF.h"

namespace screen_art {

engine::Animation* shadowEffects() {
  std::vector<engine::SpriteFrame*> list;
  // The numbers carry no leading zero. All eighteen pictures make a loop of 18 * 0.15 = 2.7 s; a
  // missing one closes the gap, so seventeen last 2.55 s.
  for (int i = 1; i <= 18; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "ShadowEffects%d.png", i);
    engine::Texture2D* tex = engine::TextureCache::getInstance()->addImage(name);
    if (!tex) continue;
    engine::Size s = tex->getContentSize();
    list.push_back(engine::SpriteFrame::createWithTexture(tex, engine::Rect(0, 0, s.width, s.height)));
  }
  if (list.empty()) return nullptr;
  return engine::Animation::createWithSpriteFrames(list, 0.15f);
}

// The pattern must hold exactly one int conversion, such as %d. A first above last finds nothing
// and gives null.
engine::Animation* frames(const char* pattern, int first, int last, float delay) {
  std::vector<engine::SpriteFrame*> list;
  for (int i = first; i <= last; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, i);
    if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
      list.push_back(f);
  }
  if (list.empty()) return nullptr;
  return engine::Animation::createWithSpriteFrames(list, delay);
}

void loopShadowEffects(engine::Node* sprite) {
  if (!sprite) return;
  if (engine::Animation* anim = shadowEffects())
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(anim)));
}

engine::Node* offlineNote(const std::string& text) {
  StrokeLabelTTF* note = StrokeLabelTTF::create(text, "Helvetica-Bold", 15, 2.0f, engine::Color3B(10, 30, 50),
                                                engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
  // The outline colour goes in through create; the text colour needs setColor, which bakes the
  // label again.
  if (note) note->setColor(engine::Color3B(220, 235, 245));
  return note;
}

}  // namespace screen_art
