// A netted fish's red flash drawn by the software renderer: the fish turns red and stays the
// same fish (its light and dark parts, eyes and fins, still show). The picture is kept as
// build/screenshots/fish_red_flash.png: each kind plain on the left, flashing on the right.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/node/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/LayerColor.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"
#include "fish/FishSprite.h"

namespace {

struct Stats {
  double redShare = 0;  // mean of r / (r + g + b) over the fish's pixels
  double lumaSpread = 0;  // standard deviation of the luma over the same pixels
};

// Over the pixels of a box where the fish covers the background (which is pure grey 40).
Stats measure(const std::vector<uint8_t>& rgba, int w, int x0, int y0, int bw, int bh) {
  double n = 0, share = 0, sum = 0, sum2 = 0;
  for (int y = y0; y < y0 + bh; ++y)
    for (int x = x0; x < x0 + bw; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
      if (p[0] == 40 && p[1] == 40 && p[2] == 40) continue;
      double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
      share += p[0] / (1.0 + p[0] + p[1] + p[2]);
      sum += l;
      sum2 += l * l;
      ++n;
    }
  Stats s;
  if (n < 1) return s;
  s.redShare = share / n;
  s.lumaSpread = std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
  return s;
}

TEST(RedFlashScreen, TheFlashTintsTheFishRedAndKeepsItsDetail) {
  auto* director = engine::Director::getInstance();
  director->reset();
  engine::ManualClock clock;
  std::string err;
  auto renderer = engine::SdlRenderer::createSoftware(800, 480, &err);
  ASSERT_TRUE(renderer) << err;
  renderer->setDesignSize(engine::Size(800, 480));
  director->setRenderer(renderer.get());
  director->setClock(&clock);
  director->setAnimationInterval(0.04);
  engine::installDrawingHooks();
  auto* fu = engine::FileUtils::getInstance();
  std::vector<std::string> savedPaths = fu->getSearchPaths();
  fu->setSearchPaths({std::string(SEABRISK_RESOURCES_DIR) + "/"});
  const std::vector<int> kinds = {1, 2, 3, 5, 8};
  for (int k : kinds) engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("fish_" + std::to_string(k) + ".plist");

  engine::Scene* scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create(engine::Color4B(40, 40, 40, 255)));
  std::vector<FishSprite*> plain, flashing;
  for (size_t i = 0; i < kinds.size(); ++i) {
    for (int side = 0; side < 2; ++side) {
      FishSprite* f = FishSprite::create(std::to_string(kinds[i]) + "_01.png");
      ASSERT_NE(f, nullptr) << kinds[i];
      f->setPosition(side == 0 ? 200.0f : 600.0f, 48.0f + 96.0f * static_cast<float>(i));
      scene->addChild(f);
      (side == 0 ? plain : flashing).push_back(f);
    }
  }
  director->runWithScene(scene);
  director->startAnimation();
  for (FishSprite* f : flashing) f->setColorRed();
  director->runFrames(clock, 1);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer->readPixels(rgba, w, h));
  std::filesystem::path shots = std::filesystem::path(SEABRISK_RESOURCES_DIR).parent_path() / "screenshots";
  std::filesystem::create_directories(shots);
  engine::saveScreenshot(renderer.get(), (shots / "fish_red_flash.png").string());

  for (size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE("fish kind " + std::to_string(kinds[i]));
    engine::Rect box = plain[i]->getBoundingBox();
    const int bw = std::min(180, int(box.size.width)), bh = std::min(90, int(box.size.height));
    const int y0 = h - int(48 + 96 * i) - bh / 2;  // pixels count rows from the top
    Stats before = measure(rgba, w, 200 - bw / 2, y0, bw, bh);
    Stats after = measure(rgba, w, 600 - bw / 2, y0, bw, bh);
    EXPECT_GT(after.redShare, before.redShare + 0.08) << "the flash reads red";
    EXPECT_GT(after.lumaSpread, 0.6 * before.lumaSpread) << "the fish keeps its light and dark parts";
  }

  director->reset();
  engine::TextureCache::getInstance()->removeAllTextures();
  engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
  fu->setSearchPaths(savedPaths);
}

}  // namespace
