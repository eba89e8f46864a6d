// The confirmation dialog: its five forms, one dialog at a time, the layout rules for a
// missing title or a lone button, and its place at the top of the touch ladder.
#include <fstream>
#include <functional>
#include <vector>
#include <string>

#include "FrontendFixture.h"
#include "engine/render/LayerColor.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "widgets/CommonDialog.h"
#include "widgets/TouchLadder.h"

using namespace engine;

namespace {

// The caption a dialog put on one of its buttons ("" for none).
std::string captionOf(MenuItemImage* button) {
  // Only direct children are searched, and the first label found wins. The pointer is used
  // unchecked, so pass a button the layout did bind.
  for (Node* c : button->getChildren())
    if (auto* l = dynamic_cast<LabelTTF*>(c)) return l->getString();
  return "";
}

// The show flag is static and outlives a single test, so a dialog left up would make the next show
// return null. Tests that show several dialogs in turn must take each one down first.
class DialogTest : public FrontendTest {
 protected:
  // The base teardown runs first because a test may end with its dialog still up, as
  // ADialogThatLeavesTheStageClearsTheFlag does. Only after it can the flag be expected false.
  void TearDown() override {
    FrontendTest::TearDown();
    EXPECT_FALSE(CommonDialog::isShow) << "the flag outlived the dialog";
  }
  // Taps through the touch dispatcher, so priorities and swallowing take part instead of the
  // callback being called directly. A failed ASSERT here returns from this helper only; the
  // calling test goes on.
  void press(MenuItemImage* button) {
    ASSERT_TRUE(button->isVisible());
    tap(worldOf(button));
  }
};

struct FormCase {
  const char* name;
  // One signature for all forms: each lambda takes the same three arguments and ignores those its
  // form has no place for.
  std::function<CommonDialog*(Node* parent, CommonDialog::Callback ok, CommonDialog::Callback no)> show;
  const char* sure;
  const char* cancel;
  bool onScene;      // added to the running scene rather than the given parent
  bool hasConfirm;   // the form carries the confirm callback
  // Also false for the null-parent case: it passes the callback on, but its cancel text is empty,
  // so the button is hidden and never pressed.
  bool hasCancel;
};

TEST_F(DialogTest, EachFormShowsItsButtonsOnItsParentAndCallsBack) {
  Ref* target = Node::create();
  const FormCase cases[] = {
      {"title, message", [](Node*, auto, auto) { return CommonDialog::show("标题", "内容"); }, "确 定", "",
       true, false, false},
      {"with parent and confirm",
       [](Node* p, auto ok, auto) { return CommonDialog::show("标题", "内容", p, ok); }, "确 定", "", false, true,
       false},
      {"with both callbacks",
       [](Node* p, auto ok, auto no) { return CommonDialog::show("标题", "内容", p, ok, no); }, "确 定",
       "取 消", false, true, true},
      {"with texts",
       [](Node* p, auto ok, auto no) { return CommonDialog::show("标题", "内容", "购买", "算了", p, ok, no); },
       "购买", "算了", false, true, true},
      {"with texts, target and tag",
       [target](Node* p, auto ok, auto no) {
         return CommonDialog::show("标题", "内容", "好", "不", p, ok, no, target, 77);
       },
       "好", "不", false, true, true},
      {"null parent means the running scene",
       [](Node*, auto ok, auto no) { return CommonDialog::show("", "内容", "好", "", nullptr, ok, no); }, "好", "",
       true, true, false},
  };
  for (const FormCase& c : cases) {
    // A press closes the dialog, so each button needs a fresh one.
    for (bool pressSure : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (pressSure ? ", sure" : ", cancel"));
      Node* parent = Node::create();
      scene->addChild(parent);
      Node* confirmedWith = nullptr;
      Node* cancelledWith = nullptr;
      // The callbacks write to locals of this pass by reference, so the dialog must be off the
      // stage before the pass ends. Both ways out of the loop body see to that.
      CommonDialog* d = c.show(parent, [&](Node* n) { confirmedWith = n; }, [&](Node* n) { cancelledWith = n; });
      ASSERT_TRUE(d);
      EXPECT_TRUE(CommonDialog::isShow);
      EXPECT_EQ(d->getParent(), c.onScene ? static_cast<Node*>(scene) : parent);
      EXPECT_EQ(d->menu_sure->isVisible(), std::string(c.sure) != "");
      EXPECT_EQ(d->menu_cancle->isVisible(), std::string(c.cancel) != "");
      EXPECT_EQ(captionOf(d->menu_sure), c.sure);
      EXPECT_EQ(captionOf(d->menu_cancle), c.cancel);
      EXPECT_EQ(d->message->getString(), "内容");

      MenuItemImage* button = pressSure ? d->menu_sure : d->menu_cancle;
      if (!button->isVisible()) {
        // Removing the parent does not reach a dialog that was put on the scene, so the dialog is
        // removed as well. Otherwise the flag would stay up and the next case would get null.
        parent->removeFromParent();
        d->removeFromParent();
        continue;
      }
      // Closing may drop the last reference to the dialog, and the checks after the press still
      // read it.
      RefPtr<CommonDialog> keep(d);
      press(button);
      EXPECT_FALSE(CommonDialog::isShow);
      EXPECT_EQ(d->getParent(), nullptr) << "the dialog stayed on stage";
      // Both results are checked on each press, so a swapped callback shows up. For "with both
      // callbacks" and sure, confirmedWith is the dialog and cancelledWith stays null; for "title,
      // message" both stay null.
      EXPECT_EQ(confirmedWith, pressSure && c.hasConfirm ? d : nullptr);
      EXPECT_EQ(cancelledWith, !pressSure && c.hasCancel ? d : nullptr);
      parent->removeFromParent();
    }
  }
}

TEST_F(DialogTest, ASecondShowWhileOneIsUpIsDroppedWithItsCallbacks) {
  int firstCalls = 0, secondCalls = 0;
  CommonDialog* first = CommonDialog::show("一", "一", scene, [&](Node*) { ++firstCalls; });
  ASSERT_TRUE(first);
  EXPECT_EQ(CommonDialog::show("二", "二", scene, [&](Node*) { ++secondCalls; }), nullptr);
  int dialogs = 0;
  // Each match adds 1. Direct children are enough, as both calls name the scene as parent.
  for (Node* c : scene->getChildren()) dialogs += dynamic_cast<CommonDialog*>(c) != nullptr;
  EXPECT_EQ(dialogs, 1);
  press(first->menu_sure);
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(secondCalls, 0);
  // Once the first is gone the next one shows.
  CommonDialog* third = CommonDialog::show("三", "三", scene, [&](Node*) { ++secondCalls; });
  ASSERT_TRUE(third);
  press(third->menu_sure);
  EXPECT_EQ(secondCalls, 1);
}

TEST_F(DialogTest, ADialogThatLeavesTheStageClearsTheFlag) {
  Node* parent = Node::create();
  scene->addChild(parent);
  ASSERT_TRUE(CommonDialog::show("标题", "内容", parent, nullptr));
  EXPECT_TRUE(CommonDialog::isShow);
  // The parent goes, not the dialog, so the flag has to clear without any button being pressed.
  parent->removeFromParent();
  EXPECT_FALSE(CommonDialog::isShow);
  EXPECT_TRUE(CommonDialog::show("标题", "内容"));
}

TEST_F(DialogTest, OnlyADebugBuildTracesTheShortForm) {
  testing::internal::CaptureStderr();
  CommonDialog* d = CommonDialog::show("提示", "等级不够");
  // The capture ends before the ASSERT, so a failed show cannot return with stderr still captured.
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(d);
#ifdef NDEBUG
  // Here the prefix alone must be absent, whatever follows it; the other branch wants the whole
  // line with both texts.
  EXPECT_EQ(err.find("ShowCommmo"), std::string::npos) << err;
#else
  EXPECT_NE(err.find("ShowCommmo--title:提示,message:等级不够"), std::string::npos) << err;
#endif
  press(d->menu_sure);
}

TEST_F(DialogTest, AButtonWithNoCallbackOnlyCloses) {
  CommonDialog* d = CommonDialog::show("标题", "内容", scene, nullptr, nullptr);
  ASSERT_TRUE(d);
  press(d->menu_cancle);
  EXPECT_FALSE(CommonDialog::isShow);
  EXPECT_EQ(scene->getChildren().size(), 0u);
}

// Laid-out positions: a missing title lifts the message and the lone button by 20; a lone
// cancel button moves to the title's x.
TEST_F(DialogTest, AnEmptyTitleAndALoneButtonMoveAsTheLayoutRulesSay) {
  // The baseline with title and both buttons. Its positions are copied out before it is removed,
  // and the cases below are offsets from them.
  CommonDialog* both = CommonDialog::show("标题", "内容", "确定", "取消", scene, nullptr, nullptr);
  ASSERT_TRUE(both);
  const Vec2 message = both->message->getPosition();
  const Vec2 sure = both->menu_sure->getPosition();
  const Vec2 cancel = both->menu_cancle->getPosition();
  const float titleX = both->title->getPositionX();
  both->removeFromParent();

  struct Case {
    const char* title;
    const char* sure;
    const char* cancel;
    float messageRise;
    Vec2 sureAt, cancelAt;
  };
  // A lone button drops by 5 and, without a title, also rises by 20: -5 + 20 gives the +15. The
  // hidden button is expected to keep its baseline place.
  const Case cases[] = {
      {"标题", "确定", "取消", 0, sure, cancel},
      {"", "确定", "取消", 20, sure, cancel},
      {"标题", "确定", "", 0, Vec2(titleX, sure.y - 5), cancel},
      {"", "确定", "", 20, Vec2(titleX, sure.y + 15), cancel},
      {"标题", "", "取消", 0, sure, Vec2(titleX, sure.y - 5)},
      {"", "", "取消", 20, sure, Vec2(titleX, sure.y + 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("title '") + c.title + "' sure '" + c.sure + "' cancel '" + c.cancel + "'");
    CommonDialog* d = CommonDialog::show(c.title, "内容", c.sure, c.cancel, scene, nullptr, nullptr);
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->message->getPosition().y, message.y + c.messageRise);
    EXPECT_FLOAT_EQ(d->menu_sure->getPosition().x, c.sureAt.x);
    EXPECT_FLOAT_EQ(d->menu_sure->getPosition().y, c.sureAt.y);
    EXPECT_FLOAT_EQ(d->menu_cancle->getPosition().x, c.cancelAt.x);
    EXPECT_FLOAT_EQ(d->menu_cancle->getPosition().y, c.cancelAt.y);
    d->removeFromParent();
  }
}

TEST_F(DialogTest, TheDialogTakesEveryTouchItsButtonsLeave) {
  CountingTouchSprite* floor = addFloor();
  CommonDialog* d = CommonDialog::show("标题", "内容", scene, nullptr);
  ASSERT_TRUE(d);
  EXPECT_EQ(touches()->getPriority(d), touch_ladder::kCommonDialog);
  EXPECT_EQ(touches()->getPriority(d->menu), touch_ladder::kCommonDialog);
  // Two opposite corners and a point on the panel; none may press a button, which the flag check
  // after the loop confirms.
  for (Vec2 p : {Vec2(5, 5), Vec2(400, 300), Vec2(795, 475)}) tap(p);
  EXPECT_EQ(floor->downs, 0) << "a touch went through the dialog";
  EXPECT_TRUE(CommonDialog::isShow);
  press(d->menu_sure);  // the buttons still win over the dialog at the same priority
  EXPECT_FALSE(CommonDialog::isShow);
  // The same point now reaches the floor, which proves that the zero above came from the dialog
  // and not from a floor that cannot be touched.
  tap(Vec2(400, 300));
  EXPECT_EQ(floor->taps, 1);
}

// A layout whose members do not bind (a missing button, a title of the wrong kind) still
// shows what it can, and closes with its parent.
TEST_F(DialogTest, ALayoutWithUnboundMembersShowsWithoutThem) {
  // The title is a Sprite where a label is wanted, menu_sure is absent, and the cancel button
  // starts invisible, so show itself must turn it on. The temporary stream closes at the end of
  // this statement, before the layout is read.
  std::ofstream(dir + "/CommonDialog.ccbi") << R"({ "format": "seabrisk-layout", "version": 1,
    "root": { "class": "Layer", "customClass": "CommonDialog", "children": [
      { "class": "Sprite", "member": "title", "properties": { "spriteFrame": "dialog_bg.png" } },
      { "class": "LabelTTF", "member": "message", "properties": { "position": [400, 250] } },
      { "class": "Menu", "member": "menu", "children": [
        { "class": "MenuItemImage", "member": "menu_cancle",
          "properties": { "normal": "btn_blank_orange.png", "selector": "menuCallBack", "tag": 401,
                          "visible": false } } ] } ] } })";
  std::vector<std::string> paths = fu->getSearchPaths();
  // First in the list, so this copy is found before the one in Resources. The fixture's teardown
  // restores the paths.
  paths.insert(paths.begin(), dir);
  fu->setSearchPaths(paths);
  int cancelled = 0;
  CommonDialog* d = CommonDialog::show("标题", "内容", scene, nullptr, [&](Node*) { ++cancelled; });
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, nullptr);
  EXPECT_EQ(d->menu_sure, nullptr);
  EXPECT_EQ(d->message->getString(), "内容");
  ASSERT_TRUE(d->menu_cancle);
  EXPECT_TRUE(d->menu_cancle->isVisible());
  press(d->menu_cancle);
  EXPECT_EQ(cancelled, 1);
  EXPECT_FALSE(CommonDialog::isShow);
}

TEST_F(DialogTest, DrawsAWarmPanelWithItsTextsAndButtons) {
  // A backdrop of known colour behind the dialog: its blue of 140 is the limit the dimming check
  // uses, and being bluer than red it would fail the warmth check if the panel let it through.
  scene->addChild(LayerColor::create(Color4B(20, 70, 140, 255)), -10);
  CommonDialog* d = CommonDialog::show("提示", "金币不足，是否前往领取救济金？", "确 定", "取 消", scene, nullptr, nullptr);
  ASSERT_TRUE(d);
  frames(1);
  shot("frontend_dialog.png");
  // The panel covers the centre; the dim layer darkens the sea around it.
  Color4B centre = at(400, 300), outside = at(60, 60);
  EXPECT_GT(int(centre.r), int(centre.b)) << "the panel is not warm";
  EXPECT_LT(int(outside.b), 140) << "the window is not dimmed";
  // Both buttons have ink where they stand.
  for (MenuItemImage* b : {d->menu_sure, d->menu_cancle}) {
    // Sampled 50 to the left of the button's anchor; a colour close to the centre's would mean
    // bare panel there.
    Vec2 p = worldOf(b);
    EXPECT_FALSE(rendertest::colorNear(at(p.x - 50, p.y), centre, 20)) << "no button at " << p.x;
  }
}

}  // namespace
