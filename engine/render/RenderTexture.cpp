/*
 * Owns a texture that can be drawn into and a child sprite that shows it. A drawing pass runs from
 * begin or beginWithClear, through drawNode, to end, and sends the renderer's output to the
 * texture meanwhile. The drawing_ flag pairs each push of the target with one pop, so a second
 * begin or a stray end does nothing.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/sprite/Texture2D.h"

namespace engine {

RenderTexture* RenderTexture::create(int w, int h) {
  RenderTexture* rt = new RenderTexture();
  if (rt->initWithSize(w, h)) return static_cast<RenderTexture*>(rt->autorelease());
  delete rt;
  return nullptr;
}

bool RenderTexture::initWithSize(int w, int h) {
  if (w <= 0 || h <= 0 || !Node::init()) return false;
  texture_ = Texture2D::create("", w, h);
  texture_->renderTarget = true;
  // With no renderer the node is still created, but its texture gets no storage here.
  if (Renderer* r = Director::getInstance()->getRenderer()) r->uploadTexture(texture_.get(), nullptr, w, h, true);
  sprite_ = Sprite::createWithTexture(texture_.get());
  sprite_->setFlipY(true);
  addChild(sprite_);
  return true;
}

void RenderTexture::begin() {
  if (drawing_) return;
  Renderer* r = Director::getInstance()->getRenderer();
  if (!r) return;
  drawing_ = true;
  r->pushTarget(texture_.get(), nullptr);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  if (drawing_) return;
  Renderer* ren = Director::getInstance()->getRenderer();
  if (!ren) return;
  // Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5, so 128, and 1.7 gives 255.
  auto c8 = [](float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  Color4B c(c8(r), c8(g), c8(b), c8(a));
  drawing_ = true;
  ren->pushTarget(texture_.get(), &c);
}

void RenderTexture::end() {
  if (!drawing_) return;
  drawing_ = false;
  if (Renderer* r = Director::getInstance()->getRenderer()) r->popTarget();
}

void RenderTexture::clear(float r, float g, float b, float a) {
  beginWithClear(r, g, b, a);
  end();
}

void RenderTexture::drawNode(Node* node) {
  Renderer* r = Director::getInstance()->getRenderer();
  if (!node || !r || !drawing_) return;
  node->visit(r, AffineTransform::identity());
}

}  // namespace engine
