// The widgets drawn by the real software renderer: text has ink where the label stands,
// counters draw their glyph cells, a radial timer covers its swept part only, the scroll
// view clips its container to the view, particles draw. Keeps a PNG for people to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "WidgetFixture.h"
#include "engine/render/LayerColor.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureLoader.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextureUtil.h"
#include "engine/base/Plist.h"
#include "engine/platform/FileUtils.h"

#include <fstream>
#include <zlib.h>

using namespace engine;

namespace {

// A glyph sheet of ten 13 by 20 cells: cell k is a bar k + 1 pixels wide, so a drawn counter
// shows which cells it used.
Texture2D* barSheet() {
  // Ten cells of 13 make the 130 pixels of width. The buffer starts all zero, so whatever the
  // loops skip stays fully transparent and counts as no ink.
  const int w = 130, h = 20;
  std::vector<uint8_t> px(w * h * 4, 0);
  for (int k = 0; k < 10; ++k)
    for (int y = 2; y < 18; ++y)
      for (int x = 0; x <= k; ++x) {
        // Cell k starts at column k * 13, and the extra 1 leaves a clear column at its left edge.
        // The widest bar, k = 9, fills columns 118 to 127, still inside its cell of 117 to 129, so
        // no bar leaks into a neighbour.
        uint8_t* p = &px[(y * w + k * 13 + 1 + x) * 4];
        p[0] = p[1] = 255, p[2] = 0, p[3] = 255;
      }
  return createTextureFromRGBA("bars", px.data(), w, h);
}

// Makes a one-colour texture, so a probed pixel can be traced to its widget by colour alone.
Texture2D* solid(const char* name, int w, int h, Color4B c) {
  std::vector<uint8_t> px(w * h * 4);
  for (int i = 0; i < w * h; ++i) {
    px[i * 4] = c.r, px[i * 4 + 1] = c.g, px[i * 4 + 2] = c.b, px[i * 4 + 3] = c.a;
  }
  return createTextureFromRGBA(name, px.data(), w, h);
}

}  // namespace

class WidgetRenderTest : public WidgetFixture {
 protected:
  // The renderer comes first, and a failure to create it stops the set-up with the reason from
  // err. It is handed to the Director after the base fixture has done its own set-up.
  void SetUp() override {
    std::string err;
    renderer = SdlRenderer::createSoftware(800, 480, &err);
    ASSERT_TRUE(renderer) << err;
    WidgetFixture::SetUp();
    Director::getInstance()->setRenderer(renderer.get());
  }
  // The base fixture tears down while the renderer still exists. The Director then drops its raw
  // pointer before reset() destroys the object, so it is not left holding a dangling one.
  void TearDown() override {
    WidgetFixture::TearDown();
    Director::getInstance()->setRenderer(nullptr);
    renderer.reset();
  }
  // Colour at design point (x, y), y up.
  Color4B at(int x, int y) {
    // Rows in the buffer run from the top, so y = 479 reads row 0 and y = 0 reads row 479. There
    // are 4 bytes to a pixel and no range check: capture() must have filled the buffer, x must lie
    // in 0..799 and y in 0..479.
    const uint8_t* p = &pixels[((479 - y) * 800 + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
  }
  // Counts the pixels in r that satisfy pred. The lower edges are cut to whole numbers and the
  // upper ones compared as they are, so a span from 10.5 to 13.2 covers columns 10, 11, 12 and 13.
  template <class Pred>
  int inkIn(const Rect& r, Pred pred) {
    int n = 0;
    for (int y = static_cast<int>(r.getMinY()); y < r.getMaxY(); ++y)
      for (int x = static_cast<int>(r.getMinX()); x < r.getMaxX(); ++x)
        if (pred(at(x, y))) ++n;
    return n;
  }
  // Runs one more frame and reads it back into pixels. The size is asserted because at() has 800
  // by 480 built into its index sum.
  void capture() {
    frames(1);
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->readPixels(pixels, w, h));
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 480);
  }
  // The test owns the renderer; the Director gets just the raw pointer.
  std::unique_ptr<SdlRenderer> renderer;
  // The last captured frame, four bytes per pixel with the top row first. It goes stale as soon as
  // more frames run, until capture() is called again.
  std::vector<uint8_t> pixels;
};

// Puts one of each widget into a single scene, captures once, then probes each in its own colour
// and area. Moving a widget means moving its probes too.
TEST_F(WidgetRenderTest, WidgetsDrawWhereTheirTransformsSay) {
  // Order -10 puts the backdrop behind the rest. Its colour 10, 40, 90 fails every colour test
  // used below, so bare background is not counted as ink.
  scene->addChild(LayerColor::create(Color4B(10, 40, 90, 255)), -10);

  LabelTTF* title = LabelTTF::create("确定退出游戏？", "Helvetica", 32);
  title->setPosition(Vec2(400, 420));
  scene->addChild(title);
  LabelTTF* red = LabelTTF::create("金币 12345", "Helvetica-Bold", 24);
  red->setColor(Color3B(255, 60, 60));
  red->setPosition(Vec2(150, 340));
  scene->addChild(red);

  LabelAtlas* counter = LabelAtlas::create("", "", 13, 20, '0');
  // The sheet is made in memory, so the label is set up again from a texture. With '0' as the
  // first character, a digit d shows cell d.
  counter->initWithString("0259", barSheet(), 13, 20, '0');
  // With the anchor at the lower left corner, digit i starts at exactly x = 600 + 13 * i, which
  // the column scan below relies on.
  counter->setAnchorPoint(Vec2(0, 0));
  counter->setPosition(Vec2(600, 330));
  scene->addChild(counter);

  ProgressTimer* ring = ProgressTimer::create(Sprite::createWithTexture(solid("ring", 100, 100, {60, 220, 90, 255})));
  ring->setPosition(Vec2(150, 150));
  ring->setPercentage(75);
  scene->addChild(ring);

  ScrollView* view = ScrollView::create(Size(200, 100));
  view->setDirection(ScrollView::Direction::HORIZONTAL);
  view->setPosition(Vec2(500, 100));
  LayerColor* strip = LayerColor::create(Color4B(230, 200, 40, 255), 600, 100);
  view->getContainer()->addChild(strip);
  view->setContentSize(Size(600, 100));
  // Moves the 600 wide strip so that it would span x = 350 to 950. It then sticks out of the view,
  // 500 to 700, on both sides, and both edges of the clipping get tested.
  view->setContentOffset(Vec2(-150, 0));
  scene->addChild(view);

  Slider* slider = Slider::create(Sprite::createWithTexture(solid("track", 200, 16, {90, 90, 90, 255})),
                                  Sprite::createWithTexture(solid("fill", 200, 16, {80, 160, 255, 255})),
                                  Sprite::createWithTexture(solid("thumb", 24, 24, {255, 255, 255, 255})));
  // Centred on x = 400, the 200 wide track runs from 300 to 500 and the 24 wide thumb at half
  // value from 388 to 412. The probes at 320 and 480 therefore miss the thumb.
  slider->setPosition(Vec2(400, 250));
  slider->setValue(0.5f);
  scene->addChild(slider);

  ParticleConfig pc;
  pc.maxParticles = 200;
  pc.life = 2;
  pc.speed = 60;
  pc.angleVar = 30;
  pc.startSize = 12;
  pc.endSize = 4;
  pc.startColor = {1, 0.8f, 0.3f, 1};
  pc.endColor = {1, 0.3f, 0.1f, 0};
  pc.blend = BlendMode::Additive;
  ParticleSystem* fire = ParticleSystem::createWithConfig(pc, solid("dot", 8, 8, {255, 255, 255, 255}));
  fire->setPosition(Vec2(400, 60));
  scene->addChild(fire);

  // Gives the emitter time to build up a cloud before the picture is taken.
  frames(60);
  capture();
  std::filesystem::create_directories(SEABRISK_RESOURCES_DIR "/../screenshots");
  // Written before the checks, so a failed expectation still leaves a picture to look at.
  savePng(SEABRISK_RESOURCES_DIR "/../screenshots/widgets.png", pixels.data(), 800, 480);

  auto bright = [](Color4B c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  Rect tb = title->getBoundingBox();
  EXPECT_GT(inkIn(tb, bright), 150);                                  // the Chinese label has ink
  EXPECT_EQ(inkIn(Rect(tb.getMinX(), tb.getMaxY() + 4, tb.size.width, 20), bright), 0);  // and none above it
  auto reddish = [](Color4B c) { return c.r > 200 && c.g < 120 && c.b < 120; };
  EXPECT_GT(inkIn(red->getBoundingBox(), reddish), 50);                // tinted by its colour

  // Counter "0259": cells 0, 2, 5 and 9 are bars 1, 3, 6 and 10 pixels wide.
  auto yellow = [](Color4B c) { return c.r > 200 && c.g > 200 && c.b < 80; };
  int widths[] = {1, 3, 6, 10};
  for (int i = 0; i < 4; ++i) {
    int n = 0;
    // Counts yellow along one row through the bars, which stand at y = 332 to 347. Digit '2' at i
    // = 1 is scanned over x = 613 to 625 and should give 3. The tolerance of 1 allows for a
    // blended edge column.
    for (int x = 600 + 13 * i; x < 613 + 13 * i; ++x) n += yellow(at(x, 340));
    EXPECT_NEAR(n, widths[i], 1) << "glyph " << i;
  }

  // 75 % radial from twelve o'clock: the top-left quarter stays empty.
  auto green = [](Color4B c) { return c.g > 180 && c.r < 100; };
  // The four probes sit 25 pixels from the centre (150, 150) along each axis, one in the middle of
  // each quarter and well away from the swept edges.
  EXPECT_TRUE(green(at(175, 175)));  // top right
  EXPECT_TRUE(green(at(175, 125)));  // bottom right
  EXPECT_TRUE(green(at(125, 125)));  // bottom left
  EXPECT_FALSE(green(at(125, 175))); // top left

  // The strip is 600 wide but shows only inside the view (500..700).
  auto strip_ = [](Color4B c) { return c.r > 200 && c.g > 180 && c.b < 80; };
  // The probes lie 10 pixels inside and 10 pixels outside each edge of the view. Without clipping
  // the strip would cover all four.
  EXPECT_TRUE(strip_(at(510, 150)));
  EXPECT_TRUE(strip_(at(690, 150)));
  EXPECT_FALSE(strip_(at(490, 150)));
  EXPECT_FALSE(strip_(at(710, 150)));

  // Slider at 0.5: fill up to the middle of the track, grey after it, thumb in the middle.
  auto blue = [](Color4B c) { return c.b > 200 && c.r < 120; };
  EXPECT_TRUE(blue(at(320, 250)));
  EXPECT_FALSE(blue(at(480, 250)));
  EXPECT_TRUE(bright(at(400, 250)));

  EXPECT_GT(fire->getParticleCount(), 20);
  auto glow = [](Color4B c) { return c.r > 150 && c.g > 60; };
  // The area ends at x = 500, where the scroll view starts, because the yellow strip would pass
  // the glow test as well.
  EXPECT_GT(inkIn(Rect(300, 60, 200, 120), glow), 30);
}

TEST_F(WidgetRenderTest, ALabelMadeBeforeTheRendererStillShows) {
  // Takes away the renderer that SetUp installed, so the label is created with none present. It is
  // put back before the first draw, and the label must still get its picture by then.
  Director::getInstance()->setRenderer(nullptr);
  LabelTTF* early = LabelTTF::create("早", "Helvetica", 40);
  early->setPosition(Vec2(400, 240));
  Director::getInstance()->setRenderer(renderer.get());
  scene->addChild(early);
  capture();
  Rect box = early->getBoundingBox();
  int ink = inkIn(box, [](Color4B c) { return c.r > 200 && c.g > 200; });
  EXPECT_GT(ink, 40);
  // An upper limit is needed too: a solid white box would pass the minimum of 40 but fill far more
  // than 60 % of the area.
  EXPECT_LT(ink, box.size.width * box.size.height * 0.6f);  // a glyph, not a blank quad
}

// Emission for 0.2 s and a life of 0.3 s put the end near half a second. The first 10 frames look
// at a live system, the next 60 at a finished one.
TEST_F(WidgetRenderTest, AFinishedSystemRemovesItselfFromItsBatch) {
  ParticleConfig pc;
  pc.maxParticles = 20;
  pc.life = 0.3f;
  pc.duration = 0.2f;
  Texture2D* dot = solid("dot2", 4, 4, {255, 255, 255, 255});
  ParticleBatchNode* batch = ParticleBatchNode::createWithTexture(dot, 500);
  scene->addChild(batch);
  // Created without a texture; joining the batch has to supply one.
  ParticleSystem* ps = ParticleSystem::createWithConfig(pc, nullptr);
  ps->setAutoRemoveOnFinish(true);
  batch->addChild(ps);
  EXPECT_EQ(ps->getTexture(), dot);  // draws with the batch's texture
  // Keeps the system alive after the batch lets go of it, so that getParent() below is not called
  // on a freed object.
  RefPtr<ParticleSystem> watch(ps);
  frames(10);
  EXPECT_EQ(ps->getParent(), batch);
  EXPECT_GT(ps->getParticleCount(), 0);
  frames(60);
  EXPECT_EQ(ps->getParent(), nullptr);
  EXPECT_EQ(batch->getChildrenCount(), 0u);

  ParticleSystem* keep = ParticleSystem::createWithConfig(pc, nullptr);
  // No extra reference is needed here, since the batch is expected to go on holding this child.
  batch->addChild(keep);  // no auto-removal: stays, empty
  frames(60);
  EXPECT_EQ(keep->getParent(), batch);
  EXPECT_EQ(keep->getParticleCount(), 0);
}

namespace {

// Turns each three bytes into four characters. A short last group is filled with zero bits and
// padded with '=': the single byte 0x4D gives the indices 19 and 16, hence "TQ==".
std::string base64(const std::vector<unsigned char>& d) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < d.size(); i += 3) {
    uint32_t v = d[i] << 16 | (i + 1 < d.size() ? d[i + 1] << 8 : 0) | (i + 2 < d.size() ? d[i + 2] : 0);
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += i + 1 < d.size() ? abc[(v >> 6) & 63] : '=';
    out += i + 2 < d.size() ? abc[v & 63] : '=';
  }
  return out;
}

std::vector<unsigned char> gzip(const std::vector<unsigned char>& in) {
  z_stream zs{};
  // Adding 16 to the window bits of 15 makes zlib write a gzip header and trailer instead of its
  // own.
  deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // A single deflate() call has to finish the job, so the output must hold everything at once. The
  // spare 1024 bytes cover the wrapper and small inputs that grow when packed.
  std::vector<unsigned char> out(in.size() + 1024);
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

}  // namespace

TEST_F(WidgetRenderTest, ParticleFilesGiveTheirTextureFromBesideThemOrEmbedded) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("particles_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // A width of 6 is checked below, which shows that this picture was loaded and not some default
  // one.
  std::vector<uint8_t> red(6 * 6 * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
  ASSERT_TRUE(savePng((dir / "spark.png").string(), red.data(), 6, 6));
  // Reads back the encoded PNG file, since the embedded form holds a whole image file and not raw
  // pixels.
  std::ifstream in(dir / "spark.png", std::ios::binary);
  std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  ValueMap base{{"maxParticles", Value(40)}, {"particleLifespan", Value(1.0)}, {"speed", Value(40)},
                {"startParticleSize", Value(20)}, {"finishParticleSize", Value(20)},
                {"blendFuncSource", Value(770)}, {"blendFuncDestination", Value(1)}};
  ValueMap beside = base;
  beside["textureFileName"] = Value("spark.png");
  ValueMap embedded = base;
  // Nothing by this name is written to the folder, so the texture has to come from the embedded
  // data.
  embedded["textureFileName"] = Value("not_shipped.png");
  // The picture is packed with gzip first and then written as base64, so a reader has to undo the
  // two in reverse order.
  embedded["textureImageData"] = Value(base64(gzip(png)));
  ASSERT_TRUE(writePlistFile(Value(beside), (dir / "beside.plist").string()));
  ASSERT_TRUE(writePlistFile(Value(embedded), (dir / "embedded.plist").string()));

  for (const char* name : {"beside.plist", "embedded.plist"}) {
    ParticleSystem* ps = ParticleSystem::create((dir / name).string());
    ASSERT_NE(ps, nullptr) << name;
    ASSERT_NE(ps->getTexture(), nullptr) << name;
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 6) << name;
    EXPECT_EQ(ps->getBlendMode(), BlendMode::Additive) << name;
    EXPECT_EQ(ps->getTotalParticles(), 40) << name;
  }
  // A file that cannot be found must give a null pointer, not an empty system.
  EXPECT_EQ(ParticleSystem::create((dir / "missing.plist").string()), nullptr);

  // The embedded picture draws: red sparks over black.
  ParticleSystem* ps = ParticleSystem::create((dir / "embedded.plist").string());
  ps->setPosition(Vec2(400, 240));
  scene->addChild(ps);
  frames(20);
  capture();
  int redPx = 0;
  // No backdrop is added in this test, so red pixels around the emitter at (400, 240) can come
  // from the sparks alone. Each hit adds 1 to the sum.
  for (int y = 220; y < 320; ++y)
    for (int x = 370; x < 430; ++x) redPx += at(x, y).r > 150 && at(x, y).g < 60;
  EXPECT_GT(redPx, 50);
  fs::remove_all(dir);
}

TEST_F(WidgetRenderTest, TheGamesParticleFilesReadWithTheirPictures) {
  auto* fu = FileUtils::getInstance();
  // FileUtils is one shared instance, so the search paths are saved here and put back at the end;
  // other tests would otherwise look in the resource folder too.
  std::vector<std::string> saved = fu->getSearchPaths();
  fu->addSearchPath(SEABRISK_RESOURCES_DIR, true);
  for (const char* name : {"goldfly.plist", "HitFishStar.plist", "ParticleButtle.plist"}) {
    if (!fu->isFileExist(name)) continue;  // content not generated in this build
    ParticleSystem* ps = ParticleSystem::create(name);
    ASSERT_NE(ps, nullptr) << name;
    EXPECT_NE(ps->getTexture(), nullptr) << name;
    EXPECT_GT(ps->getTotalParticles(), 0) << name;
  }
  fu->setSearchPaths(saved);
}
