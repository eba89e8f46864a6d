// The example scene rendered offscreen: the turned fish sits where its transform puts it,
// the batch costs one draw call, the bar and the banner show, and the frame is not blank.
#include <gtest/gtest.h>

#include <set>

#include "RenderFixture.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ProgressTimer.h"
#include "examples/ExampleScene.h"

using namespace engine;
using namespace examples;
using namespace rendertest;

namespace {
bool isOrange(Color4B c) { return c.r > 200 && c.g > 80 && c.g < 200 && c.b < 90; }
bool isSea(Color4B c) { return c.b > c.r + 40 && c.g > c.r; }
bool isWhite(Color4B c) { return c.r > 220 && c.g > 220 && c.b > 220; }
bool isGold(Color4B c) { return c.r > 200 && c.g > 150 && c.b < 130; }
bool isGreen(Color4B c) { return c.g > 150 && c.r < 150 && c.b < 150; }
}  // namespace



class ExampleScene : public RenderTest {
 public:
  template <class Pred>
  int count(Node* n, Pred pred, float fx0 = 0, float fx1 = 1, float fy0 = 0, float fy1 = 1) const {
    Rect box = n->getParent()->nodeToWorldTransform().applyRect(n->boundingBox());
    int hits = 0;
    for (float y = box.getMinY() + box.size.height * fy0; y < box.getMinY() + box.size.height * fy1; y += 1)
      for (float x = box.getMinX() + box.size.width * fx0; x < box.getMinX() + box.size.width * fx1; x += 1)
        if (pred(at(x, y))) ++hits;
    return hits;
  }
};

TEST_F(ExampleScene, WidgetsShowTheirPixels) {
  Scene* ex = createExampleScene();
  ASSERT_TRUE(ex);
  director->replaceScene(ex);
  frames(10);
  auto* title = dynamic_cast<LabelTTF*>(ex->getChildByTag(kExampleTitle));
  auto* counter = dynamic_cast<LabelAtlas*>(ex->getChildByTag(kExampleCounter));
  auto* timer = dynamic_cast<ProgressTimer*>(ex->getChildByTag(kExampleProgress));
  auto* bubbles = dynamic_cast<ParticleSystem*>(ex->getChildByTag(kExampleBubbles));
  ASSERT_TRUE(title && counter && timer && bubbles);
  // The Chinese title rasterised: white strokes fill a fair share of its box.
  EXPECT_GT(count(title, isWhite), 800);
  EXPECT_EQ(counter->getString().size(), 6u);
  EXPECT_GT(count(counter, isGold), 300);

  // A quarter of the radial timer: the fish shows in the top-right quarter only.
  timer->stopAllActions();
  timer->setPercentage(25);
  frames(1);
  EXPECT_GT(count(timer, isGreen, 0.55f, 1, 0.55f, 1), 100);
  EXPECT_EQ(count(timer, isGreen, 0, 0.45f, 0, 1), 0);
  EXPECT_EQ(count(timer, isGreen, 0, 1, 0, 0.45f), 0);

  EXPECT_GT(bubbles->emitter().particles().size(), 5u);

  // The scroll view clips its strip: the first fish is cut at the view's left edge.
  EXPECT_TRUE(isOrange(at(288, 45)));
  EXPECT_TRUE(isSea(at(262, 45))) << int(at(262, 45).r) << "," << int(at(262, 45).g) << "," << int(at(262, 45).b);
  shot("example-widgets.png");
}

TEST_F(ExampleScene, ShowsItsPartsWhereTheyBelong) {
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

  // The twelve turning fish share one texture and go out in one call.
  for (Node* n : ex->getChildren()) n->setVisible(n->getTag() == kExampleBatch);
  frames(1);
  EXPECT_EQ(renderer->stats().drawCalls, 1);
  EXPECT_EQ(renderer->stats().quads, 12);
}
