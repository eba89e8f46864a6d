// A panel over a screen: the screen's top pieces that it would cut in half (the selection's title
// ribbon, the title's counters under the close button) hide while it is open and come back when
// it closes, and the panel's veil covers the whole window.
#include <functional>
#include <vector>

#include "ScreensFixture.h"
#include "engine/director/Director.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "widgets/BaseMenuLayer.h"
#include "frontend/FrontPanels.h"
#include "frontend/LoginLayer.h"
#include "frontend/SceneSelectLayer.h"

namespace {

// Opens panels over the selection and over the title, checks what is hidden while each is up, then
// sends Back and checks that it returns. A panel is found as a direct child of its screen, and
// finding none is the proof that it closed. Positions are compared in world coordinates, because
// the pieces hang under different parents.
class PanelCover : public ScreensTest {
 protected:
  BaseMenuLayer* panelOn(engine::Node* screen) {
    for (engine::Node* c : screen->getChildren())
      if (auto* p = dynamic_cast<BaseMenuLayer*>(c)) return p;
    return nullptr;
  }
  // A bounding box is in the parent's coordinates, so the node needs a parent, and its origin is
  // converted through that parent. The size is passed on unchanged, which holds as long as no
  // ancestor is scaled or rotated.
  static engine::Rect world(engine::Node* n) {
    engine::Rect r = n->getBoundingBox();
    engine::Vec2 o = n->getParent()->convertToWorldSpace(r.origin);
    return engine::Rect(o.x, o.y, r.size.width, r.size.height);
  }
  // Recognises the veil by the picture it displays. A failed assertion in here ends this helper
  // alone; the calling test goes on.
  void expectVeilOverTheWindow(BaseMenuLayer* p) {
    engine::SpriteFrame* shadow = engine::SpriteFrameCache::getInstance()->spriteFrameByName("BaseMenuShadow.png");
    ASSERT_NE(shadow, nullptr);
    engine::Sprite* veil = nullptr;
    for (engine::Node* c : p->getChildren())
      if (auto* s = dynamic_cast<engine::Sprite*>(c))
        if (s->isFrameDisplayed(shadow)) veil = s;
    ASSERT_NE(veil, nullptr);
    const engine::Rect r = world(veil);
    // Half a unit of slack on each side of the 800 by 480 window absorbs rounding, so a right edge
    // at 799.6 passes.
    EXPECT_LE(r.getMinX(), 0.5f);
    EXPECT_LE(r.getMinY(), 0.5f);
    EXPECT_GE(r.getMaxX(), 799.5f);
    EXPECT_GE(r.getMaxY(), 479.5f);
  }
};

TEST_F(PanelCover, EveryPanelOverTheSelectionHidesItsRibbonUntilItCloses) {
  struct Case {
    const char* what;
    std::function<void(SceneSelectLayer*)> open;
  };
  // Three panels are opened by tapping their buttons; the daily reward is added to the selection
  // directly, with no request involved.
  const Case cases[] = {
      {"missions", [this](SceneSelectLayer*) { tap({668, 436}); }},
      {"scene unlock", [this](SceneSelectLayer*) { tap({490, 43}); }},
      {"cannon unlock", [this](SceneSelectLayer*) { tap({310, 43}); }},
      {"daily reward", [](SceneSelectLayer* s) { s->addChild(front_panels::dailyReward(2), SceneSelectLayer::kDailyRewardZ); }},
  };
  missionOn(0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a newly shown selection, so a ribbon left hidden by one panel cannot affect
    // the next.
    auto* s = dynamic_cast<SceneSelectLayer*>(show(kSceneSelect));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->getTitleRibbon(), nullptr);
    EXPECT_TRUE(s->getTitleRibbon()->isVisible());
    c.open(s);
    frames(2);
    BaseMenuLayer* p = panelOn(s);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(s->getTitleRibbon()->isVisible()) << "it would peek out above the panel's own title";
    expectVeilOverTheWindow(p);
    // Compares pointers, not text, which singles out the first case and takes one picture.
    if (c.what == cases[0].what) shot("screens_select_missions_covered.png");
    director->getKeypadDispatcher()->dispatchBack();
    frames(2);
    EXPECT_EQ(panelOn(s), nullptr);
    EXPECT_TRUE(s->getTitleRibbon()->isVisible());
  }
}

TEST_F(PanelCover, NoCounterOfTheTitleShowsUnderASidePanelsCloseButton) {
  auto* t = dynamic_cast<LoginLayer*>(show(kTitle));
  ASSERT_NE(t, nullptr);
  // All four must exist, as the loops below use them without another check.
  ASSERT_TRUE(t->goldPlate && t->pearlPlate && t->goldLabel && t->pearlLabel);
  const std::vector<engine::Node*> counters = {t->goldPlate, t->pearlPlate, t->goldLabel, t->pearlLabel};
  // The three buttons sit 120 apart on one row, and each opens its own panel.
  for (engine::Vec2 button : {engine::Vec2(72, 40), engine::Vec2(192, 40), engine::Vec2(312, 40)}) {
    SCOPED_TRACE(button.x);
    tap(button);
    frames(2);
    BaseMenuLayer* p = panelOn(t);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->closeItem, nullptr);
    const engine::Rect x = world(p->closeItem);
    // A counter passes if it is hidden or if it lies clear of the close button, so pieces that are
    // not in the way may stay visible.
    for (engine::Node* c : counters)
      EXPECT_FALSE(c->isVisible() && world(c).intersectsRect(x)) << "a counter under the X";
    expectVeilOverTheWindow(p);
    if (button.x == 192) shot("screens_title_settings_covered.png");
    director->getKeypadDispatcher()->dispatchBack();
    frames(2);
    // Every counter must be visible again, including any that stayed visible under the panel.
    for (engine::Node* c : counters) EXPECT_TRUE(c->isVisible()) << "back once the panel is closed";
  }
}

}  // namespace
