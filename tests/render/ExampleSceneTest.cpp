// The example scene rendered offscreen: the turned fish sits where its transform puts it,
// the batch costs one draw call, the bar and the banner show, and the frame is not blank.
#include <gtest/gtest.h>

#include <set>

#include "RenderFixture.h"
#include "engine/render/ExampleScene.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"

using namespace engine;
using namespace rendertest;

namespace {
bool isOrange(Color4B c) { return c.r > 200 && c.g > 80 && c.g < 200 && c.b < 90; }
bool isSea(Color4B c) { return c.b > c.r + 40 && c.g > c.r; }
}  // namespace

TEST_F(RenderTest, ExampleSceneShowsItsPartsWhereTheyBelong) {
  Scene* ex = createExampleScene();
  ASSERT_TRUE(ex);
  director->replaceScene(ex);
  frames(25);
  shot("example.png");

  Node* probe = ex->getChildByTag(kExampleProbeFish);
  ASSERT_TRUE(probe);
  // Points of the 96 by 64 fish picture (y up in node space) and what must be under them.
  struct Probe { float x, y; bool orange; const char* what; };
  const Probe probes[] = {{54, 32, true, "body centre"}, {40, 22, true, "lower body"}, {12, 32, true, "tail"},
                          {90, 60, false, "corner outside"}, {8, 4, false, "below the tail"}};
  for (const Probe& p : probes) {
    Vec2 w = probe->convertToWorldSpace(Vec2(p.x, p.y));
    Color4B c = at(w.x, w.y);
    if (p.orange) EXPECT_TRUE(isOrange(c)) << p.what << " at " << w.x << "," << w.y;
    else EXPECT_TRUE(isSea(c)) << p.what << " at " << w.x << "," << w.y;
  }
  // Turned 30 degrees clockwise, the head end (local x 88) sits lower than the tail end.
  EXPECT_LT(probe->convertToWorldSpace(Vec2(88, 32)).y, probe->convertToWorldSpace(Vec2(8, 32)).y);

  // The twelve turning fish share one texture and go out in one call, the whole frame in few.
  EXPECT_LE(renderer->stats().drawCalls, 12);
  EXPECT_GE(renderer->stats().quads, 12 + 2);

  Node* bar = ex->getChildByTag(kExampleBar);
  ASSERT_TRUE(bar);
  Vec2 barLeft = bar->convertToWorldSpace(Vec2(6, 12));
  Color4B bc = at(barLeft.x, barLeft.y);
  EXPECT_TRUE(bc.r > 200 && bc.g > 120 && bc.b < 120) << int(bc.r) << "," << int(bc.g) << "," << int(bc.b);

  // The banner moves under its waves: two frames apart its pixels differ.
  std::vector<uint8_t> before = px;
  frames(3);
  size_t changed = 0;
  for (int y = 20; y < 100; ++y)
    for (int x = 400; x < 720; ++x) {
      size_t i = (size_t(y) * pw + x) * 4;
      if (std::abs(int(px[i]) - int(before[i])) > 20) ++changed;
    }
  EXPECT_GT(changed, 200u);

  // Not a blank or flat frame.
  std::set<uint32_t> colours;
  for (size_t i = 0; i < px.size(); i += 4 * 97) colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
  EXPECT_GT(colours.size(), 200u);
}
