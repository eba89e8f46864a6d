// Pop-up panels and the shortage notice: how they close, what Back does while something is
// above them, and that a touch outside them reaches nothing beneath.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/BaseMenuLayer.h"
#include "widgets/CommonDialog.h"
#include "widgets/NoEnoughNoticeLayer.h"
#include "widgets/TouchLadder.h"

using namespace engine;

namespace {

// Fixture that keeps the log lines of a desktop host bridge in hostLog, so a test can count what a
// panel asks of the host. Panels open over the fixture's scene, Back goes in through the keypad
// dispatcher, and touches through the base fixture's tap.
class PanelTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    bridge = std::make_unique<DesktopHostBridge>(dir + "/");
    bridge->log = [this](const std::string& line) { hostLog.push_back(line); };
    HostBridge::setCurrent(bridge.get());
  }
  void TearDown() override {
    // The bridge is freed with the fixture object, so the global pointer is cleared first; left
    // set, it would dangle into the next test.
    HostBridge::setCurrent(nullptr);
    FrontendTest::TearDown();
  }
  // closeCalls is captured as a pointer, so the caller's counter must outlive the panel's
  // callback. The scene holds the panel; a test that looks at it after it has closed keeps a
  // RefPtr of its own.
  BaseMenuLayer* openPanel(int* closeCalls) {
    BaseMenuLayer* p = BaseMenuLayer::create();
    EXPECT_TRUE(p);
    p->setCloseCallback(scene, [closeCalls](Ref*) { ++*closeCalls; });
    scene->addChild(p, 100);
    return p;
  }
  bool back() { return director->getKeypadDispatcher()->dispatchBack(); }

  std::unique_ptr<DesktopHostBridge> bridge;
  std::vector<std::string> hostLog;
};

TEST_F(PanelTest, BackClosesAPanelOnlyWhenNothingIsAboveIt) {
  struct Case {
    const char* name;
    bool dialog;
    bool busy;
    bool closes;
  };
  const Case cases[] = {
      {"nothing above", false, false, true},
      {"a dialog open", true, false, false},
      {"the busy indicator up", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared per case, so the count checked below is this case's alone: one line when Back closes
    // the panel, none when the dialog or the indicator blocks it.
    hostLog.clear();
    int closeCalls = 0;
    // Back takes the panel out of the scene; this reference keeps getParent() callable afterwards.
    RefPtr<BaseMenuLayer> panel(openPanel(&closeCalls));
    if (c.dialog) {
      ASSERT_TRUE(CommonDialog::show("标题", "内容"));
    }
    if (c.busy) Singleton<ActivityIndicator>::instance()->showHud();
    back();
    EXPECT_EQ(panel->getParent() == nullptr, c.closes);
    EXPECT_EQ(closeCalls, 0) << "Back must not call the close callback";
    EXPECT_EQ(hostLog.size(), c.closes ? 1u : 0u) << "the notice view is closed with the panel";
    if (c.busy) Singleton<ActivityIndicator>::instance()->hiddenHud();
    // Takes down whatever stayed open. The dialog's static isShow flag must fall with its node, or
    // the next case would start as if a dialog were up.
    scene->removeAllChildren();
    EXPECT_FALSE(CommonDialog::isShow);
  }
}

TEST_F(PanelTest, TheCloseButtonCallsBackOnceAndRemovesThePanel) {
  int closeCalls = 0;
  RefPtr<BaseMenuLayer> panel(openPanel(&closeCalls));
  Ref* sender = nullptr;
  // Replaces the callback set by openPanel. Both add to the same counter, so if the old one were
  // still called as well, the count below would be 2.
  panel->setCloseCallback(scene, [&](Ref* s) {
    ++closeCalls;
    sender = s;
  });
  EXPECT_EQ(touches()->getPriority(panel->closeMenu), touch_ladder::kPanelClose);
  EXPECT_EQ(touches()->getPriority(panel.get()), touch_ladder::kPanelLayer);
  tap(worldOf(panel->closeItem));
  EXPECT_EQ(closeCalls, 1);
  EXPECT_EQ(sender, panel.get());
  EXPECT_EQ(panel->getParent(), nullptr);
  EXPECT_FALSE(panel->closeCallback) << "the callback is cleared after its one call";
}

TEST_F(PanelTest, ATapOutsideThePanelDoesNothingAndReachesNothingBeneath) {
  CountingTouchSprite* floor = addFloor();
  int closeCalls = 0;
  BaseMenuLayer* panel = openPanel(&closeCalls);
  for (Vec2 p : {Vec2(3, 3), Vec2(400, 240), Vec2(797, 477)}) tap(p);
  EXPECT_EQ(panel->getParent(), scene);
  EXPECT_EQ(closeCalls, 0);
  EXPECT_EQ(floor->downs, 0);
}

TEST_F(PanelTest, TheTitleSpriteSitsAboveThePanelAtTheTitleHeight) {
  int closeCalls = 0;
  BaseMenuLayer* panel = openPanel(&closeCalls);
  panel->setLabelTitle();
  EXPECT_EQ(panel->titleSprite, nullptr) << "no frame name, no title";
  panel->titleFrameName = "label_setting.png";
  panel->titleHeight -= 7;
  panel->setLabelTitle();
  ASSERT_TRUE(panel->titleSprite);
  EXPECT_EQ(panel->titleSprite->getParent(), panel->panel);
  EXPECT_FLOAT_EQ(panel->titleSprite->getPosition().x, panel->panel->getContentSize().width * 0.5f);
  // The lowered height gives 360 - 7 + 5 = 358. titleHeight is changed before setLabelTitle
  // because the sprite is placed during that call.
  EXPECT_FLOAT_EQ(panel->titleSprite->getPosition().y, 360 - 7 + 5);
}

struct NoticeCase {
  const char* name;
  // A pointer to member, so one loop body can run either notice: (n->*c.show)() calls
  // showGoldNotice or showPearlNotice on a fresh layer.
  void (NoEnoughNoticeLayer::*show)();
  const char* heading;
  const char* reason;
  const char* line1;
  const char* line2;
};

TEST_F(PanelTest, TheShortageNoticeSaysHowToEarnGoldOrPearls) {
  const NoticeCase cases[] = {
      {"gold", &NoEnoughNoticeLayer::showGoldNotice, "shop_free_gold_title.png", "金币不足", "游戏中捕获鱼会掉落金币。",
       "每次提升等级，经获得系统免费赠送的大量金币。"},
      {"pearls", &NoEnoughNoticeLayer::showPearlNotice, "shop_free_zhenzhu_title.png", "珍珠不足",
       "游戏中会出现贝壳，捕获贝壳会掉落海量珍珠。", "每次提升等级，经获得系统免费赠送的大量珍珠。"},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.name);
    NoEnoughNoticeLayer* n = NoEnoughNoticeLayer::createFromLayout();
    ASSERT_TRUE(n);
    ASSERT_TRUE(n->shop_title && n->shop_title1 && n->shop_title2 && n->shop_reason && n->shop_menu &&
                n->shop_close);
    scene->addChild(n, 100);
    (n->*c.show)();
    EXPECT_TRUE(n->shop_title->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName(c.heading)));
    EXPECT_EQ(n->shop_reason->getString(), c.reason);
    EXPECT_EQ(n->shop_title1->getString(), c.line1);
    EXPECT_EQ(n->shop_title2->getString(), c.line2);
    n->removeFromParent();
  }
}

TEST_F(PanelTest, TheShortageNoticeSitsAbovePanelsAndClosesByItsButton) {
  CountingTouchSprite* floor = addFloor();
  int closeCalls = 0;
  BaseMenuLayer* panel = openPanel(&closeCalls);
  RefPtr<NoEnoughNoticeLayer> n(NoEnoughNoticeLayer::createFromLayout());
  ASSERT_TRUE(n);
  scene->addChild(n.get(), 200);
  n->showPearlNotice();
  EXPECT_EQ(touches()->getPriority(n->shop_menu), touch_ladder::kNoticeMenu);
  EXPECT_EQ(touches()->getPriority(n.get()), touch_ladder::kNoticeLayer);
  // The panel's close button lies under the notice: tapping it must not close the panel.
  tap(worldOf(panel->closeItem));
  // A corner away from both close buttons: the notice's layer must claim it before the panel or
  // the floor can.
  tap(Vec2(10, 10));
  EXPECT_EQ(panel->getParent(), scene);
  EXPECT_EQ(closeCalls, 0);
  EXPECT_EQ(floor->downs, 0);
  tap(worldOf(n->shop_close));
  EXPECT_EQ(n->getParent(), nullptr);
  EXPECT_EQ(panel->getParent(), scene);
}

TEST_F(PanelTest, BackClosesTheShortageNoticeBeforeThePanelUnderIt) {
  struct Case { const char* name; bool dialog; bool busy; bool closes; } cases[] = {
      {"nothing above", false, false, true},
      {"a dialog open", true, false, false},
      {"the busy indicator up", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int closeCalls = 0;
    RefPtr<BaseMenuLayer> panel(openPanel(&closeCalls));
    RefPtr<NoEnoughNoticeLayer> n(NoEnoughNoticeLayer::createFromLayout());
    ASSERT_TRUE(n);
    // The notice is the panel's child here, so a Back that reached the panel first would take both
    // off the screen; the two parent checks below tell these outcomes apart.
    panel->addChild(n.get(), 100);  // as the unlock panels open it
    n->showPearlNotice();
    if (c.dialog) {
      ASSERT_TRUE(CommonDialog::show("标题", "内容"));
    }
    if (c.busy) Singleton<ActivityIndicator>::instance()->showHud();
    back();
    EXPECT_EQ(n->getParent() == nullptr, c.closes);
    EXPECT_EQ(panel->getParent(), scene) << "the panel under the notice stays";
    // With a dialog or the indicator still up a second Back would be blocked too, so the step on
    // to the panel is tried in the open case.
    if (c.closes) {
      back();
      EXPECT_EQ(panel->getParent(), nullptr) << "the next Back closes the panel";
      EXPECT_EQ(closeCalls, 0);
    }
    if (c.busy) Singleton<ActivityIndicator>::instance()->hiddenHud();
    scene->removeAllChildren();
  }
}

TEST_F(PanelTest, DrawsTheShortageNoticeOverAPanel) {
  // A ground with far more blue than red. The centre check wants more red than blue, so it fails
  // if this ground shows there.
  scene->addChild(LayerColor::create(Color4B(20, 70, 140, 255)), -10);
  int closeCalls = 0;
  openPanel(&closeCalls);
  NoEnoughNoticeLayer* n = NoEnoughNoticeLayer::createFromLayout();
  ASSERT_TRUE(n);
  scene->addChild(n, 200);
  n->showGoldNotice();
  frames(1);
  shot("frontend_no_enough_notice.png");
  Color4B centre = at(400, 240);
  EXPECT_GT(int(centre.r), int(centre.b)) << "the notice panel is not drawn";
  // The lines have ink: dark text on the warm panel, the shortage in red above them.
  const float line1Y = n->shop_title1->getPositionY();
  // The labels' own positions are used as window heights for at(), which holds while their
  // parent's origin lies at the window's corner.
  const float reasonY = n->shop_reason->getPositionY();
  EXPECT_GT(reasonY, line1Y + 20) << "the shortage reads first";
  int ink = 0, red = 0;
  // One row of pixels through each line, 360 samples from x 220 to 579. More than 20 hits are
  // asked for, so a few stray pixels do not pass for text.
  for (float x = 220; x < 580; x += 1) {
    if (at(x, line1Y).r < 160) ++ink;
    const Color4B p = at(x, reasonY);
    if (p.r > 150 && p.g < 90 && p.b < 90) ++red;
  }
  EXPECT_GT(ink, 20) << "the first line is not drawn";
  EXPECT_GT(red, 20) << "the shortage line is not drawn";
}

}  // namespace
