// The SDL backend on its offscreen software surface: real pixels, no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include "common/CountingRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/sprite/Texture2D.h"

using namespace engine;

namespace {

// A texture held by the test; the pool's claim goes when the fixture drains it.
struct TexKey {
  RefPtr<Texture2D> t;
  TexKey() {
    t = Texture2D::create("test", 1, 1);
  }
};
Texture2D* key(TexKey& k) { return k.t.get(); }

Quad rectQuad(float x0, float y0, float x1, float y1, Color4B c) {
  Quad q;
  q.bl.pos = {x0, y0}; q.bl.u = 0; q.bl.v = 1;
  q.br.pos = {x1, y0}; q.br.u = 1; q.br.v = 1;
  q.tl.pos = {x0, y1}; q.tl.u = 0; q.tl.v = 0;
  q.tr.pos = {x1, y1}; q.tr.u = 1; q.tr.v = 0;
  q.bl.color = q.br.color = q.tl.color = q.tr.color = c;
  return q;
}

struct Frame {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  // Pixel at design point (x, y) for an unscaled 800 by 480 frame (y up).
  Color4B at(int x, int yUp) const {
    int y = h - 1 - yUp;
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
  }
  Color4B atPixel(int x, int y) const {
    const uint8_t* p = &px[(size_t(y) * w + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
  }
};

Frame grab(SdlRenderer& r) {
  Frame f;
  EXPECT_TRUE(r.readPixels(f.px, f.w, f.h));
  return f;
}

::testing::AssertionResult near(Color4B got, Color4B want, int tol = 3) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol && d(got.a, want.a) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                       << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                       << int(want.b) << "," << int(want.a) << ")";
}

const Color4B kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kWhite(255, 255, 255, 255);

class SdlSoftware : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    r = SdlRenderer::createSoftware(800, 480, &err);
    ASSERT_TRUE(r) << err;
    r->setDesignSize(Size(800, 480));
  }
  void TearDown() override {
    r.reset();
    AutoreleasePool::current().drain();
  }
  std::unique_ptr<SdlRenderer> r;
};

}  // namespace

TEST_F(SdlSoftware, DesignSpaceIsYUpAndStretchedExactFit) {
  r->beginFrame(kBlack);
  Quad q = rectQuad(100, 100, 200, 150, kRed);
  r->drawQuads(nullptr, &q, 1, BlendMode::Normal);
  r->endFrame();
  Frame f = grab(*r);
  ASSERT_EQ(f.w, 800);
  ASSERT_EQ(f.h, 480);
  EXPECT_TRUE(near(f.at(150, 125), kRed));
  EXPECT_TRUE(near(f.at(150, 90), kBlack));
  EXPECT_TRUE(near(f.at(150, 160), kBlack));
  EXPECT_TRUE(near(f.atPixel(150, 480 - 125), kRed));

  // A 400 by 120 output shows the same design space squeezed on both axes.
  auto small = SdlRenderer::createSoftware(400, 120);
  ASSERT_TRUE(small);
  small->setDesignSize(Size(800, 480));
  EXPECT_EQ(small->getOutputSize(), Size(400, 120));
  small->beginFrame(kBlack);
  Quad c = rectQuad(380, 220, 420, 260, kGreen);
  small->drawQuads(nullptr, &c, 1, BlendMode::Normal);
  small->endFrame();
  Frame g = grab(*small);
  EXPECT_TRUE(near(g.atPixel(200, 60), kGreen));
  EXPECT_TRUE(near(g.atPixel(200, 50), kBlack));  // 10 px above the middle is 40 design points
  EXPECT_TRUE(near(g.atPixel(180, 60), kBlack));
}

TEST_F(SdlSoftware, RunsOfOneTextureAndBlendBecomeOneCall) {
  TexKey ka, kb;
  std::vector<uint8_t> white(8 * 8 * 4, 255);
  ASSERT_TRUE(r->uploadTexture(key(ka), white.data(), 8, 8, false));
  ASSERT_TRUE(r->uploadTexture(key(kb), white.data(), 8, 8, false));
  struct Case {
    const char* name;
    std::vector<std::pair<Texture2D*, BlendMode>> draws;
    int calls;
  };
  const BlendMode N = BlendMode::Normal, A = BlendMode::Additive;
  std::vector<Case> cases = {
      {"one texture", {{key(ka), N}, {key(ka), N}, {key(ka), N}}, 1},
      {"alternating textures", {{key(ka), N}, {key(kb), N}, {key(ka), N}, {key(kb), N}}, 4},
      {"blend change splits", {{key(ka), N}, {key(ka), A}, {key(ka), A}, {key(ka), N}}, 3},
      {"untextured run", {{nullptr, N}, {nullptr, N}, {key(ka), N}}, 2},
  };
  for (auto& c : cases) {
    r->beginFrame(kBlack);
    r->resetStats();
    for (auto& d : c.draws) {
      Quad q = rectQuad(0, 0, 10, 10, kWhite);
      r->drawQuads(d.first, &q, 1, d.second);
    }
    r->endFrame();
    EXPECT_EQ(r->stats().drawCalls, c.calls) << c.name;
    EXPECT_EQ(r->stats().quads, int(c.draws.size())) << c.name;
  }
}

TEST_F(SdlSoftware, TextureTintOpacityAndOrientation) {
  // 2 by 2: top row red, green; bottom row blue, white. Narrow, so the backend pads it.
  std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  TexKey k;
  ASSERT_TRUE(r->uploadTexture(key(k), px.data(), 2, 2, false));
  r->beginFrame(kBlack);
  Quad q = rectQuad(100, 100, 300, 300, kWhite);
  r->drawQuads(key(k), &q, 1, BlendMode::Normal);
  Quad tinted = rectQuad(400, 100, 600, 300, Color4B(255, 0, 0, 255));  // tint red keeps only red
  r->drawQuads(key(k), &tinted, 1, BlendMode::Normal);
  Quad half = rectQuad(650, 100, 750, 300, Color4B(255, 255, 255, 128));
  r->drawQuads(key(k), &half, 1, BlendMode::Normal);
  // The same picture turned 90 degrees clockwise: its top-left (red) comes to the top right.
  Quad turned;
  turned.tl = q.bl; turned.tl.pos = {100, 460};
  turned.tr = q.tl; turned.tr.pos = {300, 460};
  turned.bl = q.br; turned.bl.pos = {100, 320};
  turned.br = q.tr; turned.br.pos = {300, 320};
  turned.tl.u = 0; turned.tl.v = 1;
  turned.tr.u = 0; turned.tr.v = 0;
  turned.bl.u = 1; turned.bl.v = 1;
  turned.br.u = 1; turned.br.v = 0;
  r->drawQuads(key(k), &turned, 1, BlendMode::Normal);
  r->endFrame();
  Frame f = grab(*r);
  EXPECT_TRUE(near(f.at(150, 250), kRed));
  EXPECT_TRUE(near(f.at(250, 250), kGreen));
  EXPECT_TRUE(near(f.at(150, 150), kBlue));
  EXPECT_TRUE(near(f.at(250, 150), kWhite));
  EXPECT_TRUE(near(f.at(450, 250), kRed));
  EXPECT_TRUE(near(f.at(550, 250), kBlack));
  EXPECT_TRUE(near(f.at(550, 150), kRed));
  EXPECT_TRUE(near(f.at(725, 150), Color4B(128, 128, 128, 255), 4));
  EXPECT_TRUE(near(f.at(270, 440), kRed));
  EXPECT_TRUE(near(f.at(130, 440), kBlue));
  EXPECT_TRUE(near(f.at(130, 340), kWhite));
}

TEST_F(SdlSoftware, AdditiveAddsLightAndNormalCovers) {
  r->beginFrame(Color4B(100, 0, 0, 255));
  Quad add = rectQuad(0, 0, 100, 100, Color4B(0, 200, 0, 128));
  r->drawQuads(nullptr, &add, 1, BlendMode::Additive);
  Quad cover = rectQuad(200, 0, 300, 100, Color4B(0, 200, 0, 128));
  r->drawQuads(nullptr, &cover, 1, BlendMode::Normal);
  r->endFrame();
  Frame f = grab(*r);
  EXPECT_TRUE(near(f.at(50, 50), Color4B(100, 100, 0, 255), 3));
  EXPECT_TRUE(near(f.at(250, 50), Color4B(50, 100, 0, 255), 3));
}

TEST_F(SdlSoftware, ClipsNestByIntersectionAndSurviveRenderTargets) {
  TexKey t;
  ASSERT_TRUE(r->uploadTexture(key(t), nullptr, 32, 32, true));
  r->beginFrame(kBlack);
  r->pushClip(Rect(100, 100, 300, 200));  // x 100..400, y 100..300
  r->pushClip(Rect(200, 0, 400, 250));    // x 200..600, y 0..250 -> 200..400, 100..250
  // A target bound and released in the middle must not lose the clip.
  Color4B clear(0, 0, 0, 0);
  r->pushTarget(key(t), &clear);
  Quad inTarget = rectQuad(0, 0, 32, 32, kBlue);
  r->drawQuads(nullptr, &inTarget, 1, BlendMode::Normal);
  r->popTarget();
  Quad all = rectQuad(0, 0, 800, 480, kRed);
  r->drawQuads(nullptr, &all, 1, BlendMode::Normal);
  r->popClip();
  Quad second = rectQuad(0, 0, 800, 480, kGreen);
  second.bl.pos.y = second.br.pos.y = 280;  // strip y 280..480, clipped to 100..300 -> 280..300
  r->drawQuads(nullptr, &second, 1, BlendMode::Normal);
  r->popClip();
  r->popClip();  // one pop too many is harmless
  Quad after = rectQuad(700, 400, 800, 480, kBlue);
  r->drawQuads(nullptr, &after, 1, BlendMode::Normal);
  r->endFrame();
  Frame f = grab(*r);
  EXPECT_TRUE(near(f.at(300, 200), kRed));
  EXPECT_TRUE(near(f.at(150, 200), kBlack));  // outside the inner clip
  EXPECT_TRUE(near(f.at(300, 270), kBlack));  // above the inner clip, below the strip
  EXPECT_TRUE(near(f.at(500, 200), kBlack));
  EXPECT_TRUE(near(f.at(150, 290), kGreen));  // outer clip only
  EXPECT_TRUE(near(f.at(450, 290), kBlack));
  EXPECT_TRUE(near(f.at(750, 450), kBlue));   // no clip after the stack empties
  EXPECT_TRUE(near(f.at(10, 10), kBlack));    // the target's drawing stayed in the target
}

TEST_F(SdlSoftware, EmptyClipHidesEverything) {
  r->beginFrame(kBlack);
  r->pushClip(Rect(100, 100, 0, 50));
  Quad all = rectQuad(0, 0, 800, 480, kRed);
  r->drawQuads(nullptr, &all, 1, BlendMode::Normal);
  r->popClip();
  r->endFrame();
  Frame f = grab(*r);
  for (auto [x, y] : {std::pair{0, 0}, {100, 100}, {400, 240}, {799, 479}}) EXPECT_TRUE(near(f.at(x, y), kBlack));
}

TEST_F(SdlSoftware, RenderTargetHoldsBottomRowFirstAndDrawsBack) {
  TexKey t;
  ASSERT_TRUE(r->uploadTexture(key(t), nullptr, 64, 32, true));
  r->beginFrame(kBlack);
  Color4B clear(0, 0, 0, 0);
  r->pushTarget(key(t), &clear);
  Quad low = rectQuad(0, 0, 64, 16, kRed);  // the lower half, in the target's own points
  r->drawQuads(nullptr, &low, 1, BlendMode::Normal);
  r->popTarget();
  // Drawn back flipped vertically (v from 1 at the top), the red half is again at the bottom.
  Quad back = rectQuad(100, 100, 228, 164, kWhite);
  std::swap(back.bl.v, back.tl.v);
  std::swap(back.br.v, back.tr.v);
  r->drawQuads(key(t), &back, 1, BlendMode::Normal);
  // Unflipped it is upside down.
  Quad raw = rectQuad(300, 100, 428, 164, kWhite);
  r->drawQuads(key(t), &raw, 1, BlendMode::Normal);
  r->endFrame();
  Frame f = grab(*r);
  EXPECT_TRUE(near(f.at(160, 110), kRed));
  EXPECT_TRUE(near(f.at(160, 155), kBlack));  // transparent texels show the clear colour
  EXPECT_TRUE(near(f.at(360, 155), kRed));
  EXPECT_TRUE(near(f.at(360, 110), kBlack));
}

TEST_F(SdlSoftware, RenderTargetEdgesKeepTheirBrightness) {
  // Half-transparent white baked into a transparent target must look the same as drawn directly.
  TexKey t;
  ASSERT_TRUE(r->uploadTexture(key(t), nullptr, 64, 64, true));
  Color4B clear(0, 0, 0, 0);
  r->beginFrame(kBlack);
  r->pushTarget(key(t), &clear);
  Quad half = rectQuad(0, 0, 64, 64, Color4B(255, 255, 255, 128));
  r->drawQuads(nullptr, &half, 1, BlendMode::Normal);
  r->popTarget();
  Quad white = rectQuad(400, 0, 800, 480, kWhite);
  r->drawQuads(nullptr, &white, 1, BlendMode::Normal);
  Quad onBlack = rectQuad(100, 100, 164, 164, kWhite), onWhite = rectQuad(500, 100, 564, 164, kWhite);
  r->drawQuads(key(t), &onBlack, 1, BlendMode::Normal);
  r->drawQuads(key(t), &onWhite, 1, BlendMode::Normal);
  // Drawing into it again without a clear keeps what it holds.
  r->pushTarget(key(t), nullptr);
  Quad corner = rectQuad(0, 0, 16, 16, kRed);
  r->drawQuads(nullptr, &corner, 1, BlendMode::Normal);
  r->popTarget();
  Quad again = rectQuad(200, 100, 264, 164, kWhite);
  r->drawQuads(key(t), &again, 1, BlendMode::Normal);
  r->endFrame();
  Frame f = grab(*r);
  EXPECT_TRUE(near(f.at(130, 130), Color4B(128, 128, 128, 255), 3));
  EXPECT_TRUE(near(f.at(530, 130), kWhite, 3));
  EXPECT_TRUE(near(f.at(230, 110), Color4B(128, 128, 128, 255), 4));  // the half white survived
  EXPECT_TRUE(near(f.at(205, 160), kRed, 3));  // the red corner was added (stored bottom row first)
}

TEST_F(SdlSoftware, AdditiveIntoATransparentTargetStillShows) {
  // An outline baked by drawing a black label additively: in a target it must leave coverage.
  TexKey t;
  ASSERT_TRUE(r->uploadTexture(key(t), nullptr, 32, 32, true));
  Color4B clear(0, 0, 0, 0);
  r->beginFrame(kWhite);
  r->pushTarget(key(t), &clear);
  Quad outline = rectQuad(0, 0, 32, 32, Color4B(0, 0, 0, 255));
  r->drawQuads(nullptr, &outline, 1, BlendMode::Additive);
  r->popTarget();
  Quad shown = rectQuad(100, 100, 132, 132, kWhite);
  r->drawQuads(key(t), &shown, 1, BlendMode::Normal);
  Quad direct = rectQuad(200, 100, 232, 132, Color4B(0, 0, 255, 128));
  r->drawQuads(nullptr, &direct, 1, BlendMode::Additive);  // on screen additive stays additive
  r->endFrame();
  Frame f = grab(*r);
  EXPECT_TRUE(near(f.at(116, 116), kBlack));
  EXPECT_TRUE(near(f.at(216, 116), kWhite));
}

TEST_F(SdlSoftware, BadInputDrawsNothingAndNeverReadsOutside) {
  TexKey gone, never;
  std::vector<uint8_t> white(16 * 16 * 4, 255);
  ASSERT_TRUE(r->uploadTexture(key(gone), white.data(), 16, 16, false));
  r->destroyTexture(key(gone));
  r->destroyTexture(key(never));  // unknown textures are ignored
  EXPECT_FALSE(r->uploadTexture(key(never), white.data(), 0, 16, false));
  EXPECT_FALSE(r->hasTexture(key(never)));
  r->beginFrame(kBlack);
  Quad q = rectQuad(0, 0, 800, 480, kWhite);
  r->drawQuads(key(gone), &q, 1, BlendMode::Normal);
  r->drawQuads(nullptr, nullptr, 3, BlendMode::Normal);
  V2F_C4B_T2F v[3];
  v[0].pos = {0, 0}; v[1].pos = {100, 0}; v[2].pos = {0, 100};
  for (auto& x : v) x.color = kRed;
  int bad[6] = {0, 1, 2, 0, 7, -3};  // the second triangle points past the vertices
  r->drawTriangles(nullptr, v, 3, bad, 6, BlendMode::Normal);
  r->popTarget();  // nothing bound
  TexKey stranger;   // a target this renderer never made: what is drawn into it goes nowhere
  r->pushTarget(key(stranger), nullptr);
  Quad lost = rectQuad(300, 200, 500, 400, kBlue);
  r->drawQuads(nullptr, &lost, 1, BlendMode::Normal);
  r->popTarget();
  r->endFrame();
  Frame f = grab(*r);
  EXPECT_TRUE(near(f.at(20, 20), kRed));
  EXPECT_TRUE(near(f.at(400, 300), kBlack));
  EXPECT_TRUE(near(f.at(400, 180), kBlack));  // where the stranger target's quad would have gone
  EXPECT_EQ(r->textureCount(), 0u);
}

TEST(SdlSoftwareLifetime, TexturesOutlivingTheRendererLetGoOfIt) {
  RefPtr<Texture2D> t = Texture2D::create("late", 8, 8);
  {
    auto r = SdlRenderer::createSoftware(64, 64);
    ASSERT_TRUE(r);
    std::vector<uint8_t> px(8 * 8 * 4, 255);
    ASSERT_TRUE(r->uploadTexture(t.get(), px.data(), 8, 8, false));
    EXPECT_EQ(t->owner, r.get());
    EXPECT_NE(t->handle, nullptr);
  }
  EXPECT_EQ(t->owner, nullptr);
  EXPECT_EQ(t->handle, nullptr);
  AutoreleasePool::current().drain();
}

TEST(CountingRenderer, CountsWhatItIsGivenAndKeepsNoPixels) {
  CountingRenderer n;
  n.beginFrame(kBlack);
  Quad q[3] = {rectQuad(0, 0, 1, 1, kWhite), rectQuad(0, 0, 1, 1, kWhite), rectQuad(0, 0, 1, 1, kWhite)};
  n.drawQuads(nullptr, q, 3, BlendMode::Normal);
  n.pushClip(Rect(0, 0, 10, 10));
  EXPECT_EQ(n.clipDepth(), 1);
  n.popClip();
  n.popClip();
  EXPECT_EQ(n.clipDepth(), 0);
  n.endFrame();
  EXPECT_EQ(n.stats().quads, 3);
  EXPECT_EQ(n.stats().drawCalls, 1);
  std::vector<uint8_t> px;
  int w, h;
  EXPECT_FALSE(n.readPixels(px, w, h));
}

// The software renderer always samples nearest, so sampling is seen on offscreen GL.
TEST(SdlOffscreenGl, AliasedTexturesStaySharpWhenStretched) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "Mesa's GL driver keeps allocations to exit; leak checks run on the software path";
#endif
  std::string err;
  auto r = SdlRenderer::createOffscreenGL(200, 50, &err);
  if (!r) GTEST_SKIP() << "no offscreen GL here: " << err;
  r->setDesignSize(Size(200, 50));
  r->setKeepFrames(true);
  std::vector<uint8_t> px = {255, 0, 0, 255, 0, 0, 255, 255};  // red | blue
  RefPtr<Texture2D> t = Texture2D::create("rb", 2, 1);
  ASSERT_TRUE(r->uploadTexture(t.get(), px.data(), 2, 1, false));
  auto middle = [&] {
    r->beginFrame(kBlack);
    Quad q = rectQuad(0, 0, 200, 50, kWhite);
    r->drawQuads(t.get(), &q, 1, BlendMode::Normal);
    r->endFrame();
    Frame f = grab(*r);
    return f.atPixel(90, 25);  // just left of the middle
  };
  Color4B linear = middle();
  EXPECT_GT(linear.b, 40);  // blended with the blue texel
  r->setTextureNearest(t.get(), true);
  EXPECT_TRUE(near(middle(), kRed));
  t.reset();
  AutoreleasePool::current().drain();
}

TEST(SdlOffscreenGl, AdditiveIntoATargetAddsLightAndCoverage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "Mesa's GL driver keeps allocations to exit; leak checks run on the software path";
#endif
  std::string err;
  auto r = SdlRenderer::createOffscreenGL(200, 50, &err);
  if (!r) GTEST_SKIP() << "no offscreen GL here: " << err;
  r->setDesignSize(Size(200, 50));
  r->setKeepFrames(true);
  RefPtr<Texture2D> t = Texture2D::create("glow", 32, 32);
  ASSERT_TRUE(r->uploadTexture(t.get(), nullptr, 32, 32, true));
  Color4B clear(0, 0, 0, 0);
  r->beginFrame(kBlack);
  r->pushTarget(t.get(), &clear);
  Quad a = rectQuad(0, 0, 32, 32, Color4B(200, 0, 0, 128));
  Quad b = rectQuad(0, 0, 32, 32, Color4B(0, 200, 0, 128));
  r->drawQuads(nullptr, &a, 1, BlendMode::Additive);
  r->drawQuads(nullptr, &b, 1, BlendMode::Additive);
  r->popTarget();
  Quad shown = rectQuad(10, 10, 42, 42, kWhite);
  r->drawQuads(t.get(), &shown, 1, BlendMode::Normal);
  r->endFrame();
  Frame f = grab(*r);
  Color4B c = f.atPixel(26, 24);
  // Both lights add up (red and green), and the target kept enough coverage to show them.
  EXPECT_GT(c.r, 40);
  EXPECT_GT(c.g, 40);
  EXPECT_LT(c.b, 10);
  t.reset();
  AutoreleasePool::current().drain();
}
