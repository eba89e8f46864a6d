// Quads shrunk to the box of what their picture shows: the box found from the texels, and the
// same pixels drawn with and without the shrinking on a real GL renderer (linear sampling,
// where a box one texel too tight shows).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Coverage.h"
#include "engine/render/SdlRenderer.h"
#include "engine/sprite/Texture2D.h"

using namespace engine;

namespace {

// w x h pixels, transparent but for the texels `shows` picks (alpha from it, colour by place).
template <class F>
std::vector<uint8_t> picture(int w, int h, F shows) {
  std::vector<uint8_t> px(size_t(w) * h * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      // Clear texels get a colour too. Neighbours differ by 7 in red across and 11 in green down
      // (wrapping at 256), so sampling the wrong texel changes the result.
      p[0] = uint8_t(40 + x * 7), p[1] = uint8_t(60 + y * 11), p[2] = 200;
      p[3] = uint8_t(shows(x, y));
    }
  return px;
}

// A box includes x0 and y0 and excludes x1 and y1. It is the extent of the showing texels, grown
// by one on each side and cut to the rectangle asked about: columns 10 to 19 give 9 to 21, while a
// texel at 0 gives 0 to 2.
TEST(Coverage, TheBoxKeepsATexelClearOfEverythingThatShows) {
  struct Block {
    int x0, y0, x1, y1;  // texels that show, both ends included
  };
  struct Case {
    const char* name;
    int w, h;
    std::vector<Block> showing;
    int x0, y0, x1, y1;  // the rectangle asked about
    Coverage::Box want;
  };
  // The margin explains the two cases beside a frame that ends at 20: a texel in column 20 grows
  // to 19..22 and is cut to 19..20, while one in column 21 starts at 20 and leaves nothing. The
  // block covering nearly everything grows to the full 40 by 30, so there is a box but no gain,
  // and worthIt is false.
  const Case cases[] = {
      {"a block in the middle", 40, 30, {{10, 5, 19, 11}}, 0, 0, 40, 30, {9, 4, 21, 13, true}},
      {"one texel by the corner", 40, 30, {{0, 0, 0, 0}}, 0, 0, 40, 30, {0, 0, 2, 2, true}},
      {"across 64-texel words", 200, 4, {{63, 1, 63, 1}, {130, 2, 130, 2}}, 0, 0, 200, 4, {62, 0, 132, 4, true}},
      {"a frame of a sheet sees only its own texels", 40, 30, {{5, 5, 5, 5}, {30, 20, 30, 20}}, 20, 10, 40, 30,
       {29, 19, 32, 22, true}},
      {"the texel just outside a frame counts", 40, 30, {{20, 15, 20, 15}}, 0, 0, 20, 30, {19, 14, 20, 17, true}},
      {"two outside do not", 40, 30, {{21, 15, 21, 15}}, 0, 0, 20, 30, {}},
      {"nearly all of it shows", 40, 30, {{1, 1, 38, 28}}, 0, 0, 40, 30, {0, 0, 40, 30, false}},
      {"a rectangle past the picture is clamped", 40, 30, {{10, 5, 10, 5}}, -5, -5, 60, 50, {9, 4, 12, 7, true}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> px = picture(c.w, c.h, [&](int x, int y) {
      for (const Block& b : c.showing)
        if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) return 1;
      // The alpha for a showing texel is only 1, so the faintest texel has to count.
      return 0;
    });
    auto cover = Coverage::build(px.data(), c.w, c.h);
    ASSERT_TRUE(cover) << c.name;
    for (int again = 0; again < 2; ++again) {  // worked out, then kept
      const Coverage::Box& b = cover->box(c.x0, c.y0, c.x1, c.y1);
      if (c.want.empty()) {
        EXPECT_TRUE(b.empty()) << c.name;
        EXPECT_FALSE(b.worthIt) << c.name;
        continue;
      }
      EXPECT_EQ(b.x0, c.want.x0) << c.name;
      EXPECT_EQ(b.y0, c.want.y0) << c.name;
      EXPECT_EQ(b.x1, c.want.x1) << c.name;
      EXPECT_EQ(b.y1, c.want.y1) << c.name;
      EXPECT_EQ(b.worthIt, c.want.worthIt) << c.name;
    }
  }
}

// A null result means there is nothing to trim; a null pixel pointer gives the same answer instead
// of being read.
TEST(Coverage, APictureThatShowsEverywhereNeedsNone) {
  std::vector<uint8_t> px = picture(8, 8, [](int, int) { return 1; });
  EXPECT_FALSE(Coverage::build(px.data(), 8, 8));
  px[3] = 0;  // one clear texel
  EXPECT_TRUE(Coverage::build(px.data(), 8, 8));
  EXPECT_FALSE(Coverage::build(nullptr, 8, 8));
}

// A sprite's quad: the texel rectangle (turned: stored a quarter clockwise) centred at c,
// scaled and turned clockwise by deg, in design space.
Quad spriteQuad(const Texture2D& t, float rx, float ry, float rw, float rh, bool turned, bool flipX, Vec2 c,
                float scale, float deg, Color4B col) {
  const float tw = float(t.getPixelsWide()), th = float(t.getPixelsHigh());
  const float w = turned ? rh : rw, h = turned ? rw : rh;  // shown size
  float x0 = -w / 2, x1 = w / 2;
  // Swapping the x ends moves the corners and leaves their texture coordinates alone, so the
  // picture is mirrored and the quad's winding reverses.
  if (flipX) std::swap(x0, x1);
  // Positive angles turn counter-clockwise when y points up, hence the minus: at 90 degrees the
  // point (1, 0) lands on (0, -1). The scale is folded into both factors.
  const float rad = -deg * float(M_PI) / 180, cs = std::cos(rad) * scale, sn = std::sin(rad) * scale;
  auto at = [&](float x, float y) { return Vec2(c.x + x * cs - y * sn, c.y + x * sn + y * cs); };
  Quad q;
  q.bl.pos = at(x0, -h / 2), q.br.pos = at(x1, -h / 2), q.tl.pos = at(x0, h / 2), q.tr.pos = at(x1, h / 2);
  const float l = rx / tw, tp = ry / th;
  if (!turned) {
    const float r = (rx + rw) / tw, b = (ry + rh) / th;
    q.bl.u = l, q.bl.v = b, q.br.u = r, q.br.v = b, q.tl.u = l, q.tl.v = tp, q.tr.u = r, q.tr.v = tp;
  } else {
    const float r = (rx + rh) / tw, b = (ry + rw) / th;
    // Undoes the stored quarter turn: the shown bottom-left reads the stored top-left, and the
    // shown top-left reads the stored top-right.
    q.bl.u = l, q.bl.v = tp, q.br.u = l, q.br.v = b, q.tl.u = r, q.tl.v = tp, q.tr.u = r, q.tr.v = b;
  }
  q.bl.color = q.br.color = q.tl.color = q.tr.color = col;
  return q;
}

// Draws one quad per frame from a shared sheet, so a test can render the same quad with trimming
// off and on and compare the pixels. When SetUp skips, the test body does not run but TearDown
// still does, with r and sheet possibly null.
class TrimmedDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "Mesa's GL driver keeps allocations to exit; leak checks run on the software path";
#endif
    std::string err;
    r = SdlRenderer::createOffscreenGL(240, 240, &err);
    if (!r) GTEST_SKIP() << "no offscreen GL here: " << err;
    r->setDesignSize(Size(240, 240));
    r->setKeepFrames(true);
    // A soft disc in the lower middle of a 16 x 16 frame, beside a frame that shows a few
    // texels on the shared edge (linear samples at the first frame's edge read them) and then
    // everything from two texels on.
    std::vector<uint8_t> px = picture(32, 16, [](int x, int y) {
      // Column 16 lies just outside the first frame, yet with the one-texel margin it stretches
      // that frame's box to the right edge, although the disc itself ends at column 13.
      if (x >= 18 || (x == 16 && y >= 8 && y < 12)) return 255;
      if (x >= 16) return 0;
      // Centred at (8, 10), solid to 4 texels and fading out by 6. Texel (12, 9) is about 4.53
      // away, so d is 1.13 and alpha 184. The showing texels span columns 2 to 13 and rows 4 to
      // 15.
      float d = std::hypot(x + 0.5f - 8, y + 0.5f - 10) / 4;
      return d < 1 ? 255 : (d < 1.5f ? int((1.5f - d) * 500) : 0);
    });
    sheet = Texture2D::create("sheet", 32, 16);
    ASSERT_TRUE(r->uploadTexture(sheet.get(), px.data(), 32, 16, false));
  }
  void TearDown() override {
    sheet.reset();
    r.reset();
    // The pool may still hold the sheet after the reset above, so its last claim can go after the
    // renderer has.
    AutoreleasePool::current().drain();
  }
  std::vector<uint8_t> draw(const Quad& q, BlendMode blend, bool trim) {
    r->setTrimTransparent(trim);
    // Counters are cleared for each frame, so trimmed describes this one quad only.
    r->resetStats();
    r->beginFrame(Color4B(10, 40, 90, 255));
    r->drawQuads(sheet.get(), &q, 1, blend);
    r->endFrame();
    trimmed = r->stats().trimmed;
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(r->readPixels(px, w, h));
    return px;
  }
  std::unique_ptr<SdlRenderer> r;
  RefPtr<Texture2D> sheet;
  // Overwritten by every draw, so it has to be checked before the next one.
  int trimmed = 0;
};

TEST_F(TrimmedDrawing, ShrunkQuadsLeaveTheSamePixels) {
  struct Case {
    const char* name;
    float rx, ry, rw, rh;
    bool turned, flipX;
    float scale, deg;
    BlendMode blend;
    Color4B col;
    bool shrinks;
  };
  const Color4B white(255, 255, 255, 255), tint(200, 150, 255, 160);
  // The rectangle off whole texels runs from 0.25 to 16.75 and so reaches into column 16. For the
  // whole sheet the box would be 31 of 32 columns and all 16 rows, too little saved to shrink.
  const Case cases[] = {
      {"upright, magnified", 0, 0, 16, 16, false, false, 9, 0, BlendMode::Normal, white, true},
      {"turned by 30 degrees, tinted", 0, 0, 16, 16, false, false, 8, 30, BlendMode::Normal, tint, true},
      {"mirrored", 0, 0, 16, 16, false, true, 7, -50, BlendMode::Normal, white, true},
      {"stored a quarter turned", 0, 0, 16, 16, true, false, 8, 12, BlendMode::Normal, white, true},
      {"added light", 0, 0, 16, 16, false, false, 8, 75, BlendMode::Additive, tint, true},
      {"a rectangle off whole texels", 0.25f, 0, 16.5f, 16, false, false, 9, 5, BlendMode::Normal, white, true},
      {"the whole sheet, half of which shows everywhere", 0, 0, 32, 16, false, false, 6, 20, BlendMode::Normal,
       white, false},
  };
  for (const Case& c : cases) {
    // The fractional centre keeps the upright quad's edges off whole pixels.
    Quad q = spriteQuad(*sheet, c.rx, c.ry, c.rw, c.rh, c.turned, c.flipX, Vec2(120.3f, 119.6f), c.scale, c.deg, c.col);
    std::vector<uint8_t> whole = draw(q, c.blend, false);
    // Proves that the reference picture really was drawn untrimmed.
    EXPECT_EQ(trimmed, 0) << c.name;
    std::vector<uint8_t> shrunk = draw(q, c.blend, true);
    EXPECT_EQ(trimmed, c.shrinks ? 1 : 0) << c.name;
    // Fatal on mismatch, because the loop below indexes both buffers by the first one's size.
    ASSERT_EQ(whole.size(), shrunk.size());
    int off = 0, most = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
      int d = std::abs(int(whole[i]) - int(shrunk[i]));
      // Counts colour channels, not pixels. A difference of 2 levels is allowed, since the smaller
      // quad interpolates from other corners and may round differently.
      off += d > 2;
      most = std::max(most, d);
    }
    EXPECT_EQ(off, 0) << c.name << ": " << off << " channels differ, by up to " << most;
  }
}

TEST_F(TrimmedDrawing, QuadsTheBoxCannotDescribeAreDrawnWhole) {
  const Color4B white(255, 255, 255, 255);
  // All three quads start from the same plain frame and get one change each, so a count of 0 can
  // be put down to that change.
  Quad stretched = spriteQuad(*sheet, 0, 0, 16, 16, false, false, Vec2(120, 120), 6, 10, white);
  stretched.bl.v = stretched.br.v = 1.5f;  // past the picture: its edge texels are stretched
  Quad shaded = spriteQuad(*sheet, 0, 0, 16, 16, false, false, Vec2(120, 120), 6, 10, white);
  shaded.tr.color = Color4B(255, 0, 0, 255);  // colours vary across the quad
  Quad bent = spriteQuad(*sheet, 0, 0, 16, 16, false, false, Vec2(120, 120), 6, 10, white);
  // In a parallelogram bl + tr equals br + tl; moving one corner alone breaks that.
  bent.tr.pos.x += 20;  // not a parallelogram
  for (const Quad* q : {&stretched, &shaded, &bent}) {
    draw(*q, BlendMode::Normal, true);
    EXPECT_EQ(trimmed, 0);
  }
}

// The software renderer's screenshots stay exact: it never shrinks a quad.
TEST(TrimmedDrawingSoftware, TheSoftwareRendererDrawsEveryQuadWhole) {
  std::string err;
  auto r = SdlRenderer::createSoftware(100, 100, &err);
  ASSERT_TRUE(r) << err;
  r->setDesignSize(Size(100, 100));
  // Only texels 7 and 8 show on each axis. With the margin the box would be 6 to 10, or 16 texels
  // of 256, so a renderer that trims would have every reason to do it here.
  std::vector<uint8_t> px = picture(16, 16, [](int x, int y) { return x > 6 && x < 9 && y > 6 && y < 9 ? 255 : 0; });
  RefPtr<Texture2D> t = Texture2D::create("dot", 16, 16);
  ASSERT_TRUE(r->uploadTexture(t.get(), px.data(), 16, 16, false));
  Quad q = spriteQuad(*t, 0, 0, 16, 16, false, false, Vec2(50, 50), 4, 30, Color4B(255, 255, 255, 255));
  r->beginFrame(Color4B(0, 0, 0, 255));
  r->drawQuads(t.get(), &q, 1, BlendMode::Normal);
  r->endFrame();
  EXPECT_EQ(r->stats().trimmed, 0);
  // Shows that the zero above does not come from the quad being dropped.
  EXPECT_EQ(r->stats().quads, 1);
  t.reset();
  r.reset();
  AutoreleasePool::current().drain();
}

}  // namespace
