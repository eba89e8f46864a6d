#include "engine/render/TextureLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/sprite/Texture2D.h"

namespace engine {
namespace {

bool endsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
  return true;
}

}  // namespace

bool decodeImageFile(const std::string& fullPath, pvrccz::Image& out, std::string* error) {
  if (endsWith(fullPath, ".pvr.ccz")) return pvrccz::readFile(fullPath, out, error);
  SDL_Surface* s = IMG_Load(fullPath.c_str());
  if (!s) {
    if (error) *error = IMG_GetError();
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) {
    if (error) *error = SDL_GetError();
    return false;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(size_t(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&out.rgba[size_t(y) * rgba->w * 4], static_cast<uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(rgba->w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

Texture2D* textureFromRGBA(const uint8_t* rgba, int w, int h, const std::string& name, Renderer* renderer) {
  if (w <= 0 || h <= 0) return nullptr;
  Texture2D* tex = Texture2D::create(name, w, h);
  if (!renderer) renderer = Director::getInstance()->getRenderer();
  if (renderer && rgba) renderer->uploadTexture(tex, rgba, w, h, false);
  return tex;
}

Texture2D* loadTextureFile(const std::string& fullPath) {
  pvrccz::Image img;
  std::string err;
  if (!decodeImageFile(fullPath, img, &err)) {
    SDL_Log("texture %s not loaded: %s", fullPath.c_str(), err.c_str());
    return nullptr;
  }
  return textureFromRGBA(img.rgba.data(), img.width, img.height, fullPath);
}

bool reloadTextureFile(Texture2D* tex, const std::string& fullPath) {
  Renderer* renderer = Director::getInstance()->getRenderer();
  if (!tex || !renderer) return false;
  pvrccz::Image img;
  if (!decodeImageFile(fullPath, img, nullptr)) return false;  // a generated texture: not a file
  if (tex->owner) tex->owner->destroyTexture(tex);
  tex->setPixelSize(img.width, img.height);
  return renderer->uploadTexture(tex, img.rgba.data(), img.width, img.height, false);
}

void installDrawingHooks() {
  static bool done = false;
  if (done) return;
  done = true;
  TextureCache::setLoader(loadTextureFile);
  TextureCache::setReloader(reloadTextureFile);
  TransitionFade::setOverlayFactory([](const Color4B& c, const Size& size) -> Node* {
    return LayerColor::create(c, size.width, size.height);
  });
}

void setAliasTexParameters(Texture2D* tex) {
  if (tex && tex->owner) tex->owner->setTextureNearest(tex, true);
}

void setAntiAliasTexParameters(Texture2D* tex) {
  if (tex && tex->owner) tex->owner->setTextureNearest(tex, false);
}

bool savePng(const std::string& path, const uint8_t* rgba, int w, int h) {
  if (!rgba || w <= 0 || h <= 0) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), w, h, 32, w * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

bool saveScreenshot(Renderer* renderer, const std::string& path) {
  if (!renderer) return false;
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!renderer->readPixels(px, w, h)) return false;
  return savePng(path, px.data(), w, h);
}

}  // namespace engine
