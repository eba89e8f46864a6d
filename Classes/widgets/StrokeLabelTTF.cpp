/*
 * Shows outlined text as one sprite whose texture is drawn ahead of time from a hidden label. The
 * label holds the text and its colour, and renderStroke turns them into a new child sprite.
 * Setters that change the picture end in renderStroke, while moving the anchor only adjusts the
 * sprite that exists. Each bake costs 25 label draws, so the setters first check whether anything
 * changed.
 */
#include "widgets/StrokeLabelTTF.h"

#include <cmath>

#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureLoader.h"
#include "engine/text/LabelTTF.h"

StrokeLabelTTF* StrokeLabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
  return create(text, fontName, fontSize, 1.5f, engine::Color3B(0, 0, 0), engine::TextHAlignment::CENTER,
                engine::TextVAlignment::TOP);
}

StrokeLabelTTF* StrokeLabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                                       float strokeSize, const engine::Color3B& strokeColor,
                                       engine::TextHAlignment hAlign, engine::TextVAlignment vAlign) {
  auto* s = new StrokeLabelTTF();
  // The object joins the autorelease pool only after initWith succeeds, so a failed one can be
  // deleted directly here.
  if (!s->initWith(text, fontName, fontSize, strokeSize, strokeColor, hAlign, vAlign)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

bool StrokeLabelTTF::initWith(const std::string& text, const std::string& fontName, float fontSize,
                              float strokeSize, const engine::Color3B& strokeColor,
                              engine::TextHAlignment hAlign, engine::TextVAlignment vAlign) {
  if (!Node::init()) return false;
  engine::LabelTTF* l = engine::LabelTTF::create(text, fontName, fontSize, engine::Size(), hAlign, vAlign);
  if (!l) return false;
  label_ = l;
  strokeSize_ = strokeSize;
  strokeColor_ = strokeColor;
  // The node itself stays anchored at its origin; the anchor places the result sprite there.
  Node::setAnchorPoint(engine::Vec2(0, 0));
  // Must come last: it reads the label, stroke size and stroke colour set above. Its outcome is
  // not checked, so a label with no texture still counts as created.
  renderStroke();
  return true;
}

const std::string& StrokeLabelTTF::getString() const { return label_->getString(); }

void StrokeLabelTTF::setString(const std::string& text) {
  if (text == label_->getString()) return;
  label_->setString(text);
  renderStroke();
}

void StrokeLabelTTF::setColor(const engine::Color3B& color) {
  // The colour belongs to the text only; tinting the node would tint the outline too.
  const engine::Color3B& old = label_->getColor();
  if (old.r == color.r && old.g == color.g && old.b == color.b) return;
  label_->setColor(color);
  renderStroke();
}

void StrokeLabelTTF::setAnchorPoint(const engine::Vec2& anchor) {
  // Kept even while there is no sprite, because the next renderStroke applies it to the new one.
  anchor_ = anchor;
  if (result_) result_->setAnchorPoint(anchor);
}

void StrokeLabelTTF::renderStroke() {
  if (result_) {
    result_->removeFromParent();
    // Cleared at once, since the early return below would otherwise leave a pointer to a removed
    // child.
    result_ = nullptr;
  }
  engine::Size ls = label_->getContentSize();
  // Room for the outline on both sides, rounded up to whole pixels: a label 41.2 wide with a
  // stroke of 1.5 needs 44.2, so the texture is 45 wide.
  int w = static_cast<int>(std::ceil(ls.width + 2 * strokeSize_));
  int h = static_cast<int>(std::ceil(ls.height + 2 * strokeSize_));
  engine::RenderTexture* rt = engine::RenderTexture::create(w, h);
  if (!rt) {
    setContentSize(engine::Size());
    return;  // empty text: nothing to show
  }
  // Counts only bakes that got a texture, not calls that ended above.
  ++renderCount_;

  // The one label draws both outline and text, so its colour and blend mode are saved here and put
  // back before the last stamp. setColor also relies on this, as it compares against the label's
  // colour.
  const engine::Color3B fill = label_->getColor();
  const engine::BlendMode blend = label_->getBlendMode();
  label_->setColor(strokeColor_);
  // Normal blending: our additive mode keeps the target's alpha, so an outline stamped
  // additively into a clear texture would stay invisible.
  label_->setBlendMode(engine::BlendMode::Normal);
  label_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  const float cx = w / 2.0f, cy = h / 2.0f;
  rt->beginWithClear(0, 0, 0, 0);
  // Angle 0 shifts the label by the stroke size along y, 90 by the same along x. The loop stops at
  // 345, because 360 would repeat the first stamp.
  for (int deg = 0; deg < 360; deg += 15) {
    const float a = static_cast<float>(deg) * 3.14159265f / 180.0f;
    label_->setPosition(engine::Vec2(cx + std::sin(a) * strokeSize_, cy + std::cos(a) * strokeSize_));
    rt->drawNode(label_.get());
  }
  label_->setColor(fill);
  label_->setBlendMode(blend);
  label_->setPosition(engine::Vec2(cx, cy));
  // Drawn last and in the centre, so the text covers the inner part of the outline stamps.
  rt->drawNode(label_.get());
  rt->end();

  engine::Texture2D* tex = rt->getTexture();
  engine::setAliasTexParameters(tex);
  result_ = engine::Sprite::createWithTexture(tex);
  result_->setFlipY(true);
  result_->setAnchorPoint(anchor_);
  result_->setPosition(engine::Vec2(0, 0));
  // The node's size includes the outline margin, not just the text.
  setContentSize(result_->getContentSize());
  addChild(result_);
}
