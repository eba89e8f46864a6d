// What the renderers leave out of the rasteriser's work must not change a pixel: an opaque
// picture at full opacity drawn without blending, and quads wholly outside the target not
// sent. Each case runs on the software renderer, SDL's GL renderer and our GLES 2 backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "GlesFixture.h"
#include "engine/base/Ref.h"
#include "engine/render/FillRules.h"
#include "engine/render/SdlRenderer.h"

using namespace engine;
using glestest::rectQuad;

namespace {

// Turned a quarter anticlockwise about its centre, as the sea's background is shown.
Quad quarterTurned(Quad q) {
  const float cx = (q.bl.pos.x + q.tr.pos.x) / 2, cy = (q.bl.pos.y + q.tr.pos.y) / 2;
  for (V2F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
    const float x = v->pos.x - cx, y = v->pos.y - cy;
    v->pos = {cx - y, cy + x};
  }
  return q;
}

// A gradient of w columns, fully opaque; `extra` columns more on the right repeat the last
// one (as edge clamping does) and one texel of them far out is a shade short of opaque, so
// the picture is not opaque though its first w columns sample the same.
std::vector<uint8_t> sea(int w, int h, int extra) {
  const int W = w + extra;
  std::vector<uint8_t> px(size_t(W) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* p = &px[(size_t(y) * W + x) * 4];
      const int c = std::min(x, w - 1);
      p[0] = uint8_t(c * 3 + y), p[1] = uint8_t(90 + y * 2), p[2] = uint8_t(200 - c), p[3] = 255;
    }
  if (extra) px[(size_t(h / 2) * W + W - 1) * 4 + 3] = 254;
  return px;
}

// Half-transparent, to lie over and under the sea.
std::vector<uint8_t> glass(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = 250, px[i + 1] = 120, px[i + 2] = 30, px[i + 3] = 140;
  return px;
}

class Fill : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    soft = SdlRenderer::createSoftware(800, 480, &err);
    ASSERT_TRUE(soft) << err;
    sdlGl = SdlRenderer::createOffscreenGL(800, 480, &err);
    ASSERT_TRUE(sdlGl) << err;
    sdlGl->setKeepFrames(true);
    sdlContext = eglctx::Context::saveCurrent();
    if (!gles.open(800, 480, &err)) GTEST_SKIP() << "no EGL GLES 2 context here: " << err;
    const eglctx::Context::Saved sdlCtx = sdlContext;
    legs = {{"software", glestest::Leg{soft.get(), nullptr, nullptr}},
            {"SDL's GL", glestest::Leg{sdlGl.get(), [sdlCtx] { eglctx::Context::restore(sdlCtx); }, nullptr}},
            {"GLES 2", gles.leg()}};
    for (auto& l : legs) in(l.second, [](Renderer* r) { r->setDesignSize(Size(800, 480)); });
  }
  void TearDown() override {
    AutoreleasePool::current().drain();
    if (gles.context) gles.context->makeCurrent();
    gles.renderer.reset();
    gles.context.reset();
    if (sdlGl) eglctx::Context::restore(sdlContext);
    sdlGl.reset();
    soft.reset();
  }
  // Runs f on one backend with its context current; its textures go before the context does.
  template <typename F>
  void in(glestest::Leg& l, F f) {
    if (l.enter) l.enter();
    f(l.renderer);
    textures.clear();
    AutoreleasePool::current().drain();
    if (l.leave) l.leave();
  }
  Texture2D* texture(Renderer* r, const std::vector<uint8_t>& px, int w, int h, bool target = false) {
    RefPtr<Texture2D> t = Texture2D::create("", w, h);
    EXPECT_TRUE(r->uploadTexture(t.get(), target ? nullptr : px.data(), w, h, target));
    textures.push_back(t);
    return t.get();
  }
  std::vector<uint8_t> pixels(Renderer* r) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(r->readPixels(px, w, h));
    return px;
  }

  std::unique_ptr<SdlRenderer> soft, sdlGl;
  eglctx::Context::Saved sdlContext;
  glestest::GlesLeg gles;
  std::vector<std::pair<const char*, glestest::Leg>> legs;
  std::vector<RefPtr<Texture2D>> textures;
};

TEST(FillRules, OpaquePicturesAndQuadsOutsideTheTarget) {
  std::vector<uint8_t> px = sea(8, 4, 0);
  EXPECT_TRUE(everyTexelOpaque(px.data(), 8, 4));
  px[5 * 4 + 3] = 254;
  EXPECT_FALSE(everyTexelOpaque(px.data(), 8, 4));
  EXPECT_FALSE(everyTexelOpaque(nullptr, 8, 4));

  struct Case {
    const char* name;
    float x0, y0, x1, y1;
    bool outside;
  };
  // A 100 by 50 target; corners more than a pixel beyond one edge are outside.
  const Case cases[] = {
      {"inside", 10, 10, 40, 40, false},
      {"over the left edge", -20, 10, 0.5f, 40, false},
      {"left, within the pixel of margin", -20, 10, -0.5f, 40, false},
      {"left", -20, 10, -1.5f, 40, true},
      {"right", 101.5f, 10, 130, 40, true},
      {"below", 10, -30, 40, -2, true},
      {"above", 10, 52, 40, 90, true},
      {"larger than the target on every side", -50, -50, 200, 200, false},
      {"beyond two edges, over the corner", -30, -30, 5, 5, false},
      {"beyond a corner", -30, -30, -5, -5, true},
  };
  for (const Case& c : cases) {
    QuadVertex v[4] = {{c.x0, c.y0, 0, 0, 0, 0, 0, 0}, {c.x1, c.y0, 0, 0, 0, 0, 0, 0},
                       {c.x0, c.y1, 0, 0, 0, 0, 0, 0}, {c.x1, c.y1, 0, 0, 0, 0, 0, 0}};
    EXPECT_EQ(outsideTarget(v, 4, 100, 50), c.outside) << c.name;
  }
  QuadVertex nan[4] = {{-20, 10, 0, 0, 0, 0, 0, 0}, {-20, 40, 0, 0, 0, 0, 0, 0},
                       {std::nanf(""), 10, 0, 0, 0, 0, 0, 0}, {-30, 40, 0, 0, 0, 0, 0, 0}};
  EXPECT_FALSE(outsideTarget(nan, 4, 100, 50)) << "a corner that is not a number";
}

// The same frame with the sea picture opaque and with its twin that is not (the same texels,
// in the left half of a picture twice as wide): not one byte apart, on every backend.
TEST_F(Fill, AnOpaquePictureDrawnUnblendedGivesTheSamePixels) {
  const int W = 64, H = 32;
  struct Case {
    const char* name;
    Color4B tint;
    BlendMode blend;
    bool turned, intoTarget;
    int opaqueQuads;  // drawn unblended with the opaque picture
  };
  const Case cases[] = {
      {"plain, stretched over the screen", Color4B(255, 255, 255, 255), BlendMode::Normal, false, false, 1},
      {"turned a quarter, as the background", Color4B(255, 255, 255, 255), BlendMode::Normal, true, false, 1},
      {"tinted at full opacity", Color4B(200, 150, 90, 255), BlendMode::Normal, false, false, 1},
      {"into a render target", Color4B(255, 255, 255, 255), BlendMode::Normal, false, true, 1},
      {"faded: blended", Color4B(255, 255, 255, 128), BlendMode::Normal, false, false, 0},
      {"additive: blended", Color4B(255, 255, 255, 255), BlendMode::Additive, false, false, 0},
  };
  for (auto& leg : legs) {
    for (const Case& c : cases) {
      std::vector<uint8_t> frames[2];
      int opaque[2] = {0, 0};
      in(leg.second, [&](Renderer* r) {
        Texture2D* top = texture(r, glass(32, 32), 32, 32);
        Texture2D* target = texture(r, {}, 256, 128, true);
        for (int twin = 0; twin < 2; ++twin) {
          Texture2D* pic = texture(r, sea(W, H, twin ? W : 0), twin ? 2 * W : W, H);
          const float u1 = twin ? 0.5f : 1;  // the same texels either way
          Quad under = rectQuad(100, 100, 300, 300, Color4B(255, 255, 255, 255));
          Quad q = rectQuad(-40, -20, 840, 500, c.tint, 0, 0, u1, 1);
          if (c.turned) q = quarterTurned(q);
          Quad over = rectQuad(350, 150, 550, 350, Color4B(255, 255, 255, 255));
          r->resetStats();
          r->beginFrame(Color4B(10, 20, 30, 255));
          if (c.intoTarget) {
            const Color4B clear(0, 0, 0, 0);
            r->pushTarget(target, &clear);
            Quad inT = rectQuad(0, 0, 256, 128, c.tint, 0, 0, u1, 1);
            r->drawQuads(pic, &inT, 1, c.blend);
            r->popTarget();
            Quad shown = rectQuad(0, 0, 800, 480, Color4B(255, 255, 255, 255), 0, 1, 1, 0);
            r->drawQuads(target, &shown, 1, BlendMode::Normal);
          } else {
            r->drawQuads(top, &under, 1, BlendMode::Normal);
            r->drawQuads(pic, &q, 1, c.blend);
          }
          r->drawQuads(top, &over, 1, BlendMode::Normal);
          r->endFrame();
          opaque[twin] = r->stats().opaque;
          frames[twin] = pixels(r);
        }
      });
      const std::string what = std::string(leg.first) + ": " + c.name;
      EXPECT_EQ(opaque[0], c.opaqueQuads) << what;
      EXPECT_EQ(opaque[1], 0) << what << " (the twin is not opaque)";
      ASSERT_EQ(frames[0].size(), size_t(800 * 480 * 4)) << what;
      ASSERT_EQ(frames[0].size(), frames[1].size()) << what;
      size_t apart = 0;
      for (size_t i = 0; i < frames[0].size(); ++i) apart += frames[0][i] != frames[1][i];
      EXPECT_EQ(apart, 0u) << what << ": bytes apart";
      // The glass drawn before the sea is covered by it, the glass after shows.
      const uint8_t* mid = &frames[0][(size_t(480 - 200) * 800 + 200) * 4];
      const uint8_t* glassed = &frames[0][(size_t(480 - 250) * 800 + 450) * 4];
      if (!c.intoTarget && c.tint.a == 255 && c.blend == BlendMode::Normal) {
        EXPECT_NE(std::memcmp(mid, glassed, 3), 0) << what;
      }
    }
  }
}

TEST_F(Fill, QuadsWhollyOutsideTheTargetAreNotSent) {
  for (auto& leg : legs) {
    in(leg.second, [&](Renderer* r) {
      std::vector<uint8_t> red(32 * 32 * 4), blue(32 * 32 * 4);
      for (size_t i = 0; i < red.size(); i += 4) red[i] = 230, red[i + 3] = 255, blue[i + 2] = 230, blue[i + 3] = 255;
      Texture2D* a = texture(r, red, 32, 32);
      Texture2D* b = texture(r, blue, 32, 32);
      Texture2D* target = texture(r, {}, 64, 64, true);
      // a, then b off screen, then a again: one run of a, b never sent.
      const Quad on1 = rectQuad(10, 10, 60, 60, Color4B(255, 255, 255, 255));
      const Quad off = rectQuad(-200, 10, -150, 60, Color4B(255, 255, 255, 255));
      const Quad edge = rectQuad(780, 430, 830, 490, Color4B(255, 255, 255, 255));  // over the corner
      const Quad several[3] = {rectQuad(100, 500, 150, 560, Color4B(255, 255, 255, 255)), on1,
                               rectQuad(900, 10, 950, 60, Color4B(255, 255, 255, 255))};
      r->resetStats();
      r->beginFrame(Color4B(0, 0, 0, 255));
      r->drawQuads(a, &on1, 1, BlendMode::Normal);
      r->drawQuads(b, &off, 1, BlendMode::Normal);
      r->drawQuads(a, &edge, 1, BlendMode::Normal);
      r->drawQuads(a, several, 3, BlendMode::Normal);
      // Inside a 64-pixel target, a quad at x 100 is outside; on the screen it is not.
      const Color4B clear(0, 0, 0, 0);
      r->pushTarget(target, &clear);
      const Quad pastTarget = rectQuad(100, 10, 140, 50, Color4B(255, 255, 255, 255));
      r->drawQuads(b, &pastTarget, 1, BlendMode::Normal);
      r->popTarget();
      r->drawQuads(b, &pastTarget, 1, BlendMode::Normal);
      r->endFrame();
      const std::string what = leg.first;
      EXPECT_EQ(r->stats().culled, 4) << what;
      EXPECT_EQ(r->stats().quads, 4) << what;
      EXPECT_EQ(r->stats().drawCalls, 2) << what << ": one run of a, then b on the screen";
      const std::vector<uint8_t> px = pixels(r);
      auto at = [&](int x, int yUp) { return &px[(size_t(479 - yUp) * 800 + size_t(x)) * 4]; };
      EXPECT_GT(at(795, 475)[0], 200) << what << ": the quad over the corner shows";
      EXPECT_GT(at(120, 30)[2], 200) << what << ": the quad past the target shows on the screen";
      EXPECT_EQ(at(30, 30)[2], 0) << what;
    });
  }
}

}  // namespace
