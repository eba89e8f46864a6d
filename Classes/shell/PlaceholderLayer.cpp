/*
 * Builds a one-caption screen that can also serve as a one-shot button. setTapAction stores the
 * action and switches touch on or off to match, onTouchBegan claims a touch only while an action
 * is held, and onTouchEnded spends it.
 */
#include "shell/PlaceholderLayer.h"

#include "engine/render/LayerColor.h"
#include "engine/text/LabelTTF.h"

namespace {
constexpr int kHintTag = 77;
}  // namespace

PlaceholderLayer* PlaceholderLayer::create(const std::string& caption) {
  auto* layer = new PlaceholderLayer();
  if (!layer->initWithCaption(caption)) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool PlaceholderLayer::initWithCaption(const std::string& caption) {
  if (!engine::Layer::init()) return false;
  caption_ = caption;
  // A deep-sea backdrop so that the screen reads as a screen, not as a black hole.
  if (auto* backdrop = engine::LayerColor::create(engine::Color4B(12, 46, 78, 255))) addChild(backdrop, -1);
  if (auto* label = engine::LabelTTF::create(caption, "Helvetica", 28)) {
    label->setPosition(engine::Vec2(400, 240));
    addChild(label, 1);
  }
  return true;
}

// An empty action turns touch off again but leaves a hint that is already shown. The tag keeps a
// second call from adding another hint.
void PlaceholderLayer::setTapAction(std::function<void()> action) {
  tapAction_ = std::move(action);
  setTouchEnabled(static_cast<bool>(tapAction_));
  if (tapAction_ && !getChildByTag(kHintTag)) {
    if (auto* hint = engine::LabelTTF::create("点击屏幕继续", "Helvetica", 20)) {
      hint->setPosition(engine::Vec2(400, 190));
      hint->setOpacity(200);
      addChild(hint, 1, kHintTag);
    }
  }
}

bool PlaceholderLayer::onTouchBegan(engine::Touch*) { return static_cast<bool>(tapAction_); }

void PlaceholderLayer::onTouchEnded(engine::Touch*) {
  // The action switches screens, which removes this layer: take it out first.
  std::function<void()> action = std::move(tapAction_);
  // A moved-from std::function is left in an unspecified state, so it is emptied by hand; a second
  // touch then finds nothing to run.
  tapAction_ = nullptr;
  setTouchEnabled(false);
  if (action) action();
}
