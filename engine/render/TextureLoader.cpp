/*
 * Turns picture files into textures and writes pixels back out as PNG. With a renderer,
 * loadTextureFile decodes the file to RGBA and uploads it; without one it takes the size from the
 * headers, and the texture gets no pixels. The size readers refuse what they don't understand, and
 * loadTextureFile then falls back to the full decoder. installDrawingHooks hands the load and
 * reload functions to the texture cache, so it has to run before the cache can use them.
 */
#include "engine/render/TextureLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/sprite/Texture2D.h"

namespace engine {
namespace {

// Only the characters of s are lowered, so tail must be given in lower case: "A.PVR.CCZ" matches
// ".pvr.ccz".
bool endsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != tail[i]) return false;
  return true;
}

}  // namespace

bool readPngSize(const std::string& fullPath, int* width, int* height) {
  FILE* f = std::fopen(fullPath.c_str(), "rb");
  if (!f) return false;
  uint8_t h[24];
  const bool got = std::fread(h, 1, sizeof h, f) == sizeof h;
  std::fclose(f);
  static const uint8_t kHead[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  if (!got || std::memcmp(h, kHead, sizeof kHead) != 0) return false;
  auto be32 = [&](int at) {
    return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 | uint32_t(h[at + 3]);
  };
  // Big-endian width and height follow the 16 fixed bytes: 00 00 01 E0 reads as 480. The range is
  // tested while unsigned, so a huge value can't turn negative in the int casts.
  const uint32_t w = be32(16), hh = be32(20);
  if (w < 1 || hh < 1 || w > uint32_t(pvrccz::kMaxDimension) || hh > uint32_t(pvrccz::kMaxDimension)) return false;
  *width = int(w);
  *height = int(hh);
  return true;
}

bool readJpegSize(const std::string& fullPath, int* width, int* height) {
  FILE* f = std::fopen(fullPath.c_str(), "rb");
  if (!f) return false;
  auto byte = [&]() { return std::fgetc(f); };
  bool ok = byte() == 0xFF && byte() == 0xD8;
  uint32_t w = 0, h = 0;
  // Marker segments up to the frame header; a few hundred at most in any real file.
  for (int segments = 0; ok && segments < 1024; ++segments) {
    // A file that ends early gives EOF here, which isn't 0xFF either and stops the walk.
    int c = byte();
    if (c != 0xFF) {
      ok = false;
      break;
    }
    int m;
    do m = byte();
    while (m == 0xFF);  // fill bytes
    if (m == EOF || m == 0x00 || m == 0xD9 || m == 0xDA) {
      ok = false;  // the image data or its end came first
      break;
    }
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;  // no length
    const int hi = byte(), lo = byte();
    if (hi == EOF || lo == EOF) {
      ok = false;
      break;
    }
    // The length counts its own two bytes, so 2 means an empty segment; anything less would make
    // the skip below seek backwards.
    const int len = hi << 8 | lo;
    if (len < 2) {
      ok = false;
      break;
    }
    // Baseline, extended and progressive frames: what the decoder reads. Others it decides.
    if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
      // One byte of sample precision, then height before width: 08 01 E0 03 20 is 800 x 480. These
      // five bytes and the two of the length make the minimum of 7.
      uint8_t sof[5];
      ok = len >= 7 && std::fread(sof, 1, sizeof sof, f) == sizeof sof;
      h = uint32_t(sof[1]) << 8 | sof[2];
      w = uint32_t(sof[3]) << 8 | sof[4];
      break;
    }
    // C4, C8 and CC lie among the frame markers but don't start a frame, so they are skipped like
    // other segments.
    if ((m >= 0xC3 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) || std::fseek(f, len - 2, SEEK_CUR) != 0)
      ok = false;
  }
  std::fclose(f);
  if (!ok || w < 1 || h < 1 || w > uint32_t(pvrccz::kMaxDimension) || h > uint32_t(pvrccz::kMaxDimension))
    return false;
  *width = int(w);
  *height = int(h);
  return true;
}

// Only .pvr.ccz goes by name; the others go by content, so a JPEG named .png still gets its size.
bool readImageSize(const std::string& fullPath, int* width, int* height) {
  if (endsWith(fullPath, ".pvr.ccz")) return pvrccz::readSize(fullPath, width, height);
  return readPngSize(fullPath, width, height) || readJpegSize(fullPath, width, height);
}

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
  // Copied row by row, because a surface's pitch can be wider than its w * 4 bytes of pixels while
  // out.rgba is packed.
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
  // Without pixels or a renderer the texture still has its name and size.
  if (renderer && rgba) renderer->uploadTexture(tex, rgba, w, h, false);
  return tex;
}

Texture2D* loadTextureFile(const std::string& fullPath) {
  // With nothing to upload to, only the size is needed: a PNG's, a JPEG's or a .pvr.ccz's
  // headers hold it, so a logic-only run skips the decoding that dominates its start-up.
  int w = 0, h = 0;
  if (!Director::getInstance()->getRenderer() && readImageSize(fullPath, &w, &h))
    return textureFromRGBA(nullptr, w, h, fullPath);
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
  if (tex->owner == renderer && renderer->restoresTextures()) return true;  // made again by the renderer
  pvrccz::Image img;
  if (!decodeImageFile(fullPath, img, nullptr)) return false;  // a generated texture: not a file
  // Decoding came first, so a failure there leaves the old picture in place. The old pixels are
  // dropped by the renderer that holds them, which need not be the director's current one.
  if (tex->owner) tex->owner->destroyTexture(tex);
  tex->setPixelSize(img.width, img.height);
  return renderer->uploadTexture(tex, img.rgba.data(), img.width, img.height, false);
}

void installDrawingHooks() {
  static bool done = false;
  // Later calls stop here, so a loader set by other code after the first call stays.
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
  // The surface borrows the caller's packed rows without copying, and SDL_FreeSurface leaves such
  // pixels alone. The cast drops const only to fit SDL's signature.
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
