/*
 * Shows a string as a single textured quad, splitting the work into measuring and rasterising.
 * Each setter ignores an unchanged value, otherwise stores it, sets dirty_ and calls refresh(),
 * which updates the layout and content size and marks the pixels as due. draw() and getTexture()
 * both go through rasterize(), which turns that stored layout into a texture. A new setter for
 * text or style has to follow the same store, mark, refresh order, or the old picture stays on
 * screen.
 */
#include "engine/text/LabelTTF.h"

#include <algorithm>
#include <cmath>

#include "engine/director/Director.h"
#include "engine/sprite/Texture2D.h"
#include "engine/ui/TextureUtil.h"
#include "engine/ui/QuadUtil.h"

namespace engine {

LabelTTF::~LabelTTF() = default;

LabelTTF* LabelTTF::create() { return create("", "Helvetica", 12); }

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
  return create(text, fontName, fontSize, Size(), TextHAlignment::LEFT, TextVAlignment::TOP);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  auto* l = new LabelTTF();
  if (l->initWithString(text, fontName, fontSize, dimensions, hAlign, vAlign)) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  text_ = text;
  // An empty name or a size of zero or less is replaced by a default here rather than failing the
  // init.
  style_.fontName = fontName.empty() ? "Helvetica" : fontName;
  style_.fontSize = fontSize > 0 ? fontSize : 12;
  style_.dimensions = dimensions;
  style_.hAlign = hAlign;
  style_.vAlign = vAlign;
  dirty_ = true;
  refresh();
  return true;
}

void LabelTTF::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  dirty_ = true;
  refresh();
}

void LabelTTF::setFontName(const std::string& name) {
  if (name == style_.fontName) return;
  style_.fontName = name;
  dirty_ = true;
  refresh();
}

void LabelTTF::setFontSize(float size) {
  // Unlike in initWithString(), a size of zero or less leaves the current one in place.
  if (size == style_.fontSize || size <= 0) return;
  style_.fontSize = size;
  dirty_ = true;
  refresh();
}

void LabelTTF::setDimensions(const Size& dim) {
  if (dim == style_.dimensions) return;
  style_.dimensions = dim;
  dirty_ = true;
  refresh();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment a) {
  if (a == style_.hAlign) return;
  // Alignment does not alter the measured size, but the glyphs move inside the picture, so new
  // pixels are still needed.
  style_.hAlign = a;
  dirty_ = true;
  refresh();
}

void LabelTTF::setVerticalAlignment(TextVAlignment a) {
  if (a == style_.vAlign) return;
  style_.vAlign = a;
  dirty_ = true;
  refresh();
}

void LabelTTF::enableOutline(const Color4B& color, float width) {
  if (style_.outline == width && style_.outlineColor == color) return;
  // Without a box the outline also widens the label: text 100 wide with an outline of 2 measures
  // 104, hence the new measurement.
  style_.outline = width;
  style_.outlineColor = color;
  dirty_ = true;
  refresh();
}

// Content size must be right as soon as the text is set (callers place things by it), so the
// text is measured here; its pixels wait for the first draw (or the first ask for the
// texture), so a label changed many times between draws, or never drawn at all (play with no
// renderer, a hidden counter), rasterises once or not at all.
void LabelTTF::refresh() {
  if (!dirty_) return;
  dirty_ = false;
  // When no font opens, the layout comes back as 0 by 0 and the label takes zero size.
  TextRasterizer::measure(text_, style_, layout_);
  texW_ = static_cast<float>(std::max(layout_.W, 0));
  texH_ = static_cast<float>(std::max(layout_.H, 0));
  setContentSize(Size(texW_, texH_));
  pixelsDue_ = true;
}

void LabelTTF::rasterize() {
  if (!pixelsDue_) return;
  // Cleared before the attempt, so a text that yields no picture is not tried again each frame,
  // only after the next change.
  pixelsDue_ = false;
  TextBitmap bmp;
  // layout_ matches text_ and style_ here because refresh() follows each change to them; a layout
  // not marked valid is worked out anew by render().
  TextRasterizer::render(text_, style_, &layout_, bmp);
  ++rasterizeCount_;
  if (bmp.empty()) {
    // Dropping the old texture keeps the previous text from being drawn when the new one has no
    // picture.
    texture_.reset();
    pixels_.clear();
    return;
  }
  texture_ = createTextureFromRGBA("label:" + text_, bmp.rgba.data(), bmp.width, bmp.height);
  // Remembers which renderer was current when the texture was made, for draw() to compare with the
  // one it is given.
  uploadedTo_ = Director::getInstance()->getRenderer();
  // Moved only now, since the texture creation above reads from bmp.rgba.
  pixels_ = std::move(bmp.rgba);
}

Texture2D* LabelTTF::getTexture() {
  // The pointer returned is held by this label, and a later change of text or style replaces the
  // texture behind it.
  rasterize();
  return texture_.get();
}

void LabelTTF::draw(Renderer* r, const AffineTransform& nodeToWorld) {
  if (!r) return;
  rasterize();
  if (!texture_) return;
  // Uploads only when neither record names this renderer; setting uploadedTo_ then stops the same
  // upload on the next frame.
  if (uploadedTo_ != r && texture_->owner != r) {
    r->uploadTexture(texture_.get(), pixels_.data(), static_cast<int>(texW_), static_cast<int>(texH_), false);
    uploadedTo_ = r;
  }
  // The colour enters only here, over white glyphs, so a new colour or opacity needs no new
  // pixels.
  Quad q = makeQuad(nodeToWorld, Rect(0, 0, texW_, texH_), 0, 0, 1, 1,
                    tint(getDisplayedColor(), getDisplayedOpacity()));
  r->drawQuads(texture_.get(), &q, 1, blend_);
}

}  // namespace engine
