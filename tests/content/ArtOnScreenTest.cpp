// The generated art drawn by the engine's own software renderer: backgrounds come upright
// after the game's turn by -90, and a fish under "rotation = heading + 180" faces its way.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "render/RenderFixture.h"

using namespace engine;
using namespace rendertest;

namespace {

class ArtOnScreen : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    fu = FileUtils::getInstance();
    savedRoot = fu->getResourceRoot();
    savedPaths = fu->getSearchPaths();
    fu->setResourceRoot(std::string(SEABRISK_RESOURCES_DIR) + "/..");
    fu->setSearchPaths({"Resources"});
  }
  void TearDown() override {
    fu->setResourceRoot(savedRoot);
    fu->setSearchPaths(savedPaths);
    RenderTest::TearDown();
  }
  // Mean colour of a band of rows between two heights (design points, y up).
  Color4B band(float y0, float y1) const {
    long r = 0, g = 0, b = 0, n = 0;
    for (float y = y0; y < y1; y += 2)
      for (float x = 0; x < 800; x += 4) {
        Color4B c = at(x, y);
        r += c.r;
        g += c.g;
        b += c.b;
        ++n;
      }
    return Color4B(uint8_t(r / n), uint8_t(g / n), uint8_t(b / n), 255);
  }
  FileUtils* fu = nullptr;
  std::string savedRoot;
  std::vector<std::string> savedPaths;
};

// Scenes with a sandy floor: water above must be blue, the floor below warm.
TEST_F(ArtOnScreen, BackgroundsTurnedByMinus90PutTheFloorAtTheBottom) {
  for (int scene1 : {1, 3, 4, 10}) {
    SCOPED_TRACE("scene " + std::to_string(scene1));
    scene->removeAllChildren();
    Sprite* bg = Sprite::create("bg_" + std::to_string(3 * scene1 - 2) + "_frame.jpg");
    ASSERT_TRUE(bg);
    bg->setRotation(-90);
    bg->setPosition(400, 240);
    scene->addChild(bg);
    frames(1);
    for (auto corner : {Vec2(1, 1), Vec2(798, 1), Vec2(1, 478), Vec2(798, 478)})
      EXPECT_FALSE(colorNear(at(corner.x, corner.y), kBack, 2)) << "uncovered corner " << corner.x << "," << corner.y;
    Color4B top = band(400, 470), floor = band(5, 40);
    EXPECT_GT(int(top.b), int(top.r) + 40) << "the sea is not at the top";
    EXPECT_GT(int(floor.r), int(floor.b)) << "the floor is not at the bottom";
  }
  shot("art_engine_background.png");
}

// Fish art faces left; the track heading is the swimming direction clockwise from +x (y up).
// The head is where the eyes are: count bright white texels on each side of the centre.
TEST_F(ArtOnScreen, FishFaceTheWayTheySwimUnderTheMotionRule) {
  ASSERT_GT(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("fish_1.plist"), 0);
  struct Case {
    float heading;
    Vec2 headSide;  // unit direction from the centre toward the head
  };
  const Case cases[] = {{0, Vec2(1, 0)}, {90, Vec2(0, -1)}, {180, Vec2(-1, 0)}, {270, Vec2(0, 1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE("heading " + std::to_string(int(c.heading)));
    scene->removeAllChildren();
    Sprite* f = Sprite::createWithSpriteFrameName("1_01.png");
    ASSERT_TRUE(f);
    f->setScale(3);
    f->setPosition(400, 240);
    f->setRotation(c.heading + 180);
    scene->addChild(f);
    frames(1);
    int ahead = 0, behind = 0;
    for (int y = 120; y < 360; ++y)
      for (int x = 240; x < 560; ++x) {
        Color4B p = at(float(x), float(y));
        if (p.r < 240 || p.g < 240 || p.b < 240) continue;
        float along = (x - 400) * c.headSide.x + (y - 240) * c.headSide.y;
        if (along > 20) ++ahead;
        if (along < -20) ++behind;
      }
    EXPECT_GT(ahead, 50) << "no eyes toward the swimming direction";
    EXPECT_GT(ahead, 4 * behind);
  }
  shot("art_engine_fish.png");
}

}  // namespace
