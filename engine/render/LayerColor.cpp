/*
 * Keeps a fill colour as ordinary node colour and opacity, and draws it as one untextured quad.
 * The shorter create and init forms supply transparent black or the current window size and end in
 * the initWithColor that takes a width and height.
 */
#include "engine/render/LayerColor.h"

#include "engine/director/Director.h"

namespace engine {

LayerColor* LayerColor::create() {
  LayerColor* l = new LayerColor();
  if (l->init()) return static_cast<LayerColor*>(l->autorelease());
  delete l;
  return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color) {
  LayerColor* l = new LayerColor();
  if (l->initWithColor(color)) return static_cast<LayerColor*>(l->autorelease());
  delete l;
  return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  LayerColor* l = new LayerColor();
  if (l->initWithColor(color, width, height)) return static_cast<LayerColor*>(l->autorelease());
  delete l;
  return nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
  Size win = Director::getInstance()->getWinSize();
  return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  // The base class is named on purpose: a plain init() would come back through LayerColor::init
  // and recurse without end.
  if (!Layer::init()) return false;
  setContentSize(Size(width, height));
  setColor(Color3B(color.r, color.g, color.b));
  setOpacity(color.a);
  return true;
}

void LayerColor::draw(Renderer* r, const AffineTransform& t) {
  if (!r || getDisplayedOpacity() == 0) return;
  const Size& s = getContentSize();
  if (s.width <= 0 || s.height <= 0) return;
  Quad q;
  // Each corner is transformed by itself, so the fill follows rotation and skew as well as
  // position and scale.
  q.bl.pos = t.apply({0, 0});
  q.br.pos = t.apply({s.width, 0});
  q.tl.pos = t.apply({0, s.height});
  q.tr.pos = t.apply({s.width, s.height});
  q.bl.color = q.br.color = q.tl.color = q.tr.color = Color4B(getDisplayedColor(), getDisplayedOpacity());
  r->drawQuads(nullptr, &q, 1, blend_);
}

}  // namespace engine
