#include "widgets/ColorBackgroundLabel.h"

#include <string>

#include "engine/text/LabelAtlas.h"

bool ColorBackgroundLabel::toggle = false;

ColorBackgroundLabel* ColorBackgroundLabel::createWithLabel(int number) {
  auto* s = new ColorBackgroundLabel();
  if (!s->init()) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  toggle = !toggle;
  s->red_ = toggle;
  // The sheet names as strings made once: every paying catch makes one of these labels.
  static const std::string red = kRedMap, green = kGreenMap;
  s->label_ = engine::LabelAtlas::create(std::to_string(number), s->red_ ? red : green, 11, 18, '0');
  if (s->label_) {
    s->label_->setAnchorPoint(engine::Vec2(0.5f, 0));
    s->label_->setPosition(engine::Vec2(0, 0));
    s->addChild(s->label_);
  }
  return s;
}
