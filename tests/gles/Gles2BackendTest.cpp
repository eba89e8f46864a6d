// The GLES 2 backend on an EGL context with no display (Mesa's llvmpipe), drawing the same
// calls as the software renderer: pictures, tints, both blend modes, a render target shown
// through a sprite, nested clips; batching and trimming; a lost context made again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "GlesFixture.h"
#include "engine/base/Ref.h"
#include "engine/render/SdlRenderer.h"

using namespace engine;
using glestest::rectQuad;
using glestest::shareOff;

namespace {

// A quad turned by `deg` about its centre.
Quad turned(float cx, float cy, float half, float deg, Color4B c) {
  Quad q = rectQuad(-half, -half, half, half, c);
  const float a = deg * 3.14159265f / 180, s = std::sin(a), co = std::cos(a);
  for (V2F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
    const float x = v->pos.x, y = v->pos.y;
    v->pos = {cx + x * co - y * s, cy + x * s + y * co};
  }
  return q;
}

// A w x h picture: a colour gradient with a transparent frame `border` texels wide and a
// half-transparent band, so straight alpha, linear sampling and trimming all show.
std::vector<uint8_t> picture(int w, int h, int border) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(255 * x / std::max(1, w - 1));
      p[1] = uint8_t(255 * y / std::max(1, h - 1));
      p[2] = 160;
      const bool inside = x >= border && y >= border && x < w - border && y < h - border;
      p[3] = !inside ? 0 : (y < h / 3 ? 128 : 255);
    }
  return px;
}

Color4B pixel(const std::vector<uint8_t>& px, int w, int h, int x, int yUp) {
  const uint8_t* p = &px[(size_t(h - 1 - yUp) * w + size_t(x)) * 4];
  return Color4B(p[0], p[1], p[2], p[3]);
}

::testing::AssertionResult near(Color4B got, Color4B want, int tol = 12) {
  auto d = [](int a, int b) { return std::abs(a - b); };
  if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                       << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

class Gles2Backend : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    soft = SdlRenderer::createSoftware(800, 480, &err);
    ASSERT_TRUE(soft) << err;
    // SDL's own GL renderer draws the same calls: the measure our backend is held to.
    sdlGl = SdlRenderer::createOffscreenGL(800, 480, &err);
    ASSERT_TRUE(sdlGl) << err;
    sdlGl->setKeepFrames(true);
    const eglctx::Context::Saved sdlContext = sdlContext_ = eglctx::Context::saveCurrent();  // SDL's, on EGL too
    if (!gles.open(800, 480, &err)) GTEST_SKIP() << "no EGL GLES 2 context here: " << err;
    // SDL believes its context current all along: it must be, around its calls.
    tee.reset(new glestest::TeeRenderer({glestest::Leg{soft.get(), nullptr, nullptr},
                                         glestest::Leg{sdlGl.get(), [sdlContext] { eglctx::Context::restore(sdlContext); },
                                                       nullptr},
                                         gles.leg()}));
    gles.context->makeCurrent();
    tee->setDesignSize(Size(800, 480));
  }
  void TearDown() override {
    textures.clear();  // while the renderers live
    AutoreleasePool::current().drain();
    if (gles.context) gles.context->makeCurrent();
    tee.reset();
    gles.renderer.reset();
    gles.context.reset();
    if (sdlGl) eglctx::Context::restore(sdlContext_);
    sdlGl.reset();
    soft.reset();
  }
  Texture2D* texture(const std::vector<uint8_t>& px, int w, int h, bool target = false) {
    RefPtr<Texture2D> t = Texture2D::create("", w, h);
    EXPECT_TRUE(tee->uploadTexture(t.get(), target ? nullptr : px.data(), w, h, target));
    textures.push_back(t);
    return t.get();
  }
  void frameBoth() {
    ASSERT_TRUE(soft->readPixels(softPx, w, h));
    ASSERT_TRUE(gles.renderer->readPixels(glesPx, w, h));
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 480);
    gles.context->makeCurrent();
    EXPECT_EQ(gles.renderer->takeGlError(), 0u) << "GL error after the frame";
  }
  // Everything the engine draws with, in one frame.
  void drawScene(Texture2D* pic, Texture2D* target) {
    tee->beginFrame(Color4B(20, 40, 60, 255));
    tee->drawQuads(nullptr, std::vector<Quad>{rectQuad(0, 0, 800, 60, Color4B(90, 30, 30, 255))}.data(), 1,
                   BlendMode::Normal);
    // Tinted, half-transparent and additive pictures; a turned one.
    Quad q[3] = {rectQuad(40, 100, 240, 300, Color4B(255, 255, 255, 255)),
                 rectQuad(260, 100, 460, 300, Color4B(255, 200, 120, 160)),
                 turned(600, 200, 90, 30, Color4B(255, 255, 255, 255))};
    tee->drawQuads(pic, q, 3, BlendMode::Normal);
    Quad glow = rectQuad(150, 150, 350, 250, Color4B(120, 160, 255, 200));
    tee->drawQuads(pic, &glow, 1, BlendMode::Additive);
    // A render target: a plain square and the picture baked in, shown through a sprite
    // (flipped: its rows are stored bottom first).
    const Color4B clear(0, 0, 0, 0);
    tee->pushTarget(target, &clear);
    Quad inT[2] = {rectQuad(8, 8, 56, 56, Color4B(40, 220, 90, 255)), rectQuad(20, 20, 100, 100, Color4B(255, 255, 255, 200))};
    tee->drawQuads(nullptr, &inT[0], 1, BlendMode::Normal);
    tee->drawQuads(pic, &inT[1], 1, BlendMode::Normal);
    tee->popTarget();
    Quad shown = rectQuad(40, 320, 168, 448, Color4B(255, 255, 255, 255), 0, 1, 1, 0);
    tee->drawQuads(target, &shown, 1, BlendMode::Normal);
    // Nested clips: only their intersection shows.
    tee->pushClip(Rect(500, 320, 200, 120));
    tee->pushClip(Rect(560, 300, 300, 100));
    Quad big = rectQuad(450, 280, 790, 470, Color4B(250, 220, 40, 255));
    tee->drawQuads(nullptr, &big, 1, BlendMode::Normal);
    tee->popClip();
    tee->popClip();
    // Triangles, as the wave effect and particles send them.
    V2F_C4B_T2F tri[3];
    tri[0].pos = {300, 330}, tri[1].pos = {460, 330}, tri[2].pos = {380, 460};
    tri[0].color = tri[1].color = tri[2].color = Color4B(200, 80, 220, 255);
    const int idx[3] = {0, 1, 2};
    tee->drawTriangles(nullptr, tri, 3, idx, 3, BlendMode::Normal);
    tee->endFrame();
  }

  std::unique_ptr<SdlRenderer> soft, sdlGl;
  eglctx::Context::Saved sdlContext_;
  glestest::GlesLeg gles;
  std::unique_ptr<glestest::TeeRenderer> tee;
  std::vector<RefPtr<Texture2D>> textures;
  std::vector<uint8_t> softPx, glesPx;
  int w = 0, h = 0;
};

TEST_F(Gles2Backend, DrawsWhatTheSoftwareRendererDraws) {
  std::printf("EGL platform: %s\n", gles.context->platform());
  Texture2D* pic = texture(picture(37, 23, 3), 37, 23);  // not a power of two
  Texture2D* target = texture({}, 128, 128, true);
  drawScene(pic, target);
  frameBoth();
  glestest::keep("backend_soft", softPx, w, h);
  glestest::keep("backend_gles2", glesPx, w, h);
  std::vector<uint8_t> sdlPx;
  ASSERT_TRUE(sdlGl->readPixels(sdlPx, w, h));
  glestest::keep("backend_sdl_gl", sdlPx, w, h);
  const double off = shareOff(softPx, glesPx), sdlOff = shareOff(softPx, sdlPx);
  std::printf("pixels off the software renderer's by more than 16 levels: GLES 2 %.3f %%, SDL's GL %.3f %%\n",
              off * 100, sdlOff * 100);
  EXPECT_LE(off, sdlOff);
  // The pictures themselves, so that two blank frames cannot agree.
  struct Probe {
    const char* what;
    int x, y;
    Color4B want;
  };
  const Probe probes[] = {
      {"clear colour", 780, 300, Color4B(20, 40, 60, 255)},
      {"plain quad", 400, 30, Color4B(90, 30, 30, 255)},
      {"clip intersection", 620, 360, Color4B(250, 220, 40, 255)},
      {"outside the inner clip", 520, 360, Color4B(20, 40, 60, 255)},
      {"outside the outer clip", 750, 360, Color4B(20, 40, 60, 255)},
      {"target's square", 48, 330, Color4B(40, 220, 90, 255)},
      {"target's empty corner", 160, 440, Color4B(20, 40, 60, 255)},
      {"triangle", 380, 360, Color4B(200, 80, 220, 255)},
      {"picture's transparent frame", 42, 110, Color4B(20, 40, 60, 255)},
  };
  for (const Probe& p : probes) {
    EXPECT_TRUE(near(pixel(glesPx, w, h, p.x, p.y), p.want)) << p.what << " (GLES 2)";
    EXPECT_TRUE(near(pixel(softPx, w, h, p.x, p.y), p.want)) << p.what << " (software)";
  }
  // Additive light over the picture is brighter than the picture alone.
  const Color4B lit = pixel(glesPx, w, h, 200, 200), plain = pixel(glesPx, w, h, 100, 200);
  EXPECT_GT(lit.b, plain.b);
}

TEST_F(Gles2Backend, BatchesByTextureAndBlendAndTrimsClearEdges) {
  Texture2D* a = texture(picture(64, 64, 16), 64, 64);
  Texture2D* b = texture(picture(64, 64, 0), 64, 64);
  std::vector<Quad> quads;
  for (int i = 0; i < 100; ++i)
    quads.push_back(rectQuad(float(i % 20) * 40, float(i / 20) * 80, float(i % 20) * 40 + 64, float(i / 20) * 80 + 64,
                             Color4B(255, 255, 255, 255)));
  struct Case {
    const char* name;
    bool alternate;      // a's and b's quads in turn
    BlendMode second;    // the blend of every other quad
    int calls;
  };
  const Case cases[] = {
      {"one texture, one blend", false, BlendMode::Normal, 1},
      {"two textures in turn", true, BlendMode::Normal, 100},
      {"one texture, blends in turn", false, BlendMode::Additive, 100},
  };
  for (const Case& c : cases) {
    gles.context->makeCurrent();
    gles.renderer->resetStats();
    gles.renderer->beginFrame(Color4B(0, 0, 0, 255));
    for (int i = 0; i < 100; ++i)
      gles.renderer->drawQuads(c.alternate && i % 2 ? b : a, &quads[size_t(i)], 1, i % 2 ? c.second : BlendMode::Normal);
    gles.renderer->endFrame();
    EXPECT_EQ(gles.renderer->stats().drawCalls, c.calls) << c.name;
    EXPECT_EQ(gles.renderer->stats().quads, 100) << c.name;
    EXPECT_EQ(gles.renderer->takeGlError(), 0u) << c.name;
  }
  // a's frame is clear 16 texels deep: its quads go out shrunk; b shows everywhere.
  gles.renderer->resetStats();
  gles.renderer->beginFrame(Color4B(0, 0, 0, 255));
  gles.renderer->drawQuads(a, quads.data(), 10, BlendMode::Normal);
  gles.renderer->drawQuads(b, quads.data() + 10, 10, BlendMode::Normal);
  gles.renderer->endFrame();
  EXPECT_EQ(gles.renderer->stats().trimmed, 10);
  // And the shrinking changes no pixel of consequence.
  std::vector<uint8_t> trimmed, whole;
  ASSERT_TRUE(gles.renderer->readPixels(trimmed, w, h));
  gles.renderer->setTrimTransparent(false);
  gles.renderer->beginFrame(Color4B(0, 0, 0, 255));
  gles.renderer->drawQuads(a, quads.data(), 10, BlendMode::Normal);
  gles.renderer->drawQuads(b, quads.data() + 10, 10, BlendMode::Normal);
  gles.renderer->endFrame();
  ASSERT_TRUE(gles.renderer->readPixels(whole, w, h));
  EXPECT_EQ(shareOff(trimmed, whole, 2), 0.0);
}

TEST_F(Gles2Backend, ALostContextGivesTheSamePictureWithNewNames) {
  Texture2D* pic = texture(picture(37, 23, 3), 37, 23);
  Texture2D* target = texture({}, 128, 128, true);
  gles.context->makeCurrent();
  gles.renderer->setTextureNearest(pic, true);  // kept through the loss
  drawScene(pic, target);
  frameBoth();
  const std::vector<uint8_t> before = glesPx;
  const unsigned oldName = gles.renderer->glName(pic);
  ASSERT_NE(oldName, 0u);

  // The surface goes with its context; a new one comes, as on the phone after a pause.
  gles.context->makeCurrent();
  gles.renderer->contextLost();
  gles.context.reset();
  std::string err;
  gles.context = eglctx::Context::create(800, 480, &err);
  ASSERT_TRUE(gles.context) << err;
  ASSERT_TRUE(gles.renderer->contextRestored(&err)) << err;
  EXPECT_EQ(gles.renderer->glName(pic), 0u) << "a name of the old context is still held";

  // The target is not drawn again: its picture must come back from what was kept.
  gles.renderer->beginFrame(Color4B(20, 40, 60, 255));
  Quad shown = rectQuad(40, 320, 168, 448, Color4B(255, 255, 255, 255), 0, 1, 1, 0);
  gles.renderer->drawQuads(target, &shown, 1, BlendMode::Normal);
  gles.renderer->endFrame();
  std::vector<uint8_t> onlyTarget;
  ASSERT_TRUE(gles.renderer->readPixels(onlyTarget, w, h));
  EXPECT_TRUE(near(pixel(onlyTarget, w, h, 48, 330), Color4B(40, 220, 90, 255))) << "the target's pixels";

  drawScene(pic, target);
  frameBoth();
  glestest::keep("backend_after_loss", glesPx, w, h);
  EXPECT_LT(shareOff(before, glesPx), 0.001) << "the frame after the loss is not the frame before";
  EXPECT_EQ(gles.renderer->staleBinds(), 0);
  EXPECT_NE(gles.renderer->glName(pic), 0u);
  EXPECT_NE(gles.renderer->glName(target), 0u);
  EXPECT_GT(gles.renderer->contextGeneration(), 1);
}

TEST_F(Gles2Backend, ATargetFilledBeforeAnyFrameKeepsItsPicture) {
  // A render texture made with the scene is filled before the first frame is ever begun.
  Texture2D* target = texture({}, 64, 64, true);
  const Color4B clear(0, 0, 0, 0);
  tee->pushTarget(target, &clear);
  Quad q = rectQuad(0, 0, 64, 64, Color4B(230, 60, 160, 255));
  tee->drawQuads(nullptr, &q, 1, BlendMode::Normal);
  tee->popTarget();
  tee->beginFrame(Color4B(0, 0, 0, 255));
  Quad shown = rectQuad(100, 100, 164, 164, Color4B(255, 255, 255, 255), 0, 1, 1, 0);
  tee->drawQuads(target, &shown, 1, BlendMode::Normal);
  tee->endFrame();
  frameBoth();
  EXPECT_TRUE(near(pixel(glesPx, w, h, 132, 132), Color4B(230, 60, 160, 255))) << "GLES 2";
  EXPECT_TRUE(near(pixel(softPx, w, h, 132, 132), Color4B(230, 60, 160, 255))) << "software";
}

TEST_F(Gles2Backend, ATextureNeverUploadedOrTooBigDrawsNothing) {
  gles.context->makeCurrent();
  RefPtr<Texture2D> stranger = Texture2D::create("", 8, 8);
  EXPECT_FALSE(gles.renderer->uploadTexture(stranger.get(), nullptr, 0, 8, false));
  EXPECT_FALSE(gles.renderer->uploadTexture(stranger.get(), nullptr, 20000, 8, false));
  gles.renderer->beginFrame(Color4B(0, 0, 0, 255));
  Quad q = rectQuad(0, 0, 800, 480, Color4B(255, 255, 255, 255));
  gles.renderer->drawQuads(stranger.get(), &q, 1, BlendMode::Normal);
  // Drawing into a target that is not ours must not land on the screen.
  gles.renderer->pushTarget(stranger.get(), nullptr);
  gles.renderer->drawQuads(nullptr, &q, 1, BlendMode::Normal);
  gles.renderer->popTarget();
  gles.renderer->endFrame();
  std::vector<uint8_t> px;
  ASSERT_TRUE(gles.renderer->readPixels(px, w, h));
  EXPECT_TRUE(near(pixel(px, w, h, 400, 240), Color4B(0, 0, 0, 255)));
  EXPECT_EQ(gles.renderer->stats().drawCalls, 0);
  EXPECT_EQ(gles.renderer->takeGlError(), 0u);
}

}  // namespace
