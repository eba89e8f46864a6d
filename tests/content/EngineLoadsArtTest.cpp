// The engine's own readers take the generated art: sheets into the sprite-frame cache,
// animations into the animation cache, textures and backgrounds through the image decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Runs the generated art through the engine's loaders and compares the result with a manifest.
// readManifest splits that manifest into sheets with their frame names and plists that list no
// frames; the fixture reads it afresh before each test and points FileUtils at the resource
// folder. The tests then look names up through the engine's shared caches, loading sheets before
// the animations that use their frames. Those caches and the FileUtils paths outlive a test, so
// TearDown empties the caches and restores the paths.
const fs::path kRes = SEABRISK_RESOURCES_DIR;

struct Sheets {
  std::map<std::string, std::vector<std::string>> frames;  // sheet plist -> frames
  std::vector<std::string> plainPlists;                    // animations and particles
};

// An unindented line opens an entry and the indented lines after it are its frame names, so the
// order of lines matters. A manifest that cannot be opened gives an empty Sheets, which SetUp
// turns into a failure.
Sheets readManifest() {
  Sheets s;
  std::ifstream in(kRes / "manifest" / "art.txt");
  std::string line, last;
  std::vector<std::string> plists;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == ' ') {
      s.frames[last].push_back(line.substr(line.find_first_not_of(' ')));
      continue;
    }
    last = line;
    if (fs::path(line).extension() == ".plist") plists.push_back(line);
  }
  // Whether a plist has frames is known only once its indented lines are read, hence the second
  // pass. count looks without adding a key, so each list in s.frames has at least one name and
  // frames.front() has something to return.
  for (auto& p : plists)
    if (!s.frames.count(p)) s.plainPlists.push_back(p);
  return s;
}

class EngineLoadsArt : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fu = FileUtils::getInstance();
    // Saved before the ASSERT below, because TearDown runs even when SetUp fails and puts these
    // values back.
    savedRoot = fu->getResourceRoot();
    savedPaths = fu->getSearchPaths();
    fu->setResourceRoot(kRes.parent_path().string());
    fu->setSearchPaths({"Resources"});
    sheets = readManifest();
    ASSERT_FALSE(sheets.frames.empty()) << "build the content target first";
  }
  void TearDown() override {
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    AnimationCache::getInstance()->removeAll();
    TextureCache::getInstance()->removeAllTextures();
    fu->setResourceRoot(savedRoot);
    fu->setSearchPaths(savedPaths);
    EngineTest::TearDown();
  }
  FileUtils* fu = nullptr;
  std::string savedRoot;
  std::vector<std::string> savedPaths;
  Sheets sheets;
};

TEST_F(EngineLoadsArt, EverySheetLoadsAllItsFramesAndItsTextureDecodes) {
  auto* cache = SpriteFrameCache::getInstance();
  for (auto& [plist, frames] : sheets.frames) {
    SCOPED_TRACE(plist);
    cache->removeSpriteFrames();  // frames of one name may live in two sheets
    ASSERT_EQ(cache->addSpriteFramesWithFile(plist), int(frames.size()));
    SpriteFrame* f = cache->spriteFrameByName(frames.front());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getOriginalSize(), f->getRect().size);
    pvrccz::Image img;
    std::string err;
    std::string tex = fu->fullPathForFilename(f->getTextureFileName());
    ASSERT_TRUE(decodeImageFile(tex, img, &err)) << f->getTextureFileName() << ": " << err;
    EXPECT_GE(float(img.width), f->getRect().origin.x + f->getRect().size.width);
    EXPECT_GE(float(img.height), f->getRect().origin.y + f->getRect().size.height);
    // straight alpha: a see-through texel may be brighter than its alpha, which a
    // premultiplied one never is; a fully transparent texel carries no colour
    bool anyInk = false, brighterThanAlpha = false;
    // Four bytes make a texel, red, green, blue, alpha; i is a byte offset, and a failure prints
    // it as such.
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
      int a = img.rgba[i + 3], m = std::max({img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]});
      if (a == 0) {
        ASSERT_EQ(m, 0) << i;
      }
      anyInk = anyInk || a > 64;
      // White at alpha 100 is stored as 255 in straight alpha, and 255 > 116 counts; premultiplied
      // it would be 100 and would not. The margin of 16 keeps small rounding differences from
      // counting.
      brighterThanAlpha = brighterThanAlpha || (a > 0 && a < 160 && m > a + 16);
    }
    EXPECT_TRUE(anyInk) << "an empty texture";
    EXPECT_TRUE(brighterThanAlpha) << "the texture looks premultiplied";
  }
}

TEST_F(EngineLoadsArt, AnimationsFindEveryFrameOnceTheirSheetsAreLoaded) {
  auto* cache = SpriteFrameCache::getInstance();
  for (auto& [plist, frames] : sheets.frames) cache->addSpriteFramesWithFile(plist);
  auto* anims = AnimationCache::getInstance();
  int found = 0;
  for (auto& p : sheets.plainPlists) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (p.rfind("fish_normal_", 0) != 0 && p.rfind("anim_", 0) != 0) continue;  // particles
    SCOPED_TRACE(p);
    ASSERT_EQ(anims->addAnimationsWithFile(p), 1);
    std::string name = fs::path(p).stem().string();
    Animation* a = anims->animationByName(name);
    ASSERT_NE(a, nullptr);
    EXPECT_GE(a->getFrames().size(), 8u) << "a frame of the animation is not in any sheet";
    ++found;
  }
  // Without this minimum of 37, a manifest whose names match neither prefix would pass with no
  // animation checked.
  EXPECT_GE(found, 30 + 3 + 4);  // fish, coins, task fish
}

TEST_F(EngineLoadsArt, BackgroundsDecodeStoredTurned) {
  for (int k = 1; k <= 30; ++k) {
    std::string name = "bg_" + std::to_string(k) + "_frame.jpg";
    pvrccz::Image img;
    std::string err;
    ASSERT_TRUE(decodeImageFile(fu->fullPathForFilename(name), img, &err)) << name << ": " << err;
    EXPECT_EQ(img.width, 480) << name;
    EXPECT_EQ(img.height, 800) << name;
  }
}

}  // namespace
