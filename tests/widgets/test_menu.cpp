// Menus: press inside and release inside activates, everything else does not; priority,
// swallowing, enabled flags and callbacks that tear the menu down.
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/node/Layer.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"
#include "engine/ui/Menu.h"

using namespace engine;

namespace {

// A layer under the menu that counts the touches reaching it.
class CountingLayer : public Layer {
 public:
  static CountingLayer* create() { return createAndInit<CountingLayer>(); }
  // Counts the touches that got past the menu; a touch that the menu claims does not arrive here.
  bool onTouchBegan(Touch*) override {
    ++began;
    return true;
  }
  int began = 0;
};

}  // namespace

class MenuTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    under = CountingLayer::create();
    // Lower numbers are asked first, so the menu, at its default of -128, sees each touch before
    // this layer.
    under->setTouchPriority(10);
    under->setTouchEnabled(true);
    scene->addChild(under);
    item = MenuItem::create([this](Ref* sender) {
      ++activated;
      lastSender = sender;
    });
    item->setContentSize(Size(100, 50));
    item->setPosition(Vec2(200, 100));  // box 150..250 x 75..125
    item->setTag(600);
    menu = Menu::create({item});
    // With the menu at the origin, the item's box can be read directly as touch coordinates.
    menu->setPosition(Vec2(0, 0));
    scene->addChild(menu);
    frames(1);
  }
  // Plain pointers to objects that the scene and the menu keep alive; they dangle once the menu
  // has been removed and freed.
  CountingLayer* under = nullptr;
  MenuItem* item = nullptr;
  Menu* menu = nullptr;
  int activated = 0;
  Ref* lastSender = nullptr;
};

TEST_F(MenuTest, OnlyAPressAndReleaseInsideActivates) {
  // What counts is where the press began and where it ended. Leaving the item in between does no
  // harm if the finger comes back, while a press that began outside is not picked up when it
  // slides in.
  struct Case { const char* what; Vec2 down; Vec2 move; Vec2 up; bool cancel; int expected; } cases[] = {
      {"inside, inside", {200, 100}, {210, 110}, {210, 110}, false, 1},
      {"inside, off and back", {200, 100}, {400, 400}, {240, 120}, false, 1},
      {"inside, released off", {200, 100}, {400, 400}, {400, 400}, false, 0},
      {"outside, released inside", {10, 10}, {200, 100}, {200, 100}, false, 0},
      {"inside, cancelled", {200, 100}, {200, 100}, {200, 100}, true, 0},
  };
  // The rows use the same menu one after another, so each must end with it waiting and the item
  // unselected, or the next press would start from a stale state.
  for (const auto& c : cases) {
    activated = 0;
    touches()->touchBegan(1, c.down);
    touches()->touchMoved(1, c.move);
    if (c.cancel) touches()->touchCancelled(1, c.up);
    else touches()->touchEnded(1, c.up);
    EXPECT_EQ(activated, c.expected) << c.what;
    EXPECT_EQ(menu->getState(), Menu::State::WAITING) << c.what;
    EXPECT_FALSE(item->isSelected()) << c.what;
  }
  tap({200, 100});
  EXPECT_EQ(lastSender, item);
}

TEST_F(MenuTest, TheItemIsSelectedWhileTheFingerIsOnIt) {
  touches()->touchBegan(1, {200, 100});
  EXPECT_TRUE(item->isSelected());
  EXPECT_EQ(menu->getSelectedItem(), item);
  // Moving off clears the look but the menu keeps following the touch, which is why moving back
  // selects the item again.
  touches()->touchMoved(1, {500, 300});
  EXPECT_FALSE(item->isSelected());
  touches()->touchMoved(1, {201, 101});
  EXPECT_TRUE(item->isSelected());
  touches()->touchEnded(1, {201, 101});
  EXPECT_EQ(activated, 1);
}

TEST_F(MenuTest, ClaimedTouchesAreSwallowedAndMissedOnesPassOn) {
  tap({200, 100});
  EXPECT_EQ(under->began, 0);
  // This point is far outside the item's box, so the menu does not claim the touch and the layer
  // gets it.
  tap({600, 400});
  EXPECT_EQ(under->began, 1);
}

TEST_F(MenuTest, DisabledHiddenOrCallbacklessItemsDoNothing) {
  item->setEnabled(false);
  tap({200, 100});
  EXPECT_EQ(activated, 0);
  EXPECT_EQ(under->began, 1);  // not claimed either
  // Each flag is restored before the next is changed, so only one cause is at work in each tap.
  item->setEnabled(true);
  menu->setEnabled(false);
  tap({200, 100});
  EXPECT_EQ(activated, 0);
  menu->setEnabled(true);
  item->setVisible(false);
  tap({200, 100});
  EXPECT_EQ(activated, 0);
  item->setVisible(true);
  item->setCallback(nullptr);
  tap({200, 100});  // claimed, harmless
  EXPECT_EQ(activated, 0);
}

TEST_F(MenuTest, AMoreUrgentMenuWinsOverlappingItems) {
  int first = 0;
  MenuItem* other = MenuItem::create([&](Ref*) { ++first; });
  other->setContentSize(Size(100, 50));
  other->setPosition(Vec2(200, 100));
  Menu* top = Menu::create({other});
  top->setPosition(Vec2(0, 0));
  // -200 comes before the default -128, so this menu takes the touch and the one below never sees
  // it.
  top->setTouchPriority(-200);
  scene->addChild(top);
  frames(1);
  tap({200, 100});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(activated, 0);
  // Changing the priority of a menu already on the scene takes effect for the next touch, without
  // adding it again.
  top->setTouchPriority(0);  // now less urgent than the default -128
  tap({200, 100});
  EXPECT_EQ(activated, 1);
}

TEST_F(MenuTest, ACallbackMayRemoveTheMenu) {
  // The menu is removed while it is still handling the release, so the rest of that handling runs
  // on a detached menu. The second tap checks that it no longer receives touches.
  item->setCallback([this](Ref*) {
    ++activated;
    menu->removeFromParent();
  });
  tap({200, 100});
  frames(2);
  EXPECT_EQ(activated, 1);
  tap({200, 100});
  EXPECT_EQ(activated, 1);
}

TEST_F(MenuTest, CancelTrackingDropsTheTouchWithoutActivating) {
  touches()->touchBegan(1, {200, 100});
  // The finger is still down here. The release that follows belongs to a touch the menu has let
  // go, so it must not activate the item.
  menu->cancelTracking();
  touches()->touchEnded(1, {200, 100});
  EXPECT_EQ(activated, 0);
  EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuTest, AlignsItemsInARowAroundItsOrigin) {
  MenuItem* a = MenuItem::create();
  MenuItem* b = MenuItem::create();
  a->setContentSize(Size(100, 40));
  b->setContentSize(Size(60, 40));
  Menu* row = Menu::create({a, b});
  // The row runs from -170 to 170. The first item's centre is half its width in from the left, at
  // -120, and the second's half its width in from the right, at 140. The menu need not be on a
  // scene for this.
  row->alignItemsHorizontallyWithPadding(180);
  // Total 100 + 180 + 60 = 340, centred on 0.
  EXPECT_FLOAT_EQ(a->getPosition().x, -170 + 50);
  EXPECT_FLOAT_EQ(b->getPosition().x, 170 - 30);
  // Heights and padding give 40 + 10 + 40 = 90, so the column runs from 45 down to -45. The first
  // item is on top with its centre at 25.
  row->alignItemsVertically(10);
  EXPECT_FLOAT_EQ(a->getPosition().y, 25);
  EXPECT_FLOAT_EQ(b->getPosition().y, -25);
}

TEST_F(MenuTest, ImageItemsShowTheLookOfTheirState) {
  // The items below look their images up by name in this shared cache, so the frames must be added
  // first and are removed at the end to keep them out of other tests.
  auto* cache = SpriteFrameCache::getInstance();
  for (const char* n : {"btn.png", "btn_sel.png", "btn_off.png", "check.png"})
    cache->addSpriteFrame(SpriteFrame::createWithTexture(Texture2D::create(n, 60, 30), Rect(0, 0, 60, 30)), n);
  MenuItemImage* b = MenuItemImage::create("btn.png", "btn_sel.png", "btn_off.png", nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getContentSize(), Size(60, 30));
  // Disabled wins over selected: the last row is both and shows the disabled look.
  struct Case { bool enabled, selected; Node* shown; } cases[] = {
      {true, false, b->getNormalImage()}, {true, true, b->getSelectedImage()}, {false, false, b->getDisabledImage()},
      {false, true, b->getDisabledImage()}};
  for (const auto& c : cases) {
    b->setEnabled(c.enabled);
    if (c.selected) b->selected(); else b->unselected();
    for (Node* look : {b->getNormalImage(), b->getSelectedImage(), b->getDisabledImage()})
      EXPECT_EQ(look->isVisible(), look == c.shown) << c.enabled << c.selected;
  }
  b->setEnabled(true);
  b->unselected();
  // Kept only to compare addresses; the old look is removed by the next call and must not be used
  // through this pointer.
  Node* before = b->getNormalImage();
  b->setNormalSpriteFrame(cache->getSpriteFrameByName("check.png"));
  EXPECT_NE(b->getNormalImage(), before);
  EXPECT_TRUE(b->getNormalImage()->isVisible());
  EXPECT_EQ(b->getChildrenCount(), 3u);  // the old look went
  // Names that are neither frames nor files give an item without that look.
  MenuItemImage* bare = MenuItemImage::create("nope.png", "", nullptr);
  // Creation succeeds even when no image is found, so a caller has to check the look itself for
  // null.
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->getNormalImage(), nullptr);
  cache->removeSpriteFrames();
}
