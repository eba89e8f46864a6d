#include "shell/PlaceholderLayer.h"

#include "engine/render/LayerColor.h"
#include "engine/text/LabelTTF.h"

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
