#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/render/FillRules.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/Texture2D.h"

#include <sys/stat.h>

namespace engine {
namespace {

bool setError(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + SDL_GetError();
  return false;
}

SDL_BlendMode sdlBlend(BlendMode b) {
  // Straight alpha throughout: the software renderer cannot do premultiplied blending.
  return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

bool g_forcedOffscreen = false;  // we, not the user, chose the offscreen video driver

bool ensureVideo(std::string* error) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return setError(error, "video init");
  return true;
}

}  // namespace

SdlRenderer::SdlRenderer(Kind kind, SDL_Window* win, SDL_Renderer* ren, SDL_Surface* surface)
    : kind_(kind), window_(win), renderer_(ren), surface_(surface) {
  static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "vertex layout must match SDL_Vertex");
  static_assert(offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord), "uv offset");
  static_assert(offsetof(Vertex, r) == offsetof(SDL_Vertex, color), "colour offset");
  verts_.reserve(4096);
  indices_.reserve(6144);
  SDL_RendererInfo info{};
  softRaster_ = kind == Kind::Software || (SDL_GetRendererInfo(ren, &info) == 0 && info.name &&
                                           std::strcmp(info.name, "software") == 0);
}

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int w, int h,
                                                       bool resizable, std::string* error) {
  if (g_forcedOffscreen) {
    // An earlier offscreen GL renderer switched the video driver; a window needs the real one.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    g_forcedOffscreen = false;
  }
  if (!ensureVideo(error)) return nullptr;
  Uint32 flags = SDL_WINDOW_SHOWN | (resizable ? SDL_WINDOW_RESIZABLE : 0);
  SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     w, h, flags);
  if (!win) return setError(error, "create window"), nullptr;
  SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!ren) {
    setError(error, "create renderer");
    SDL_DestroyWindow(win);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(Kind::Window, win, ren, nullptr));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createSoftware(int w, int h, std::string* error) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return setError(error, "create surface"), nullptr;
  SDL_Renderer* ren = SDL_CreateSoftwareRenderer(s);
  if (!ren) {
    setError(error, "create software renderer");
    SDL_FreeSurface(s);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(Kind::Software, nullptr, ren, s));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreenGL(int w, int h, std::string* error) {
  const char* current = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  if (current && std::strcmp(current, "offscreen") != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The offscreen driver gives a real GL context with no display at all.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  g_forcedOffscreen = true;
  if (!ensureVideo(error)) return nullptr;
  SDL_Window* win = SDL_CreateWindow("seabrisk", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!win) return setError(error, "create offscreen window"), nullptr;
  SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!ren) {
    setError(error, "create offscreen GL renderer");
    SDL_DestroyWindow(win);
    return nullptr;
  }
  std::unique_ptr<SdlRenderer> r(new SdlRenderer(Kind::OffscreenGL, win, ren, nullptr));
  r->setSyncEvery(kOffscreenSyncFrames);
  return r;
}

SdlRenderer::~SdlRenderer() {
  // Textures outlive us at exit; they must not call back into a dead renderer.
  for (auto& kv : textures_) {
    SDL_DestroyTexture(kv.second.sdl);
    kv.first->handle = nullptr;
    kv.first->owner = nullptr;
  }
  textures_.clear();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
}

const char* SdlRenderer::backendName() const {
  switch (kind_) {
    case Kind::Window: return "sdl-window";
    case Kind::Software: return "sdl-software";
    case Kind::OffscreenGL: return "sdl-offscreen-gl";
  }
  return "sdl";
}

Size SdlRenderer::getOutputSize() const {
  if (surface_) return Size(float(surface_->w), float(surface_->h));
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return Size(float(w), float(h));
}

void SdlRenderer::toPixels(const Vec2& p, float& x, float& y) const {
  x = p.x * sx_;
  y = flipY_ ? (flipH_ - p.y) * sy_ : p.y;
}

void SdlRenderer::beginFrame(const Color4B& clear) {
  flush();
  SDL_SetRenderTarget(renderer_, nullptr);
  targets_.clear();
  Size out = getOutputSize();
  TargetFrame screen;
  screen.pxW = out.width;
  screen.pxH = out.height;
  targets_.push_back(screen);
  sx_ = design_.width > 0 ? out.width / design_.width : 1;
  sy_ = design_.height > 0 ? out.height / design_.height : 1;
  flipH_ = design_.height;
  flipY_ = true;
  applyClip();
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(renderer_);
}

void SdlRenderer::endFrame() {
  flush();
  while (targets_.size() > 1) popTarget();
  if (kind_ != Kind::Software && keepFrames_) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    kept_.resize(size_t(w) * h * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, kept_.data(), w * 4) == 0) {
      keptW_ = w;
      keptH_ = h;
    } else {
      kept_.clear();
      keptW_ = keptH_ = 0;
    }
  }
  SDL_RenderPresent(renderer_);
  // Nothing throttles an offscreen GL context: without a wait the driver queues frame after
  // frame (half a megabyte each). Reading one pixel now and then waits for the queue.
  if (syncEvery_ > 0 && ++sinceSync_ >= syncEvery_) {
    sinceSync_ = 0;
    uint8_t px[4];
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, px, 4);
  }
}

const SdlRenderer::TexEntry* SdlRenderer::lookup(Texture2D* tex) {
  if (tex == lastKey_) return lastEntry_;
  auto it = textures_.find(tex);
  lastKey_ = tex;
  lastEntry_ = it == textures_.end() ? nullptr : &it->second;
  return lastEntry_;
}

const SdlRenderer::TexEntry* SdlRenderer::batchFor(Texture2D* tex, BlendMode blend, bool opaque) {
  if (tex != batchTex_ || blend != batchBlend_ || opaque != batchOpaque_) {
    flush();
    batchTex_ = tex;
    batchBlend_ = blend;
    batchOpaque_ = opaque;
    batchEntry_ = tex ? lookup(tex) : nullptr;
    if (tex && !batchEntry_ && !tex->owner) batchEntry_ = reload(tex);
  }
  return batchEntry_;
}

// A texture loaded before this renderer existed (or while another one was current) has no
// pixels here; one that came from a file is read again rather than left blank.
const SdlRenderer::TexEntry* SdlRenderer::reload(Texture2D* tex) {
  const std::string& path = tex->getName();
  if (path.empty() || tex->renderTarget) return nullptr;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  pvrccz::Image img;
  if (!decodeImageFile(path, img)) return nullptr;
  Texture2D* keepTex = batchTex_;
  BlendMode keepBlend = batchBlend_;
  bool keepOpaque = batchOpaque_;
  if (!uploadTexture(tex, img.rgba.data(), img.width, img.height, false)) return nullptr;
  batchTex_ = keepTex;
  batchBlend_ = keepBlend;
  batchOpaque_ = keepOpaque;
  tex->setPixelSize(img.width, img.height);
  return lookup(tex);
}

void SdlRenderer::drawQuads(Texture2D* tex, const Quad* quads, int count, BlendMode blend) {
  if (count <= 0 || !quads || (!targets_.empty() && targets_.back().discard)) return;
  // Blending an opaque picture at full opacity gives its own colour: the same pixels unblended.
  const TexEntry* known = tex ? lookup(tex) : nullptr;
  const bool opaque = blend == BlendMode::Normal && known && known->opaque && fullOpacity(quads, count);
  const bool cull = !targets_.empty();
  const float tw = cull ? targets_.back().pxW : 0, th = cull ? targets_.back().pxH : 0;
  const TexEntry* e = nullptr;
  bool open = false;
  for (int i = 0; i < count; ++i) {
    const V2F_C4B_T2F* src[4] = {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr};
    Vertex v[4];
    for (int k = 0; k < 4; ++k) {
      toPixels(src[k]->pos, v[k].x, v[k].y);
      v[k].r = src[k]->color.r;
      v[k].g = src[k]->color.g;
      v[k].b = src[k]->color.b;
      v[k].a = src[k]->color.a;
      v[k].u = src[k]->u;
      v[k].v = src[k]->v;
    }
    if (cull && outsideTarget(v, 4, tw, th)) {
      ++stats_.culled;
      continue;
    }
    if (!open) {
      // Only a quad that shows opens a batch, so one off screen does not split the run.
      open = true;
      e = batchFor(tex, blend, opaque);
      if (tex && !e) return;  // never uploaded here (or already destroyed): nothing to sample
      verts_.reserve(verts_.size() + size_t(count - i) * 4);
    }
    // Not on the software rasteriser: it picks texels by the whole triangle, so a smaller one
    // would shift them (and its screenshots are meant to be exact).
    if (trim_ && !softRaster_ && e && e->cover && trimQuad(*e, v)) ++stats_.trimmed;
    int b = int(verts_.size());
    verts_.insert(verts_.end(), v, v + 4);
    if (kind_ == Kind::Software && (v[0].u != v[2].u || v[0].x != v[2].x || blend == BlendMode::Additive)) {
      // The software path draws a quad that looks like a rectangle as a plain copy, and that
      // copy turns pictures turned by a quarter (u running up the quad, or the quad's left edge
      // not upright on screen: a mirror across the diagonal) the wrong way and drops additive
      // blending; unshared vertices keep such quads on the triangle path.
      verts_.push_back(v[2]);
      verts_.push_back(v[1]);
      indices_.insert(indices_.end(), {b, b + 1, b + 2, b + 4, b + 5, b + 3});
    } else {
      indices_.insert(indices_.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    }
    ++batchQuads_;
    batchTris_ += 2;
    if (opaque) ++stats_.opaque;
  }
}

bool SdlRenderer::trimQuad(const TexEntry& e, Vertex* v) { return trimQuadToCoverage(*e.cover, e.w, e.h, v); }

void SdlRenderer::drawTriangles(Texture2D* tex, const V2F_C4B_T2F* verts, int vertCount,
                                const int* indices, int indexCount, BlendMode blend) {
  if (!verts || vertCount <= 0 || !indices || indexCount < 3) return;
  if (!targets_.empty() && targets_.back().discard) return;
  const TexEntry* e = batchFor(tex, blend, false);
  if (tex && !e) return;
  int base = int(verts_.size());
  for (int i = 0; i < vertCount; ++i) {
    Vertex v;
    toPixels(verts[i].pos, v.x, v.y);
    v.r = verts[i].color.r;
    v.g = verts[i].color.g;
    v.b = verts[i].color.b;
    v.a = verts[i].color.a;
    v.u = verts[i].u;
    v.v = verts[i].v;
    verts_.push_back(v);
  }
  int usable = indexCount - indexCount % 3;
  for (int i = 0; i < usable; ++i) {
    int idx = indices[i];
    // An index outside the caller's vertices would read another node's vertices.
    indices_.push_back(idx >= 0 && idx < vertCount ? base + idx : base);
  }
  batchTris_ += usable / 3;
}

void SdlRenderer::flush() {
  if (!indices_.empty()) {
    SDL_Texture* t = batchEntry_ ? batchEntry_->sdl : nullptr;
    SDL_BlendMode mode = batchOpaque_ ? SDL_BLENDMODE_NONE : sdlBlend(batchBlend_);
    bool inTarget = targets_.size() > 1;
    if (inTarget && batchBlend_ == BlendMode::Additive) {
      // SDL's additive leaves the destination alpha alone, so light added to a transparent
      // target would vanish (an outline baked by drawing a label many times additively comes
      // out empty). In a target additive also adds alpha, where the backend can; where it
      // cannot (the software renderer) it draws over instead, which keeps such bakes visible.
      static const SDL_BlendMode kAddWithAlpha = SDL_ComposeCustomBlendMode(
          SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_SRC_ALPHA,
          SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
      mode = kAddWithAlpha;
      int ok = t ? SDL_SetTextureBlendMode(t, mode) : SDL_SetRenderDrawBlendMode(renderer_, mode);
      if (ok != 0) mode = SDL_BLENDMODE_BLEND;
    }
    if (t) SDL_SetTextureBlendMode(t, mode);
    else SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, t, reinterpret_cast<const SDL_Vertex*>(verts_.data()),
                       int(verts_.size()), indices_.data(), int(indices_.size()));
    ++stats_.drawCalls;
    stats_.quads += batchQuads_;
    stats_.triangles += batchTris_;
  }
  verts_.clear();
  indices_.clear();
  batchQuads_ = batchTris_ = 0;
}

void SdlRenderer::applyClip() {
  if (targets_.empty()) return;
  const TargetFrame& f = targets_.back();
  if (f.clips.empty() || !f.clips.back().on) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const ClipState& c = f.clips.back();
  SDL_Rect r{c.x, c.y, c.w, c.h};
  if (r.w <= 0 || r.h <= 0) {
    // An empty clip must hide everything; SDL treats a zero rect as "no clip".
    r = SDL_Rect{-4, -4, 1, 1};
  }
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::pushClip(const Rect& designRect) {
  if (targets_.empty()) return;
  flush();
  float x0, y0, x1, y1;
  toPixels(designRect.origin, x0, y0);
  toPixels(Vec2(designRect.getMaxX(), designRect.getMaxY()), x1, y1);
  ClipState c;
  c.on = true;
  int l = int(std::lround(std::min(x0, x1))), r = int(std::lround(std::max(x0, x1)));
  int t = int(std::lround(std::min(y0, y1))), b = int(std::lround(std::max(y0, y1)));
  TargetFrame& f = targets_.back();
  if (!f.clips.empty() && f.clips.back().on) {
    const ClipState& p = f.clips.back();
    l = std::max(l, p.x);
    t = std::max(t, p.y);
    r = std::min(r, p.x + p.w);
    b = std::min(b, p.y + p.h);
  }
  c.x = l;
  c.y = t;
  c.w = std::max(0, r - l);
  c.h = std::max(0, b - t);
  f.clips.push_back(c);
  applyClip();
}

void SdlRenderer::popClip() {
  if (targets_.empty() || targets_.back().clips.empty()) return;
  flush();
  targets_.back().clips.pop_back();
  applyClip();
}

bool SdlRenderer::visibleRect(Rect& out) const {
  // A bound target maps design units one to one onto its pixels.
  if (targets_.size() > 1)
    out = Rect(0, 0, targets_.back().pxW, targets_.back().pxH);
  else
    out = Rect(0, 0, design_.width, design_.height);
  return true;
}

void SdlRenderer::pushTarget(Texture2D* target, const Color4B* clear) {
  const TexEntry* e = target ? lookup(target) : nullptr;
  if (targets_.empty()) {
    // Drawing into a target outside a frame (a render texture filled at creation).
    TargetFrame screen;
    Size out = getOutputSize();
    screen.pxW = out.width;
    screen.pxH = out.height;
    targets_.push_back(screen);
    sx_ = design_.width > 0 ? out.width / design_.width : 1;
    sy_ = design_.height > 0 ? out.height / design_.height : 1;
    flipH_ = design_.height;
  }
  flush();
  TargetFrame f;
  f.target = target;
  f.pxW = e ? float(e->w) : 0;
  f.pxH = e ? float(e->h) : 0;
  f.discard = !e;  // never uploaded here: its drawing must not land on the screen
  targets_.push_back(f);
  SDL_SetRenderTarget(renderer_, e ? e->sdl : nullptr);
  // Target pixels are stored bottom row first, as a GL framebuffer keeps them, so a sprite
  // showing a target's texture is flipped vertically (the render texture's own sprite is).
  sx_ = sy_ = 1;
  flipY_ = false;
  applyClip();
  if (!e) return;
  // Straight-alpha drawing blends correctly only into premultiplied pixels, so a target holds
  // premultiplied colour while it is bound and straight colour again once it is released.
  if (clear) {
    SDL_SetRenderDrawColor(renderer_, uint8_t(clear->r * clear->a / 255), uint8_t(clear->g * clear->a / 255),
                           uint8_t(clear->b * clear->a / 255), clear->a);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderClear(renderer_);
  } else {
    convertTarget(*e, true);
  }
}

void SdlRenderer::convertTarget(const TexEntry& e, bool premultiply) {
  std::vector<uint8_t> px(size_t(e.w) * e.h * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), e.w * 4) != 0) return;
  for (size_t i = 0; i < px.size(); i += 4) {
    unsigned a = px[i + 3];
    if (a == 255) continue;
    for (int c = 0; c < 3; ++c) {
      unsigned v = premultiply ? (px[i + c] * a + 127) / 255 : (a ? (px[i + c] * 255u + a / 2) / a : 0);
      px[i + c] = uint8_t(v > 255 ? 255 : v);
    }
  }
  SDL_UpdateTexture(e.sdl, nullptr, px.data(), e.w * 4);
}

void SdlRenderer::popTarget() {
  if (targets_.size() <= 1) return;
  flush();
  if (const TexEntry* done = targets_.back().target ? lookup(targets_.back().target) : nullptr)
    convertTarget(*done, false);
  targets_.pop_back();
  const TargetFrame& f = targets_.back();
  const TexEntry* e = f.target ? lookup(f.target) : nullptr;
  SDL_SetRenderTarget(renderer_, e ? e->sdl : nullptr);
  if (targets_.size() == 1) {
    sx_ = design_.width > 0 ? f.pxW / design_.width : 1;
    sy_ = design_.height > 0 ? f.pxH / design_.height : 1;
    flipH_ = design_.height;
    flipY_ = true;
  } else {
    sx_ = sy_ = 1;
    flipY_ = false;
  }
  applyClip();
}

bool SdlRenderer::uploadTexture(Texture2D* tex, const uint8_t* rgba, int w, int h, bool renderTarget) {
  if (!tex || w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
  flush();
  destroyTexture(tex);
  // The software renderer's triangle path is off by about a texel, which ruins small
  // textures on turned quads; those are stored enlarged (nearest, so the uv stay the same).
  int k = 1;
  if (kind_ == Kind::Software && !renderTarget && rgba) {
    int m = std::min(w, h);
    k = std::max(1, (32 + m - 1) / m);
    while (k > 1 && std::max(w, h) * k > 2048) --k;
  }
  int pw = w * k, ph = h * k;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                     renderTarget ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                                     pw, ph);
  if (!t) return false;
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  if (rgba) {
    if (k == 1) {
      SDL_UpdateTexture(t, nullptr, rgba, w * 4);
    } else {
      std::vector<uint8_t> big(size_t(pw) * ph * 4);
      for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x)
          std::memcpy(&big[(size_t(y) * pw + x) * 4], &rgba[(size_t(y / k) * w + x / k) * 4], 4);
      SDL_UpdateTexture(t, nullptr, big.data(), pw * 4);
    }
  } else if (renderTarget) {
    SDL_Texture* prev = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, prev);
    applyClip();
  }
  TexEntry e;
  e.sdl = t;
  e.w = w;
  e.h = h;
  if (rgba && !renderTarget) e.cover = Coverage::build(rgba, w, h);
  e.opaque = !renderTarget && !e.cover && everyTexelOpaque(rgba, w, h);
  textures_[tex] = e;
  tex->handle = t;
  tex->owner = this;
  tex->renderTarget = renderTarget;
  lastKey_ = nullptr;
  lastEntry_ = nullptr;
  return true;
}

void SdlRenderer::destroyTexture(Texture2D* tex) {
  auto it = textures_.find(tex);
  if (it == textures_.end()) return;
  if (batchTex_ == tex) flush(), batchTex_ = nullptr, batchEntry_ = nullptr;
  SDL_DestroyTexture(it->second.sdl);
  textures_.erase(it);
  tex->handle = nullptr;
  tex->owner = nullptr;
  lastKey_ = nullptr;
  lastEntry_ = nullptr;
}

void SdlRenderer::setTextureNearest(Texture2D* tex, bool nearest) {
  const TexEntry* e = tex ? lookup(tex) : nullptr;
  if (!e) return;
  if (batchTex_ == tex) flush();
  SDL_SetTextureScaleMode(e->sdl, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

bool SdlRenderer::readPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
  if (kind_ == Kind::Software) {
    flush();
    w = surface_->w;
    h = surface_->h;
    rgba.resize(size_t(w) * h * 4);
    SDL_LockSurface(surface_);
    for (int y = 0; y < h; ++y)
      std::memcpy(&rgba[size_t(y) * w * 4], static_cast<uint8_t*>(surface_->pixels) + size_t(y) * surface_->pitch,
                  size_t(w) * 4);
    SDL_UnlockSurface(surface_);
    return true;
  }
  if (kept_.empty()) return false;
  rgba = kept_;
  w = keptW_;
  h = keptH_;
  return true;
}

}  // namespace engine
