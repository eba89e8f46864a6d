// Sprite-frame and animation caches filled from sheet plists on disk; textures by loader.
#include <gtest/gtest.h>

#include <fstream>

#include "EngineFixture.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"

using namespace engine;

namespace {
// Feeds the sprite-frame, animation and texture caches from small plists and checks what they
// keep, skip and let go. The fixture writes the plists into a temporary Resources folder and
// points the file lookup there; tests then load by relative name and ask the caches by key.
// Animations name frames, frames name a texture, and textures come from a loader that a test may
// install. The caches are shared singletons, so the tests rely on the teardown to leave them empty
// for the next one.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>frames</key><dict>
  <key>wave1.png</key><dict>
   <key>frame</key><string>{{2,4},{100,50}}</string><key>offset</key><string>{-1,2}</string>
   <key>rotated</key><true/><key>sourceSize</key><string>{104,56}</string></dict>
  <key>wave2.png</key><dict>
   <key>frame</key><string>{{110,4},{100,50}}</string><key>offset</key><string>{0,0}</string>
   <key>rotated</key><false/><key>sourceSize</key><string>{100,50}</string></dict>
  <key>old.png</key><dict>
   <key>x</key><integer>1</integer><key>y</key><integer>2</integer><key>width</key><integer>30</integer>
   <key>height</key><integer>40</integer><key>offsetX</key><real>1.5</real><key>offsetY</key><real>-2</real>
   <key>originalWidth</key><integer>32</integer><key>originalHeight</key><integer>-44</integer></dict>
  <key>broken.png</key><string>not a frame</string>
 </dict>
 <key>metadata</key><dict><key>format</key><integer>2</integer>
  <key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>)";

// Covers both ways of listing frames: anim_wave gives plain names with one delay, anim_new gives
// dictionaries with delay units. anim_empty names only a frame that does not exist. The
// spritesheets list makes loading this file bring in ui/sheet.plist too, so tests need not load
// the sheet first.
const char* kAnimations = R"(<plist version="1.0"><dict>
 <key>animations</key><dict>
  <key>anim_wave</key><dict><key>delay</key><real>0.2</real>
   <key>frames</key><array><string>wave1.png</string><string>missing.png</string><string>wave2.png</string></array></dict>
  <key>anim_new</key><dict><key>delayPerUnit</key><real>0.1</real><key>loops</key><integer>3</integer>
   <key>restoreOriginalFrame</key><true/>
   <key>frames</key><array><dict><key>spriteframe</key><string>old.png</string><key>delayUnits</key><real>2</real></dict></array></dict>
  <key>anim_empty</key><dict><key>delay</key><real>0.2</real><key>frames</key><array><string>nope.png</string></array></dict>
 </dict>
 <key>properties</key><dict><key>spritesheets</key><array><string>ui/sheet.plist</string></array></dict>
</dict></plist>)";
}  // namespace

class SpriteFrameTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(tmp.file("Resources/ui"));
    std::ofstream(tmp.file("Resources/ui/sheet.plist")) << kSheet;
    std::ofstream(tmp.file("Resources/anims.plist")) << kAnimations;
    // Ends before its dictionaries are closed, so it cannot be read as a plist.
    std::ofstream(tmp.file("Resources/bad.plist")) << "<plist><dict><key>frames</key>";
    fu = FileUtils::getInstance();
    // Root and search paths belong to the shared FileUtils, so they are saved before the change
    // and put back in TearDown().
    savedRoot = fu->getResourceRoot();
    savedPaths = fu->getSearchPaths();
    fu->setResourceRoot(tmp.path());
    // The search path is taken under the root, so ui/sheet.plist is found at
    // Resources/ui/sheet.plist in the temporary folder.
    fu->setSearchPaths({"Resources"});
  }
  void TearDown() override {
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    AnimationCache::getInstance()->removeAll();
    TextureCache::getInstance()->removeAllTextures();
    // A loader may capture a test's locals by reference, and those are gone by now, so it must not
    // stay installed.
    TextureCache::setLoader(nullptr);
    fu->setResourceRoot(savedRoot);
    fu->setSearchPaths(savedPaths);
    EngineTest::TearDown();
  }
  FileUtils* fu = nullptr;
  std::string savedRoot;
  std::vector<std::string> savedPaths;
};

TEST_F(SpriteFrameTest, SheetFramesCarryTheirRectanglesAndRemoveBySheet) {
  auto* cache = SpriteFrameCache::getInstance();
  // Four entries give three frames: wave1 and wave2 use brace strings, old.png has one key per
  // number, and broken.png is skipped because its value is not a dictionary.
  EXPECT_EQ(cache->addSpriteFramesWithFile("ui/sheet.plist"), 3);
  EXPECT_EQ(cache->addSpriteFramesWithFile("ui/sheet.plist"), 0) << "a sheet loads once";
  SpriteFrame* w1 = cache->spriteFrameByName("wave1.png");
  ASSERT_NE(w1, nullptr);
  EXPECT_EQ(w1->getRect(), Rect(2, 4, 100, 50));
  EXPECT_TRUE(w1->isRotated());
  EXPECT_EQ(w1->getOffset(), Vec2(-1, 2));
  EXPECT_EQ(w1->getOriginalSize(), Size(104, 56));
  // The sheet names just sheet.png, which is taken relative to the sheet's own folder.
  EXPECT_EQ(w1->getTextureFileName(), "ui/sheet.png");
  EXPECT_EQ(w1->getTexture(), nullptr) << "no loader: no pixels, but the frame is known";
  SpriteFrame* old = cache->spriteFrameByName("old.png");
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->getRect(), Rect(1, 2, 30, 40));
  EXPECT_EQ(old->getOffset(), Vec2(1.5f, -2));
  // The file gives the original height as -44; its sign is dropped.
  EXPECT_EQ(old->getOriginalSize(), Size(32, 44));
  EXPECT_EQ(cache->spriteFrameByName("broken.png"), nullptr);
  // This reference keeps the frame alive once the cache has dropped its own.
  RefPtr<SpriteFrame> held(w1);
  cache->removeSpriteFramesFromFile("ui/sheet.plist");
  EXPECT_EQ(cache->spriteFrameByName("wave1.png"), nullptr);
  EXPECT_EQ(cache->count(), 0u);
  EXPECT_EQ(held->getRect(), Rect(2, 4, 100, 50)) << "a frame in use outlives its cache entry";
  // Removal also forgets that the sheet was loaded, or this would return 0 like the second load
  // above. A texture name passed in wins over the sheet's and is used as given, without the ui/
  // folder.
  EXPECT_EQ(cache->addSpriteFramesWithFile("ui/sheet.plist", "other.png"), 3);
  EXPECT_EQ(cache->spriteFrameByName("wave2.png")->getTextureFileName(), "other.png");
}

TEST_F(SpriteFrameTest, MissingOrDamagedSheetsAddNothing) {
  auto* cache = SpriteFrameCache::getInstance();
  EXPECT_EQ(cache->addSpriteFramesWithFile("nowhere.plist"), 0);
  EXPECT_EQ(cache->addSpriteFramesWithFile("bad.plist"), 0);
  EXPECT_EQ(cache->addSpriteFramesWithFile(""), 0);
  EXPECT_EQ(cache->count(), 0u);
  // Text without all the numbers needed gives the zero value: here none of four, and below one of
  // two.
  EXPECT_EQ(SpriteFrameCache::rectFromString("garbage"), Rect());
  EXPECT_EQ(SpriteFrameCache::pointFromString("{3}"), Vec2());
  // Removing a sheet that was never loaded must simply do nothing.
  cache->removeSpriteFramesFromFile("never-loaded.plist");
  EXPECT_EQ(AnimationCache::getInstance()->addAnimationsWithFile("bad.plist"), 0);
}

TEST_F(SpriteFrameTest, AnimationsReadTheirFramesAndSkipMissingOnes) {
  auto* anims = AnimationCache::getInstance();
  // Two of the three: once its missing frame is skipped anim_empty has none left, so it is not
  // added and looks up to null.
  EXPECT_EQ(anims->addAnimationsWithFile("anims.plist"), 2);
  Animation* wave = anims->animationByName("anim_wave");
  ASSERT_NE(wave, nullptr);
  ASSERT_EQ(wave->getFrames().size(), 2u);
  // missing.png leaves no gap, so wave2.png moves up from third place to index 1.
  EXPECT_EQ(wave->getFrames()[1]->getSpriteFrame()->getName(), "wave2.png");
  // Two frames of one unit each at 0.2 s.
  EXPECT_FLOAT_EQ(wave->getDuration(), 0.4f);
  Animation* fresh = anims->animationByName("anim_new");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->getLoops(), 3u);
  EXPECT_TRUE(fresh->getRestoreOriginalFrame());
  // One frame of 2 units at 0.1 s. The 3 loops are not counted in, or this would be 0.6.
  EXPECT_FLOAT_EQ(fresh->getDuration(), 0.2f);
  EXPECT_EQ(anims->animationByName("anim_empty"), nullptr);
  anims->removeAnimationByName("anim_wave");
  EXPECT_EQ(anims->animationByName("anim_wave"), nullptr);
  Animation* made = Animation::create();
  anims->addAnimation(made, "made");
  EXPECT_EQ(anims->animationByName("made"), made);
}

// Loops and delays from a file are bounded: no negative count turned huge, no delay beyond an
// hour, nothing that is not a number.
TEST_F(SpriteFrameTest, AnimationNumbersAreBounded) {
  // The values break in different ways: 1e300 fits neither a float nor an integer, -1 as an
  // unsigned 32-bit count would be 4294967295, and nan makes every ordered comparison false, so a
  // simple range test can miss it.
  std::ofstream(tmp.file("Resources/wild.plist")) << R"(<plist version="1.0"><dict>
 <key>animations</key><dict>
  <key>huge</key><dict><key>delayPerUnit</key><real>1e300</real><key>loops</key><real>1e300</real>
   <key>frames</key><array><dict><key>spriteframe</key><string>old.png</string><key>delayUnits</key><real>1e300</real></dict></array></dict>
  <key>negative</key><dict><key>delayPerUnit</key><real>-5</real><key>loops</key><integer>-1</integer>
   <key>frames</key><array><dict><key>spriteframe</key><string>old.png</string><key>delayUnits</key><string>nan</string></dict></array></dict>
 </dict>
 <key>properties</key><dict><key>spritesheets</key><array><string>ui/sheet.plist</string></array></dict>
</dict></plist>)";
  auto* anims = AnimationCache::getInstance();
  EXPECT_EQ(anims->addAnimationsWithFile("wild.plist"), 2);
  Animation* huge = anims->animationByName("huge");
  ASSERT_NE(huge, nullptr);
  // Values too large come down to the limit: a million loops, and 3600 for both the delay and the
  // delay units.
  EXPECT_EQ(huge->getLoops(), 1000000u);
  EXPECT_FLOAT_EQ(huge->getDelayPerUnit(), 3600.f);
  EXPECT_FLOAT_EQ(huge->getFrames()[0]->getDelayUnits(), 3600.f);
  Animation* negative = anims->animationByName("negative");
  ASSERT_NE(negative, nullptr);
  // Negative values and nan all end up at 0.
  EXPECT_EQ(negative->getLoops(), 0u);
  EXPECT_FLOAT_EQ(negative->getDelayPerUnit(), 0.f);
  EXPECT_FLOAT_EQ(negative->getFrames()[0]->getDelayUnits(), 0.f);
}

TEST_F(SpriteFrameTest, TexturesComeFromTheInstalledLoaderAndAreCached) {
  auto* tc = TextureCache::getInstance();
  EXPECT_EQ(tc->addImage("ui/sheet.png"), nullptr);
  int loads = 0;
  // Counting the calls tells a cached answer from a second load. A null from the loader means
  // failure, and addImage() hands it on.
  TextureCache::setLoader([&](const std::string& path) -> Texture2D* {
    ++loads;
    if (path.find("missing") != std::string::npos) return nullptr;
    return Texture2D::create(path, 64, 32);
  });
  Texture2D* t = tc->addImage("ui/sheet.plist");  // any existing file will do for the loader
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixelsWide(), 64);
  EXPECT_EQ(tc->addImage("ui/sheet.plist"), t);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(tc->addImage("missing.png"), nullptr);
  // Naming the same file as texture makes the frames share the cached t.
  SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/sheet.plist", "ui/sheet.plist");
  EXPECT_EQ(SpriteFrameCache::getInstance()->spriteFrameByName("wave1.png")->getTexture(), t);
  // Each holder must let go before the texture counts as unused: first the frames, then the pool
  // when a frame has run. The cache then has the last reference, and removeUnusedTextures() drops
  // it.
  SpriteFrameCache::getInstance()->removeSpriteFrames();
  frames(1);  // the loader's texture was autoreleased
  tc->removeUnusedTextures();
  EXPECT_EQ(tc->count(), 0u);
  Texture2D* kept = tc->addImage("anims.plist");
  // The extra reference marks the texture as in use, so removeUnusedTextures() passes over it,
  // while removeTextureForKey() takes it out regardless. The release at the end gives this
  // reference back.
  kept->retain();
  frames(1);
  tc->removeUnusedTextures();
  EXPECT_EQ(tc->count(), 1u);
  tc->removeTextureForKey("anims.plist");
  EXPECT_EQ(tc->count(), 0u);
  kept->release();
}
