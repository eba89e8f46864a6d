// The widgets' part of the engine example scene, drawn offscreen: the Chinese title has ink,
// the counter ticks, the timer sweeps, bubbles rise and the scroll view keeps its strip
// inside its view while it glides.
#include <gtest/gtest.h>

#include "engine/input/TouchDispatcher.h"
#include "engine/render/ExampleScene.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/WidgetExamples.h"
#include "render/RenderFixture.h"

using namespace engine;
using namespace rendertest;

TEST_F(RenderTest, ExampleWidgetsShowAndMove) {
  Scene* ex = createExampleScene();
  ASSERT_TRUE(ex);
  director->replaceScene(ex);
  frames(25);
  Node* w = ex->getChildByTag(kExampleWidgets);
  ASSERT_TRUE(w);

  Node* title = w->getChildByTag(kExampleTitle);
  ASSERT_TRUE(title);
  Rect tb = title->getBoundingBox();
  int white = 0;
  for (int y = int(tb.getMinY()); y < tb.getMaxY(); ++y)
    for (int x = int(tb.getMinX()); x < tb.getMaxX(); ++x) {
      Color4B c = at(x, y);
      white += c.r > 220 && c.g > 220 && c.b > 220;
    }
  EXPECT_GT(white, 300);

  auto* counter = dynamic_cast<LabelAtlas*>(w->getChildByTag(kExampleCounter));
  ASSERT_TRUE(counter);
  std::string first = counter->getString();
  EXPECT_EQ(counter->getContentSize().width, 16.f * first.size());
  int gold = 0;
  for (int x = 24; x < 24 + 16 * int(first.size()); ++x) {
    Color4B c = at(x, 410);
    gold += c.r > 200 && c.g > 150 && c.b < 120;
  }
  EXPECT_GT(gold, 8);

  auto* timer = dynamic_cast<ProgressTimer*>(w->getChildByTag(kExampleTimer));
  ASSERT_TRUE(timer);
  float p0 = timer->getPercentage();
  frames(10);
  EXPECT_GT(timer->getPercentage(), p0);
  EXPECT_NE(counter->getString(), first);

  auto* scroll = dynamic_cast<ScrollView*>(w->getChildByTag(kExampleScroll));
  ASSERT_TRUE(scroll);
  Rect view = scroll->getViewRect();
  frames(60);  // past the first glide's start
  EXPECT_LT(scroll->getContentOffset().x, 0);
  auto tile = [](Color4B c) { return c.r < 200 || c.g < 200 || c.b < 200; };  // tiles are not the white frame
  EXPECT_TRUE(tile(at(view.getMinX() + 3, view.getMidY())));
  EXPECT_FALSE(tile(at(view.getMinX() - 1, view.getMidY())));  // the frame's border, not a clipped tile
  EXPECT_FALSE(tile(at(view.getMaxX() + 1, view.getMidY())));

  int bubbles = 0;
  for (Node* n : w->getChildren())
    for (Node* c : n->getChildren())
      if (auto* ps = dynamic_cast<ParticleSystem*>(c)) bubbles += ps->getParticleCount();
  EXPECT_GT(bubbles, 10);

  // The menu's first button takes a press: its pressed look shows while held.
  auto* menu = dynamic_cast<Menu*>(w->getChildByTag(kExampleMenu));
  ASSERT_TRUE(menu);
  auto* item = dynamic_cast<MenuItem*>(menu->getChildren()[0]);
  ASSERT_TRUE(item);
  Vec2 centre = menu->convertToWorldSpace(item->getPosition());
  director->getTouchDispatcher()->touchBegan(1, centre);
  EXPECT_TRUE(item->isSelected());
  director->getTouchDispatcher()->touchEnded(1, centre);
  EXPECT_FALSE(item->isSelected());
  shot("example_widgets.png");
}
