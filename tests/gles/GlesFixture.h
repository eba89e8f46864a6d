// What the GLES 2 backend's tests share: an EGL context with no display, the backend on it,
// a renderer that hands every call to several backends (so that they draw exactly the same
// frames), and the measure the pictures are held to.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EglContext.h"
#include "engine/render/Gles2Renderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/Texture2D.h"

namespace glestest {

// An upright quad from (x0, y0) to (x1, y1) in one colour, showing the texture's (u0, v0)-(u1, v1).
inline engine::Quad rectQuad(float x0, float y0, float x1, float y1, engine::Color4B c, float u0 = 0,
                             float v0 = 0, float u1 = 1, float v1 = 1) {
  engine::Quad q;
  q.bl.pos = {x0, y0}, q.bl.u = u0, q.bl.v = v1;
  q.br.pos = {x1, y0}, q.br.u = u1, q.br.v = v1;
  q.tl.pos = {x0, y1}, q.tl.u = u0, q.tl.v = v0;
  q.tr.pos = {x1, y1}, q.tr.u = u1, q.tr.v = v0;
  q.bl.color = q.br.color = q.tl.color = q.tr.color = c;
  return q;
}

// The share of pixels (0..1) where any of R, G, B differs by more than `levels`.
inline double shareOff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int levels = 16) {
  if (a.size() != b.size() || a.empty()) return 1.0;
  size_t off = 0;
  for (size_t i = 0; i < a.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a[i + c]) - int(b[i + c])) > levels) {
        ++off;
        break;
      }
  return double(off) / double(a.size() / 4);
}

// Pictures land in build/screenshots for a person to look at.
inline void keep(const std::string& name, const std::vector<uint8_t>& rgba, int w, int h) {
  const std::filesystem::path dir = std::filesystem::path(SEABRISK_RESOURCES_DIR).parent_path() / "screenshots";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  engine::savePng((dir / ("gles_" + name + ".png")).string(), rgba.data(), w, h);
}

// One backend of a tee, with what must be current around its calls (a GL context).
struct Leg {
  engine::Renderer* renderer = nullptr;
  std::function<void()> enter, leave;
};

// Hands every call to each leg in turn. Textures are uploaded to all of them; the texture's
// owner is the tee, which gives destroy and sampling calls to every leg.
class TeeRenderer : public engine::Renderer {
 public:
  explicit TeeRenderer(std::vector<Leg> legs) : legs_(std::move(legs)) {}
  const char* backendName() const override { return "tee"; }
  // Off: frames are walked but drawn by nobody (texture uploads, and what is drawn into a
  // render target, still go through: a target filled once is kept by its owner).
  void setDrawing(bool on) { drawing_ = on; }
  engine::Renderer* leg(size_t i) const { return legs_[i].renderer; }

  void setDesignSize(const engine::Size& d) override {
    each([&](engine::Renderer* r) { r->setDesignSize(d); });
  }
  engine::Size getDesignSize() const override { return legs_[0].renderer->getDesignSize(); }
  engine::Size getOutputSize() const override { return legs_[0].renderer->getOutputSize(); }
  void beginFrame(const engine::Color4B& c) override {
    if (drawing_) each([&](engine::Renderer* r) {
      r->resetStats();
      r->beginFrame(c);
    });
  }
  void endFrame() override {
    depth_ = 0;
    if (drawing_) each([&](engine::Renderer* r) { r->endFrame(); });
    stats_ = legs_.back().renderer->stats();
  }
  void drawQuads(engine::Texture2D* t, const engine::Quad* q, int n, engine::BlendMode b) override {
    if (drawing_ || depth_) each([&](engine::Renderer* r) { r->drawQuads(t, q, n, b); });
  }
  void drawTriangles(engine::Texture2D* t, const engine::V2F_C4B_T2F* v, int nv, const int* idx, int ni,
                     engine::BlendMode b) override {
    if (drawing_ || depth_) each([&](engine::Renderer* r) { r->drawTriangles(t, v, nv, idx, ni, b); });
  }
  void pushClip(const engine::Rect& rc) override {
    if (drawing_ || depth_) each([&](engine::Renderer* r) { r->pushClip(rc); });
  }
  void popClip() override {
    if (drawing_ || depth_) each([&](engine::Renderer* r) { r->popClip(); });
  }
  void pushTarget(engine::Texture2D* t, const engine::Color4B* c) override {
    ++depth_;
    each([&](engine::Renderer* r) { r->pushTarget(t, c); });
    restoreOwner(t);
  }
  void popTarget() override {
    if (depth_ > 0) --depth_;
    each([&](engine::Renderer* r) { r->popTarget(); });
  }
  bool uploadTexture(engine::Texture2D* t, const uint8_t* px, int w, int h, bool target) override {
    bool ok = true;
    each([&](engine::Renderer* r) { ok = r->uploadTexture(t, px, w, h, target) && ok; });
    restoreOwner(t);
    return ok;
  }
  void destroyTexture(engine::Texture2D* t) override {
    each([&](engine::Renderer* r) { r->destroyTexture(t); });
    t->owner = nullptr;
    t->handle = nullptr;
  }
  void setTextureNearest(engine::Texture2D* t, bool nearest) override {
    each([&](engine::Renderer* r) { r->setTextureNearest(t, nearest); });
  }
  bool readPixels(std::vector<uint8_t>& px, int& w, int& h) override { return legs_[0].renderer->readPixels(px, w, h); }
  bool restoresTextures() const override { return true; }

  bool readLeg(size_t i, std::vector<uint8_t>& px) {
    int w = 0, h = 0;
    return legs_[i].renderer->readPixels(px, w, h);
  }

 private:
  template <typename F>
  void each(F f) {
    for (auto& l : legs_) {
      if (l.enter) l.enter();
      f(l.renderer);
      if (l.leave) l.leave();
    }
  }
  void restoreOwner(engine::Texture2D* t) {
    if (!t) return;
    t->owner = this;
    t->handle = this;
  }
  std::vector<Leg> legs_;
  bool drawing_ = true;
  int depth_ = 0;
};

// A GLES 2 backend on its own EGL context (surfaceless on Mesa, else a pbuffer).
struct GlesLeg {
  std::unique_ptr<eglctx::Context> context;
  std::unique_ptr<engine::Gles2Renderer> renderer;
  eglctx::Context::Saved saved;

  bool open(int w, int h, std::string* error) {
    saved = eglctx::Context::saveCurrent();
    context = eglctx::Context::create(w, h, error);
    if (!context) return false;
    renderer = engine::Gles2Renderer::create(eglctx::Context::proc, error);
    if (renderer) {
      renderer->setOutputSize(w, h);
      renderer->setKeepFrames(true);
    }
    eglctx::Context::restore(saved);
    return renderer != nullptr;
  }
  Leg leg() {
    Leg l;
    l.renderer = renderer.get();
    l.enter = [this] {
      saved = eglctx::Context::saveCurrent();
      context->makeCurrent();
    };
    l.leave = [this] {
      if (saved.context) eglctx::Context::restore(saved);
      else context->release();  // nothing was current: leave nothing current
    };
    return l;
  }
};

}  // namespace glestest
