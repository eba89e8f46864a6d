// The title screen and the partner logo: counters, version, the shine timings, the update
// notice once a process (forced: one button), Back asking to quit, and the logo's second.
#include "ScreensFixture.h"
#include "engine/director/Director.h"
#include "engine/text/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "panels/AboutLayer.h"
#include "panels/KefuLayer.h"
#include "screens/LoginLayer.h"
#include "panels/SettingLayer.h"
#include "screens/VeyraLogo.h"

namespace {

// Each test brings the title or the partner logo on stage through the real scene switcher, acts on
// it with taps, Back presses and counted frames, then reads the layer's own nodes, the dialog on
// stage and the current scene type. Nothing happens between calls to frames(), so the tests hold
// exact times: a frame is 0.04 s, and show() has already spent some before it returns. The update
// notice hangs on process-wide state in LoginLayer and ClientVersionManager, so an offer has to be
// set before the title is entered.
class TitleScreen : public ScreensTest {
 protected:
  // The base set-up comes first because it clears the version flags. The reset after it is needed
  // because the notice's once-only mark is static and would carry over from an earlier test in the
  // same process.
  void SetUp() override {
    ScreensTest::SetUp();
    LoginLayer::resetUpdateNoticeForTests();
  }
  // Gives null when the scene on stage is not a LoginLayer, so callers assert on it before use.
  // The three settling frames inside show() count towards later timings.
  LoginLayer* title(SceneType t = kTitle) { return dynamic_cast<LoginLayer*>(show(t)); }
  // Fills the shared version manager as a server answer would, without a request. It changes
  // nothing on a title that is already on stage by itself; the tests enter a title afterwards to
  // see the effect.
  void offerUpdate(bool forced) {
    ClientVersionManager* v = ClientVersionManager::getInstance();
    v->setNeedUpdate(true);
    v->setNeedForcedUpdating(forced);
    v->setNoticeString("新版本已发布");
    v->setDownloadUrl("https://example.invalid/seabrisk.apk");
  }
  // Compares frame pointers with the cache's entries, so the sprite must show the very frame
  // object the sheet loaded. A hidden sprite, or one back on its empty look, counts as not
  // shining.
  bool isShineFrame(engine::Sprite* s) {
    if (!s->isVisible()) return false;
    engine::SpriteFrame* shown = s->displayFrame();
    for (int i = 1; i <= 8; ++i)
      if (shown && shown == engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(
                                "shine_" + std::to_string(i) + ".png"))
        return true;
    return false;
  }
};

TEST_F(TitleScreen, CountersVersionAndButtons) {
  // addGold and addPearl take a difference, so the current amount is subtracted to land on exactly
  // 12345 and 678 whatever the start values are.
  user->addGold(12345 - user->getGold());
  user->addPearl(678 - user->getPearl());
  LoginLayer* t = title();
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->goldLabel, nullptr);
  EXPECT_EQ(t->goldLabel->getString(), "12345");
  EXPECT_EQ(t->pearlLabel->getString(), "678");
  // With the anchor at (1, 0.5) the position is the middle of the right edge, so a longer number
  // grows to the left and its last digit stays at x 756.
  for (auto* l : {t->goldLabel, t->pearlLabel}) {
    EXPECT_EQ(l->getAnchorPoint(), engine::Vec2(1, 0.5f));
    EXPECT_FLOAT_EQ(l->getPositionX(), 756);  // right-aligned at x 756
  }
  EXPECT_FLOAT_EQ(t->goldLabel->getPositionY(), 444);
  EXPECT_FLOAT_EQ(t->pearlLabel->getPositionY(), 402);
  ASSERT_NE(t->versionLabel, nullptr);
  EXPECT_EQ(t->versionLabel->getString(), "Version:1.2.3");
  EXPECT_LE(t->versionLabel->getBoundingBox().getMaxX(), 800);  // the whole text is on screen
  EXPECT_TRUE(t->isKeypadEnabled());
  EXPECT_EQ(dialog(), nullptr) << "no notice without a newer version";
  shot("screens_title.png");

  // The start button leads to the scene selection.
  tap(worldOf(t->startGame));
  // The switch is read only after frames have run, leaving the scene manager time to carry out
  // what the tap asked for.
  frames(2);
  EXPECT_EQ(type(), kSceneSelect);
}

TEST_F(TitleScreen, TheSideButtonsOpenTheirPanels) {
  // The lambdas capture nothing, so they convert to plain function pointers, and each case can
  // carry its own type check.
  struct Case { const char* name; engine::Vec2 at; bool (*isIt)(engine::Node*); } cases[] = {
      {"about", {72, 40}, [](engine::Node* n) { return dynamic_cast<AboutLayer*>(n) != nullptr; }},
      {"settings", {192, 40}, [](engine::Node* n) { return dynamic_cast<SettingLayer*>(n) != nullptr; }},
      {"customer service", {312, 40}, [](engine::Node* n) { return dynamic_cast<KefuLayer*>(n) != nullptr; }},
  };
  LoginLayer* t = title();
  ASSERT_NE(t, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tap(c.at);
    frames(2);
    engine::Node* panel = nullptr;
    for (engine::Node* child : t->getChildren())
      if (child->getZOrder() == LoginLayer::kPanelZ) panel = child;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(c.isIt(panel));
    if (c.at.x == 192) shot("screens_title_settings.png");
    // The panel is taken off by hand to clear the title for the next tap and to keep the search by
    // z order from finding the previous panel.
    panel->removeFromParent();
  }
}

// Frame counts add up from the three in show(): 3 + 10 = 13 frames is 0.52 s, then 28 is 1.12 s,
// 78 is 3.12 s and 128 is 5.12 s. The last falls just after the 4.9 s mark where the first sprite
// starts again, so changing the settling frames shifts every check here.
TEST_F(TitleScreen, ShinesEvery4_9SecondsTheSecondOne2_9SecondsLater) {
  LoginLayer* t = title();
  ASSERT_NE(t, nullptr);
  frames(10);  // 0.5 s: the first shine runs, the second waits
  EXPECT_TRUE(isShineFrame(t->shine[0]));
  EXPECT_FALSE(isShineFrame(t->shine[1]));
  frames(15);  // 1.1 s: the first is over and gave its empty look back
  EXPECT_FALSE(isShineFrame(t->shine[0]));
  frames(50);  // 3.1 s
  EXPECT_FALSE(isShineFrame(t->shine[0]));
  EXPECT_TRUE(isShineFrame(t->shine[1]));
  frames(50);  // 5.1 s: the second round has begun
  EXPECT_TRUE(isShineFrame(t->shine[0]));
}

TEST_F(TitleScreen, UpdateNoticeForcedOrOptionalOncePerProcess) {
  struct Case { bool forced; bool cancelShown; } cases[] = {{true, false}, {false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forced ? "forced" : "optional");
    // Both cases run in one process, so the mark left by the first would silence the second
    // without this reset.
    LoginLayer::resetUpdateNoticeForTests();
    bridge.calls.clear();
    offerUpdate(c.forced);
    LoginLayer* t = title();
    ASSERT_NE(t, nullptr);
    CommonDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->messageText, "新版本已发布");
    EXPECT_EQ(d->sureText, "更新");
    // The cancel button exists in both kinds of notice; a forced one only hides it. That is why
    // the pointer is asserted and visibility is what differs.
    ASSERT_NE(d->menu_cancle, nullptr);
    EXPECT_EQ(d->menu_cancle->isVisible(), c.cancelShown);
    if (c.forced) shot("screens_title_forced_update.png");
    // "更新" opens the download page in the browser and closes the notice.
    tap(worldOf(d->menu_sure));
    frames(2);
    EXPECT_EQ(dialog(), nullptr);
    // The bridge joins key and argument with a space. Comparing the whole list also proves the
    // page was opened once and nothing else was asked of the host.
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"openurlbybrowserview https://example.invalid/seabrisk.apk"}));
    // Back on the title in the same process: no second notice.
    title(kTitleBack);
    EXPECT_EQ(dialog(), nullptr);
  }
  // The player can go on after a forced notice.
  tap(worldOf(dynamic_cast<LoginLayer*>(SceneManager::getInstance()->getCurrentScene())->startGame));
  frames(2);
  EXPECT_EQ(type(), kSceneSelect);
}

TEST_F(TitleScreen, AnAnswerAfterTheFirstTitleOffersNothing) {
  title();
  // The first title uses up the chance even though it had no update to show, which is what keeps
  // the late answer from raising a notice on the next title.
  EXPECT_TRUE(LoginLayer::updateNoticeOffered());
  offerUpdate(true);  // the version answer lands late
  title(kTitleBack);
  EXPECT_EQ(dialog(), nullptr);
}

// Three rounds on the same title: the cancel button, a second Back in place of it, and confirm.
// The first two must leave the director running, or the later rounds would have no title to ask
// from.
TEST_F(TitleScreen, BackAsksToQuitOnceAndCancelKeepsTheTitle) {
  LoginLayer* t = title();
  ASSERT_NE(t, nullptr);
  auto* keys = director->getKeypadDispatcher();
  keys->dispatchBack();
  frames(1);
  CommonDialog* d = dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->messageText, "确定退出游戏？");
  EXPECT_EQ(d->sureText, "确 定");
  EXPECT_EQ(d->cancelText, "取 消");
  shot("screens_title_quit.png");
  tap(worldOf(d->menu_cancle));
  frames(1);
  EXPECT_EQ(dialog(), nullptr);
  // The same pointer as before shows that the title was kept, not left and built anew.
  EXPECT_EQ(SceneManager::getInstance()->getCurrentScene(), t);
  EXPECT_FALSE(director->isEnding());
  keys->dispatchBack();
  frames(1);
  ASSERT_NE(dialog(), nullptr);
  keys->dispatchBack();  // a second Back is the question's cancel
  frames(1);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(director->isEnding());

  keys->dispatchBack();
  frames(1);
  ASSERT_NE(dialog(), nullptr);
  tap(worldOf(dialog()->menu_sure));
  // No frame runs between the tap and this check, so the ending mark has to be set by the touch
  // itself.
  EXPECT_TRUE(director->isEnding()) << "confirm ends the director, which quits";
}

TEST_F(TitleScreen, BackWithASidePanelOpenClosesThePanelFirst) {
  struct Case { const char* name; engine::Vec2 at; } cases[] = {
      {"about", {72, 40}}, {"settings", {192, 40}}, {"customer service", {312, 40}}};
  LoginLayer* t = title();
  ASSERT_NE(t, nullptr);
  auto* keys = director->getKeypadDispatcher();
  // Looks the panel up afresh each time, because a pointer kept from before Back could refer to a
  // node that has since been removed.
  auto panelOnTitle = [t]() -> engine::Node* {
    for (engine::Node* child : t->getChildren())
      if (child->getZOrder() == LoginLayer::kPanelZ) return child;
    return nullptr;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tap(c.at);
    frames(2);
    ASSERT_NE(panelOnTitle(), nullptr);
    keys->dispatchBack();
    frames(1);
    EXPECT_EQ(panelOnTitle(), nullptr) << "Back closes the panel";
    EXPECT_EQ(dialog(), nullptr) << "and asks nothing over it";
  }
  keys->dispatchBack();  // nothing is open any more: the title's own Back
  frames(1);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->messageText, "确定退出游戏？");
}

TEST_F(TitleScreen, BackClosesWhatHidesTheStartAndWaitsOnTag901) {
  LoginLayer* t = title();
  ASSERT_NE(t, nullptr);
  auto* keys = director->getKeypadDispatcher();
  // The state of an overlay is staged by hand: a tagged child, the start button hidden and
  // disabled, the about button disabled. One Back must undo all of it and ask nothing.
  t->addChild(engine::Node::create(), 100, LoginLayer::kTagHideStart);
  t->startGame->setVisible(false);
  t->startGame->setEnabled(false);
  t->aboutButton->setEnabled(false);
  keys->dispatchBack();
  frames(1);
  EXPECT_EQ(t->getChildByTag(LoginLayer::kTagHideStart), nullptr);
  EXPECT_TRUE(t->startGame->isVisible());
  EXPECT_TRUE(t->startGame->isEnabled());
  EXPECT_TRUE(t->aboutButton->isEnabled());
  EXPECT_EQ(dialog(), nullptr);

  t->addChild(engine::Node::create(), 100, LoginLayer::kTagKeepBack);
  keys->dispatchBack();
  frames(1);
  EXPECT_EQ(dialog(), nullptr);
  // With this tag present Back is swallowed: no question appears, and unlike the overlay above the
  // child stays where it is.
  EXPECT_NE(t->getChildByTag(LoginLayer::kTagKeepBack), nullptr);
}

TEST_F(TitleScreen, TheFadingInTitleTakesATapAsSoonAsItShows) {
  show(kFirstLoading, 1);  // something to fade from
  // Switches directly instead of through show(), so that no frame of the fade has passed when the
  // title and its start position are read.
  SceneManager::getInstance()->setCurrentSceneType(kTitleFade);  // the 2.5 s fade after the loading
  auto* t = dynamic_cast<LoginLayer*>(SceneManager::getInstance()->getCurrentScene());
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->getParent(), nullptr);
  const engine::Vec2 start = worldOf(t->startGame);
  frames(5);
  tap(start);  // still the loading, fading out
  frames(2);
  EXPECT_EQ(type(), kTitleFade);
  // Starts at 7 for the 5 + 2 frames already run. The bound of 80 frames, 3.2 s, outlasts the
  // whole fade, so a title that never shows fails the assertion below and does not hang the loop.
  int waited = 7;
  while (!t->getParent()->isVisible() && waited < 80) {
    frames(1);
    ++waited;
  }
  ASSERT_TRUE(t->getParent()->isVisible());
  // Half of 2.5 s is 1.25 s, reached around frame 32 (1.28 s). The limit of 1.4 s leaves only a
  // few frames of slack.
  EXPECT_LT(waited * 0.04f, 1.4f) << "the title shows halfway through the fade";
  tap(start);
  frames(2);
  EXPECT_EQ(type(), kSceneSelect) << "the first tap on the title that shows starts the game";
}

TEST_F(TitleScreen, PartnerLogoSwitchesToTheFirstLoadingAfterOneSecond) {
  engine::Node* logo = show(kPartnerLogo, 1);
  ASSERT_NE(dynamic_cast<VeyraLogo*>(logo), nullptr);
  frames(5);
  shot("screens_logo.png");
  EXPECT_FALSE(rendertest::colorNear(at(400, 240), rendertest::kBack, 4)) << "the splash covers the window";
  // 1 + 5 + 17 frames make 23, or 0.92 s, and the logo must still be up. Three more make 26, or
  // 1.04 s, just past its second.
  frames(17);  // 0.92 s on stage
  EXPECT_EQ(type(), kPartnerLogo);
  frames(3);
  EXPECT_EQ(type(), kFirstLoadingFade);
}

}  // namespace
