/*
 * Checks the size and pixel pointer before creating a texture, so a failed creation uploads
 * nothing, then passes the pixels on when the director has a renderer.
 */
#include "engine/ui/TextureUtil.h"

#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/sprite/Texture2D.h"

namespace engine {

Texture2D* createTextureFromRGBA(const std::string& name, const uint8_t* rgba, int w, int h) {
  if (w <= 0 || h <= 0 || !rgba) return nullptr;
  Texture2D* t = Texture2D::create(name, w, h);
  if (!t) return nullptr;
  if (Renderer* r = Director::getInstance()->getRenderer()) r->uploadTexture(t, rgba, w, h, false);
  return t;
}

}  // namespace engine
