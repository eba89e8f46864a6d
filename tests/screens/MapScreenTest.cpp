// The map: its digits, the stage buttons that start a play loading, the notice board, the
// avatar that keeps its taps, and Back.
#include "ScreensFixture.h"
#include "engine/director/Director.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/Menu.h"
#include "widgets/HeadPhotoSprite.h"
#include "frontend/MapLayer.h"
#include "widgets/TouchLadder.h"

namespace {

// Opens the map through the shared fixture, taps its buttons at their world positions and reads
// the result from the current screen type and the map's children. Panels are recognised by their
// tags, so an open one is a tagged child and a closed one is a null lookup. The gold text rule is
// tested by itself, without a screen.
class MapScreen : public ScreensTest {
 protected:
  MapLayer* map() { return dynamic_cast<MapLayer*>(show(kMap)); }
  // Looks at direct children and returns the first with the tag, or null, which the caller has to
  // check before tapping.
  engine::Node* menuItemTagged(engine::Node* menu, int tag) {
    for (engine::Node* c : menu->getChildren())
      if (c->getTag() == tag) return c;
    return nullptr;
  }
};

TEST(MapRules, GoldAboveTenDigitsShowsItsFirstSevenAndColons) {
  // Ten digits still fit whole. 10000000000 has eleven, so its first seven, 1000000, are kept and
  // three colons follow; twelve digits are cut to the same ten characters.
  struct Case { long long gold; const char* text; } cases[] = {
      {0, "0"}, {1234567, "1234567"}, {9999999999LL, "9999999999"}, {10000000000LL, "1000000:::"},
      {123456789012LL, "1234567:::"},
  };
  for (const Case& c : cases) EXPECT_EQ(MapLayer::goldText(c.gold), c.text) << c.gold;
}

TEST_F(MapScreen, BuiltFromItsLayoutWithDigitsAvatarAndMusic) {
  // addGold takes a difference: from 1000 it would add 3321, so the balance ends at 4321 whatever
  // the start was.
  user->addGold(4321 - user->getGold());
  MapLayer* m = map();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->goldLabel, nullptr);
  EXPECT_EQ(m->goldLabel->getString(), "4321");
  EXPECT_EQ(m->goldLabel->getPosition(), engine::Vec2(352, 22));
  ASSERT_NE(m->headPhoto, nullptr);
  EXPECT_EQ(m->headPhoto->getPosition(), engine::Vec2(17, 0));
  EXPECT_FLOAT_EQ(m->headPhoto->getScale(), 0.9f);
  frames(60);  // the first glow after 2 s
  shot("screens_map.png");
  int glowing = 0;
  // Each comparison adds 0 or 1, so the sum counts the buttons that carry a glow, and exactly one
  // may.
  for (engine::Node* b : m->menu->getChildren()) glowing += b->getChildByTag(MapLayer::kGlowTag) != nullptr;
  EXPECT_EQ(glowing, 1);
  // A pixel in the middle still in the background colour would mean the map drew nothing there.
  EXPECT_FALSE(rendertest::colorNear(at(400, 240), rendertest::kBack, 4));
}

TEST_F(MapScreen, AStageButtonPlaysItsSceneOnce) {
  MapLayer* m = map();
  ASSERT_NE(m, nullptr);
  engine::Node* stage7 = menuItemTagged(m->stageMenu, 7);
  ASSERT_NE(stage7, nullptr);
  tap(worldOf(stage7));
  EXPECT_EQ(type(), kPlayLoading);
  EXPECT_EQ(Game_Config::getGameConfig()->sceneId, 7);
  // Kept to compare identity: a second loading would have the same type but be another object.
  engine::Node* loading = SceneManager::getInstance()->getCurrentScene();
  tap(worldOf(stage7));
  EXPECT_EQ(SceneManager::getInstance()->getCurrentScene(), loading);
}

TEST_F(MapScreen, TheNoticeBoardHoldsBackAndTheAvatarKeepsItsTaps) {
  MapLayer* m = map();
  ASSERT_NE(m, nullptr);
  tap(worldOf(m->noticeButton));
  frames(1);
  ASSERT_NE(m->getChildByTag(MapLayer::kNoticePanelTag), nullptr);
  director->getKeypadDispatcher()->dispatchBack();  // the board closes; the map stays
  frames(1);
  EXPECT_EQ(type(), kMap);
  EXPECT_EQ(m->getChildByTag(MapLayer::kNoticePanelTag), nullptr);

  // Settings and package open tagged 307 and 308; Back waits while either is up.
  struct Panel { engine::Node* button; int tag; } panels[] = {{m->settingButton, MapLayer::kSettingPanelTag},
                                                           {m->packageButton, MapLayer::kPackagePanelTag}};
  for (const Panel& p : panels) {
    SCOPED_TRACE(p.tag);
    tap(worldOf(p.button));
    frames(1);
    engine::Node* panel = m->getChildByTag(p.tag);
    ASSERT_NE(panel, nullptr);
    // Asks the map itself, past the dispatcher, so the panel gets no chance to take the key. It
    // therefore stays open and is removed by hand below.
    m->keyBackClicked();
    EXPECT_EQ(type(), kMap);
    panel->removeFromParent();
  }

  // The avatar claims its touches above the map's buttons and does nothing with them.
  tap(worldOf(m->headPhoto) + engine::Vec2(20, 20));
  frames(1);
  EXPECT_EQ(type(), kMap);

  // With every panel gone the map does leave, which shows that the earlier refusals came from what
  // was open.
  tap(worldOf(m->backButton));
  frames(1);
  EXPECT_EQ(type(), kTitleBack);
}

}  // namespace
