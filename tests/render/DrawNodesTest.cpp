// Sprites, batches, colour layers, nine-slice sprites, render textures and the wave effect,
// drawn through the director into the offscreen software renderer and probed by pixel.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/actions/ActionInterval.h"
#include "engine/director/Transition.h"
#include "engine/render/GridActions.h"
#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"

using namespace engine;
using namespace rendertest;

// Draws nodes through a real director loop into the software renderer and checks the resulting
// pixels at chosen points. The tests build their pictures in memory, most of them as PNG files in
// the fixture's temporary folder, and attach nodes to the fixture's running scene. A call to
// frames() then advances the manual clock and copies the last picture into the buffer that at()
// reads, so a change to a node shows in a probe only after another frames() call. Probes are in
// points with y up, set well inside a colour area or just past an edge so that rounding does not
// decide the result. Animated cases count time in frames of 0.04 s.
TEST_F(RenderTest, SpriteFromFileLandsWhereItsTransformSays) {
  std::string file = writePng("quad.png", quadrants(64, 64), 64, 64);
  Sprite* s = Sprite::create(file);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->getContentSize(), Size(64, 64));
  s->setPosition(400, 240);
  s->setScale(2);
  s->setRotation(90);  // clockwise: the red top-left comes to the top right
  scene->addChild(s);
  frames(1);
  // The scaled sprite covers 336 to 464 by 176 to 304, so a probe 30 points off centre on both
  // axes lands near the middle of a 64-point quadrant.
  EXPECT_TRUE(colorNear(at(430, 270), kRed));
  EXPECT_TRUE(colorNear(at(370, 270), kBlue));
  EXPECT_TRUE(colorNear(at(370, 210), kWhite));
  EXPECT_TRUE(colorNear(at(430, 210), kGreen));
  EXPECT_TRUE(colorNear(at(400, 310), kBack));  // scaled 2, so 64 points each way from the centre
  // The tolerance of 255 accepts any colour, so this line really asks whether something other than
  // the background is there: y 300 is 4 points inside the top edge at 304.
  EXPECT_TRUE(colorNear(at(400, 300), kRed, 255) && !colorNear(at(400, 300), kBack));
  EXPECT_TRUE(colorNear(at(470, 240), kBack));
}

// One axis turned at a time: x 90 with y 270 mirrors across the diagonal (the software
// renderer's rectangle copy must not take it for an upright picture).
TEST_F(RenderTest, PerAxisRotationMirrorsAcrossTheDiagonal) {
  std::string file = writePng("quad.png", quadrants(64, 64), 64, 64);
  struct Case {
    const char* name;
    float x, y;
    Color4B topLeft, topRight, bottomLeft, bottomRight;
  };
  // Equal angles on both axes are an ordinary turn, and unequal ones skew or mirror. In the last
  // row green and blue keep their corners while red and white trade places, which no plain turn
  // can do.
  const Case cases[] = {
      {"upright", 0, 0, kRed, kGreen, kBlue, kWhite},
      {"both 90: a plain quarter turn", 90, 90, kBlue, kRed, kWhite, kGreen},
      {"x 90, y 270: the diagonal mirror", 90, 270, kWhite, kGreen, kBlue, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the sprite of the previous case would stay in the scene and be drawn as well.
    scene->removeAllChildren();
    Sprite* s = Sprite::create(file);
    ASSERT_TRUE(s);
    s->setPosition(400, 240);
    s->setRotationX(c.x);
    s->setRotationY(c.y);
    scene->addChild(s);
    frames(1);
    // The sprite is unscaled, 32 points from centre to edge, so probes 15 points off centre sit
    // near the middle of the 32-point quadrants.
    EXPECT_TRUE(colorNear(at(385, 255), c.topLeft));
    EXPECT_TRUE(colorNear(at(415, 255), c.topRight));
    EXPECT_TRUE(colorNear(at(385, 225), c.bottomLeft));
    EXPECT_TRUE(colorNear(at(415, 225), c.bottomRight));
  }
}

TEST_F(RenderTest, TintOpacityFlipAndAnchor) {
  std::string file = writePng("quad.png", quadrants(64, 64), 64, 64);
  struct Case {
    const char* name;
    Color3B color;
    uint8_t opacity;
    bool flipX, flipY;
    Color4B topLeft, bottomRight;
  };
  // Tint multiplies the channels, so red turns the white corner red and leaves the red corner as
  // it was. Opacity 128 over the black background gives 255 * 128 / 255 = 128 in the lit channels.
  const Case cases[] = {
      {"plain", Color3B::white(), 255, false, false, kRed, kWhite},
      {"tinted red", Color3B(255, 0, 0), 255, false, false, kRed, kRed},
      {"half opacity", Color3B::white(), 128, false, false, Color4B(128, 0, 0, 255), Color4B(128, 128, 128, 255)},
      {"flip x", Color3B::white(), 255, true, false, kGreen, kBlue},
      {"flip y", Color3B::white(), 255, false, true, kBlue, kGreen},
      {"flip both", Color3B::white(), 255, true, true, kWhite, kRed},
  };
  for (const Case& c : cases) {
    scene->removeAllChildren();
    Sprite* s = Sprite::create(file);
    ASSERT_TRUE(s);
    // Anchored at its lower left corner, the sprite covers 100 to 164 on both axes. The probe at
    // (90, 90) would fall inside it if the position still meant the centre, since it would then
    // reach down to 68.
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(100, 100);
    s->setColor(c.color);
    s->setOpacity(c.opacity);
    s->setFlipX(c.flipX);
    s->setFlipY(c.flipY);
    scene->addChild(s);
    frames(1);
    EXPECT_TRUE(colorNear(at(110, 154), c.topLeft)) << c.name;
    EXPECT_TRUE(colorNear(at(154, 110), c.bottomRight)) << c.name;
    EXPECT_TRUE(colorNear(at(90, 90), kBack)) << c.name;
  }
}

TEST_F(RenderTest, TrimmedAndTurnedFramesDrawLikeThePicture) {
  // A 40 by 20 picture, stored once as it is and once turned a quarter clockwise, in one sheet.
  const int w = 40, h = 20, sheetW = 128, sheetH = 64;
  // The sheet starts fully transparent, so sampling outside a stored picture would let the
  // background through and miss the expected colours. The upright copy goes in at (2, 2).
  std::vector<uint8_t> pic = quadrants(w, h), sheet(size_t(sheetW) * sheetH * 4, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) std::copy_n(&pic[(size_t(y) * w + x) * 4], 4, &sheet[(size_t(2 + y) * sheetW + 2 + x) * 4]);
  // The turned copy takes 20 by 40 pixels at (60, 10). Stored (0, 0) gets picture pixel (0, 19),
  // the blue bottom left, and stored (19, 0) gets (0, 0), the red top left: a quarter turn
  // clockwise.
  for (int Y = 0; Y < w; ++Y)  // stored pixel (X, Y) shows picture pixel (Y, h - 1 - X)
    for (int X = 0; X < h; ++X)
      std::copy_n(&pic[(size_t(h - 1 - X) * w + Y) * 4], 4, &sheet[(size_t(10 + Y) * sheetW + 60 + X) * 4]);
  Texture2D* tex = textureFromRGBA(sheet.data(), sheetW, sheetH, "sheet");
  // Trimmed out of a 60 by 30 original, 4 points right and 2 up of centre.
  SpriteFrame* plain = SpriteFrame::createWithTexture(tex, Rect(2, 2, w, h), false, Vec2(4, 2), Size(60, 30));
  // The rectangle gives the size of the upright picture, 40 by 20, although the stored area is 20
  // wide and 40 high; the true flag says that the two are swapped in the sheet.
  SpriteFrame* turned = SpriteFrame::createWithTexture(tex, Rect(60, 10, w, h), true, Vec2(4, 2), Size(60, 30));
  SpriteFrameCache::getInstance()->addSpriteFrame(plain, "plain.png");
  SpriteFrameCache::getInstance()->addSpriteFrame(turned, "turned.png");

  Sprite* a = Sprite::createWithSpriteFrameName("plain.png");
  Sprite* b = Sprite::createWithSpriteFrameName("turned.png");
  ASSERT_TRUE(a && b);
  // A trimmed frame reports its original 60 by 30 size, so layout does not depend on how much
  // empty border was cut off.
  EXPECT_EQ(a->getContentSize(), Size(60, 30));
  EXPECT_EQ(b->getContentSize(), Size(60, 30));
  EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
  for (Sprite* s : {a, b}) s->setScale(3);
  a->setPosition(200, 240);
  b->setPosition(600, 240);
  scene->addChild(a);
  scene->addChild(b);
  frames(1);
  // Picture corner centres relative to the sprite centre: (+-10 + 4, +-5 + 2) points, times 3.
  struct Probe { float dx, dy; Color4B want; };
  // Red, for example, is expected at ((-10 + 4) * 3, (5 + 2) * 3) = (-18, 21). The last two probes
  // lie just outside the picture, whose sides are at (-20 + 4) * 3 = -48 and (20 + 4) * 3 = 72,
  // yet inside the untrimmed box, which reaches 90 each way.
  const Probe probes[] = {{-18, 21, kRed}, {42, 21, kGreen}, {-18, -9, kBlue}, {42, -9, kWhite},
                          {-50, 0, kBack}, {75, 0, kBack}};
  for (const Probe& p : probes) {
    EXPECT_TRUE(colorNear(at(200 + p.dx, 240 + p.dy), p.want)) << "plain " << p.dx << "," << p.dy;
    EXPECT_TRUE(colorNear(at(600 + p.dx, 240 + p.dy), p.want)) << "turned " << p.dx << "," << p.dy;
  }
  // A change of displayed frame is what frame animations do.
  a->setDisplayFrame(turned);
  // Swapping the frame must carry the rotated flag along with the rectangle, or the new picture
  // would be drawn with the sheet's orientation.
  EXPECT_TRUE(a->isFrameDisplayed(turned));
  EXPECT_EQ(a->displayFrame(), turned);
  EXPECT_TRUE(a->isTextureRectRotated());
}

TEST_F(RenderTest, BatchChildrenShareOneDrawCall) {
  std::string file = writePng("quad.png", quadrants(16, 16), 16, 16);
  SpriteBatchNode* batch = SpriteBatchNode::create(file);
  ASSERT_TRUE(batch);
  scene->addChild(batch);
  for (int i = 0; i < 50; ++i) {
    // The children are made from the batch's own texture, which is what lets quads with different
    // positions and angles go out together.
    Sprite* s = Sprite::createWithTexture(batch->getTexture());
    s->setPosition(10 + i * 15, 100 + (i % 7) * 30);
    s->setRotation(i * 7.f);
    batch->addChild(s);
  }
  Sprite* bare = Sprite::create();
  batch->addChild(bare);  // a sprite with no texture takes the batch's
  EXPECT_EQ(bare->getTexture(), batch->getTexture());
  frames(1);
  // One draw call for 50 quads shows that the batch submits its children together rather than one
  // by one.
  EXPECT_EQ(renderer->stats().drawCalls, 1);
  EXPECT_EQ(renderer->stats().quads, 50);  // the bare sprite has an empty rectangle
  EXPECT_EQ(SpriteBatchNode::create(dir + "/nothing.png"), nullptr);
}

TEST_F(RenderTest, ColourLayerFillsItsRectangleWithItsOpacity) {
  LayerColor* full = LayerColor::create(Color4B(0, 0, 255, 255));
  // The box covers 300 to 400 by 200 to 250 once it is placed, so the probe at (350, 225) is its
  // centre and the one at (350, 255) lies 5 points above it.
  LayerColor* box = LayerColor::create(Color4B(255, 0, 0, 128), 100, 50);
  ASSERT_TRUE(full && box);
  EXPECT_EQ(full->getContentSize(), Size(800, 480));
  box->setPosition(300, 200);
  scene->addChild(full);
  scene->addChild(box);
  frames(1);
  EXPECT_TRUE(colorNear(at(10, 10), kBlue));
  // Red at opacity 128 over blue gives red 255 * 128 / 255 = 128 and leaves blue 255 * 127 / 255 =
  // 127.
  EXPECT_TRUE(colorNear(at(350, 225), Color4B(128, 0, 127, 255)));
  EXPECT_TRUE(colorNear(at(350, 255), kBlue));
  box->setOpacity(0);
  frames(1);
  EXPECT_TRUE(colorNear(at(350, 225), kBlue));
}

TEST_F(RenderTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
  // 30 by 30: a 10-point black frame around a white centre.
  std::vector<uint8_t> pic(30 * 30 * 4, 255);
  // Clearing red and green in the outer 10 pixels leaves blue at 255 there, so the border and the
  // white centre can be told apart by colour.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x)
      if (x < 10 || x >= 20 || y < 10 || y >= 20) pic[(y * 30 + x) * 4 + 0] = pic[(y * 30 + x) * 4 + 1] = 0;
  std::string file = writePng("bar.png", pic, 30, 30);  // the frame is blue (blue channel stays)
  // The rectangle marks the part that stretches, here the middle 10 by 10 pixels; what lies around
  // it becomes the caps.
  Scale9Sprite* bar = Scale9Sprite::create(file, Rect(10, 10, 10, 10));
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->getContentSize(), Size(30, 30));
  bar->setAnchorPoint(Vec2(0, 0));
  bar->setPosition(100, 100);
  // The bar now covers 100 to 400 by 100 to 160. Caps that keep their 10 points end at x 110 and
  // begin again at 390, which is why the probes stand 5 points to either side of those lines.
  bar->setPreferredSize(Size(300, 60));
  scene->addChild(bar);
  frames(1);
  EXPECT_TRUE(colorNear(at(105, 130), kBlue));   // left cap stays 10 wide
  EXPECT_TRUE(colorNear(at(115, 130), kWhite));  // centre starts at 10
  EXPECT_TRUE(colorNear(at(385, 130), kWhite));
  EXPECT_TRUE(colorNear(at(395, 130), kBlue));   // right cap
  EXPECT_TRUE(colorNear(at(250, 105), kBlue));   // bottom cap
  EXPECT_TRUE(colorNear(at(250, 155), kBlue));   // top cap
  EXPECT_TRUE(colorNear(at(250, 130), kWhite));

  struct Case { float width; int quads; float capWidth; };
  // At width 132 the middle is 112 wide and all nine pieces exist. At 20 the caps use up the
  // width, so the middle column goes and 2 * 3 = 6 pieces remain. At 10 the two caps shrink to 5
  // each, and at 0 there is nothing to draw.
  const Case cases[] = {{132, 9, 10}, {20, 6, 10}, {10, 6, 5}, {0, 0, 0}};
  for (const Case& c : cases) {
    bar->setPreferredSize(Size(c.width, 30));
    Quad q[9];
    int n = bar->buildQuads(q);
    EXPECT_EQ(n, c.quads) << c.width;
    // The returned count says how many entries of q are filled, so q[0] may be read only when it
    // is above zero.
    if (n > 0) {
      EXPECT_FLOAT_EQ(q[0].tr.pos.x - q[0].tl.pos.x, c.capWidth) << c.width;
    }
  }
  bar->setPreferredSize(Size(0, 30));
  frames(1);
  EXPECT_TRUE(colorNear(at(101, 115), kBack));  // an empty bar draws nothing
}

TEST_F(RenderTest, RenderTextureShowsWhatWasDrawnUpright) {
  std::string file = writePng("quad.png", quadrants(64, 64), 64, 64);
  RenderTexture* rt = RenderTexture::create(128, 64);
  ASSERT_TRUE(rt);
  EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
  Sprite* s = Sprite::create(file);
  // Inside the texture the sprite is placed from the texture's own lower left corner, so it fills
  // the left 64 of the 128 points.
  s->setPosition(32, 32);
  // Clearing to zero alpha keeps the right half transparent. Drawing has to happen between this
  // call and end(), and the sprite is never added to the scene itself.
  rt->beginWithClear(0, 0, 0, 0);
  rt->drawNode(s);
  rt->end();
  EXPECT_FALSE(rt->isDrawing());
  rt->setPosition(400, 240);  // centred there, like the picture it holds
  scene->addChild(rt);
  frames(1);
  // The texture spans 336 to 464 by 208 to 272, with the sprite in 336 to 400. Red and green in
  // the upper row and blue and white in the lower one prove that the stored picture is not shown
  // upside down.
  EXPECT_TRUE(colorNear(at(352, 260), kRed));
  EXPECT_TRUE(colorNear(at(376, 260), kGreen));
  EXPECT_TRUE(colorNear(at(352, 220), kBlue));
  EXPECT_TRUE(colorNear(at(376, 220), kWhite));
  EXPECT_TRUE(colorNear(at(440, 240), kBack));  // the undrawn half stays clear
}

TEST_F(RenderTest, WavesBendTheSpriteWhileTheyRunAndLetGo) {
  std::vector<uint8_t> white(200 * 40 * 4, 255);
  std::string file = writePng("banner.png", white, 200, 40);
  Sprite* s = Sprite::create(file);
  s->setPosition(400, 240);
  scene->addChild(s);
  s->runAction(Waves::create(3, Size(150, 40), 4, 9, true, false));
  frames(1);
  EXPECT_TRUE(s->hasGrid());
  EXPECT_EQ(s->gridCols(), 150);
  // Some column of the banner must have left its flat place by more than a few points.
  auto columnTop = [&](float x) {
    // Scans downwards and returns the highest white point of the column. A column with no white
    // gives 0, which is 259 away from the flat place and so fails the upper limit on the spread.
    for (float y = 280; y > 200; y -= 1)
      if (colorNear(at(x, y), kWhite)) return y;
    return 0.f;
  };
  frames(10);
  float spread = 0;
  // The flat banner reaches up to 240 + 20 = 260, so its topmost white pixel is found at 259. The
  // columns start and stop 10 points inside the banner's sides at 300 and 500.
  for (float x = 310; x <= 490; x += 20) spread = std::max(spread, std::fabs(columnTop(x) - 259));
  EXPECT_GT(spread, 4.f);
  EXPECT_LE(spread, 11.f);
  // With the 11 frames already run this makes 86 frames, or 3.44 s.
  frames(75);  // past the 3 s
  EXPECT_FALSE(s->hasGrid());
  for (float x = 310; x <= 490; x += 20) EXPECT_NEAR(columnTop(x), 259, 1) << x;
}

TEST_F(RenderTest, WavesOnAPlainNodeOnlyKeepTime) {
  Node* n = Node::create();
  scene->addChild(n);
  // 0.2 s is five frames of 0.04 s: after three the action is still running, and after eight it
  // has finished and been removed, although this node has no picture to bend.
  n->runAction(Waves::create(0.2f, Size(10, 10), 2, 5, true, true));
  frames(3);
  EXPECT_EQ(n->numberOfRunningActions(), 1u);
  frames(5);
  EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(RenderTest, TextureCacheLoadsEachFormatOnceAndDropsWhatNobodyUses) {
  std::vector<uint8_t> pic = quadrants(32, 16);
  std::string png = writePng("q.png", pic, 32, 16);
  pvrccz::Image img;
  img.width = 32;
  img.height = 16;
  img.rgba = pic;
  std::string ccz = dir + "/q.pvr.ccz";
  ASSERT_TRUE(pvrccz::writeFile(ccz, img));
  std::string damaged = dir + "/bad.pvr.ccz";
  {
    // Half of a valid container keeps a believable header but loses the end of its compressed
    // data.
    std::vector<uint8_t> bytes = pvrccz::encode(img);
    bytes.resize(bytes.size() / 2);
    FILE* f = std::fopen(damaged.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  auto* cache = TextureCache::getInstance();
  // Counts are compared with this starting value, so the test does not depend on how many textures
  // the renderer already holds.
  size_t before = renderer->textureCount();
  Texture2D* a = cache->addImage(png);
  Texture2D* b = cache->addImage(ccz);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(cache->addImage(png), a);  // loaded once
  EXPECT_EQ(b->getPixelsWide(), 32);
  EXPECT_EQ(b->getPixelsHigh(), 16);
  EXPECT_TRUE(renderer->hasTexture(a));
  EXPECT_TRUE(renderer->hasTexture(b));
  EXPECT_EQ(cache->addImage(dir + "/missing.png"), nullptr);
  EXPECT_EQ(cache->addImage(damaged), nullptr);
  EXPECT_EQ(Sprite::create(dir + "/missing.png"), nullptr);

  Sprite* s = Sprite::create(ccz);
  ASSERT_TRUE(s);
  s->setPosition(400, 240);
  s->setScale(4);
  scene->addChild(s);
  frames(1);
  // At scale 4 the 32 by 16 picture covers 336 to 464 by 208 to 272, which puts these probes in
  // its top left and bottom right quadrants.
  EXPECT_TRUE(colorNear(at(360, 255), kRed));
  EXPECT_TRUE(colorNear(at(440, 225), kWhite));

  // Two textures, not three: the sprite reuses the cached container picture, and the failed loads
  // left nothing in the renderer.
  EXPECT_EQ(renderer->textureCount(), before + 2);
  cache->removeUnusedTextures();  // the png is only in the cache; the ccz is on screen
  frames(1);
  EXPECT_EQ(renderer->textureCount(), before + 1);
  EXPECT_TRUE(renderer->hasTexture(s->getTexture()));
  EXPECT_TRUE(colorNear(at(360, 255), kRed));
}

TEST_F(RenderTest, FadeTransitionDarkensToItsColourAndBack) {
  scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
  Scene* next = Scene::create();
  next->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
  director->replaceScene(TransitionFade::create(1.0f, next));
  struct Step { int frames; Color4B want; int tol; };
  // The frame counts add up: 1, 7, 13, 19 and 29 frames, the last at 1.16 s and so past the end.
  // The wide tolerances allow for samples beside the exact midpoint: a linear fade at 0.28 s of
  // its 0.5 s half leaves about 112 of red, against the 128 listed.
  const Step steps[] = {{1, kRed, 20},
                        {6, Color4B(128, 0, 0, 255), 30},   // 0.28 s: half way to black
                        {6, kBack, 30},                     // 0.52 s: dark
                        {6, Color4B(0, 0, 128, 255), 30},   // 0.76 s: the blue scene comes up
                        {10, kBlue, 6}};                    // done
  for (const Step& s : steps) {
    frames(s.frames);
    EXPECT_TRUE(colorNear(at(400, 240), s.want, s.tol)) << "after " << director->getTotalFrames() << " frames";
  }
  // The transition has to hand over to the wrapped scene when it ends instead of staying the
  // running scene itself.
  EXPECT_EQ(director->getRunningScene(), next);
}

TEST_F(RenderTest, PicturesLoadedBeforeTheRendererStillShow) {
  std::string file = writePng("early.png", quadrants(32, 32), 32, 32);
  director->setRenderer(nullptr);  // a logic-only start: the file is read for its size only
  Sprite* s = Sprite::create(file);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->getTexture()->owner, nullptr);
  Texture2D* made = textureFromRGBA(quadrants(8, 8).data(), 8, 8, "");  // pixels nobody kept
  Sprite* lost = Sprite::createWithTexture(made);
  // Both textures were made without a renderer, so their pixels can reach this one only when they
  // are needed for drawing. The first can be read again from its file.
  director->setRenderer(renderer.get());
  s->setPosition(200, 240);
  s->setScale(2);
  lost->setPosition(600, 240);
  lost->setScale(4);
  scene->addChild(s);
  scene->addChild(lost);
  frames(1);
  EXPECT_TRUE(colorNear(at(180, 260), kRed));
  EXPECT_TRUE(colorNear(at(220, 220), kWhite));
  EXPECT_TRUE(colorNear(at(600, 240), kBack));  // no file behind it: drawn as nothing, not garbage
  frames(1);
  // After drawing, the texture belongs to the renderer that was attached later.
  EXPECT_EQ(s->getTexture()->owner, renderer.get());
}
