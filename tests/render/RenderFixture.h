// A fresh engine drawing into the offscreen software renderer: 800 by 480, a manual clock at
// 25 frames a second, a running scene, a temporary folder, and pixel probes in design points.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/node/Scene.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"

namespace rendertest {

// Gives a test an engine that draws without a window and lets it read the result back as colours.
// SetUp() connects the shared director to a new renderer and a manual clock and starts an empty
// scene. A test then changes the scene, calls frames() to advance time and fetch the picture, and
// compares at() with an expected colour through colorNear(). The director and the caches are
// singletons, so they are emptied both before and after a test to keep one from affecting the
// next.
inline ::testing::AssertionResult colorNear(engine::Color4B got, engine::Color4B want, int tol = 6) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  // Alpha is not compared, and the tolerance is inclusive: with 6, a channel of 249 still matches
  // 255 and 248 does not.
  if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                       << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b)
                                       << ")";
}

// Solid-colour quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
inline std::vector<uint8_t> quadrants(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * h * 4);
  const uint8_t c[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Row 0 is the top, so k counts 0 and 1 above, 2 and 3 below. With an odd side the extra row
      // or column goes to the lower or right part: width 5 splits into 2 and 3.
      int k = (y >= h / 2) * 2 + (x >= w / 2);
      std::copy(c[k], c[k] + 4, &px[(size_t(y) * w + x) * 4]);
    }
  return px;
}

const engine::Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255),
    kWhite(255, 255, 255, 255), kBack(0, 0, 0, 255);

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "seabrisk-render-XXXXXX").string();
    // mkdtemp() replaces the X characters in place, so tmpl holds the real path afterwards. On
    // failure dir stays empty, and TearDown() then removes nothing.
    dir = mkdtemp(tmpl.data()) ? tmpl : std::string();
    director = engine::Director::getInstance();
    director->reset();
    engine::TextureCache::getInstance()->removeAllTextures();
    std::string err;
    renderer = engine::SdlRenderer::createSoftware(800, 480, &err);
    ASSERT_TRUE(renderer) << err;
    renderer->setDesignSize(engine::Size(800, 480));
    director->setRenderer(renderer.get());
    director->setClock(&clock);
    // 0.04 s a frame lets tests turn frames into time: 25 frames are one second.
    director->setAnimationInterval(0.04);
    director->setClearColor(kBack);
    engine::installDrawingHooks();
    scene = engine::Scene::create();
    director->runWithScene(scene);
    // One pass runs before the test body, so the first frame a test asks for is not the first of
    // the loop.
    director->mainLoop();
  }
  void TearDown() override {
    // The director and the caches let go of scenes and textures while the renderer still exists,
    // because a texture keeps a pointer to the renderer that owns it.
    director->reset();
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    renderer.reset();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  void frames(int n) {
    director->runFrames(clock, n);
    // Only the picture after the last of the n frames is kept. A failed assertion here leaves this
    // method, not the test that called it.
    ASSERT_TRUE(renderer->readPixels(px, pw, ph));
  }
  // The pixel under a design point (y up).
  engine::Color4B at(float x, float y) const {
    // Rows are stored from the top while points count from the bottom, so in a picture 480 high y
    // 0 reads row 479. Until frames() has run, the sizes are 0 and any point counts as outside,
    // giving all zeros.
    int ix = int(x), iy = ph - 1 - int(y);
    if (ix < 0 || iy < 0 || ix >= pw || iy >= ph) return engine::Color4B(0, 0, 0, 0);
    const uint8_t* p = &px[(size_t(iy) * pw + ix) * 4];
    return engine::Color4B(p[0], p[1], p[2], p[3]);
  }
  std::string writePng(const std::string& name, const std::vector<uint8_t>& rgba, int w, int h) {
    std::string path = dir + "/" + name;
    EXPECT_TRUE(engine::savePng(path, rgba.data(), w, h));
    return path;
  }
  void shot(const std::string& name) {
    std::string out = std::string(SEABRISK_RESOURCES_DIR) + "/../screenshots";
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    engine::savePng(out + "/" + name, px.data(), pw, ph);
  }

  std::string dir;
  engine::ManualClock clock;
  engine::Director* director = nullptr;
  engine::Scene* scene = nullptr;
  std::unique_ptr<engine::SdlRenderer> renderer;
  std::vector<uint8_t> px;
  int pw = 0, ph = 0;
};

}  // namespace rendertest
