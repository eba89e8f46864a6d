// The first-play guide: its two pages and their timings, the key it clears, and the bullet
// layer's first touch of the sea that starts it, in a running play scene.
#include <cmath>
#include <memory>
#include <string>

#include "FrontendFixture.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "frontend/GameGuideLayer.h"
#include "core/GameStatus.h"
#include "shell/Game_Scene.h"
#include "shooting/ButtonLayer.h"
#include "widgets/BaseMenuLayer.h"
#include "widgets/CommonDialog.h"

using namespace engine;

namespace {

class Guide : public FrontendTest {
 protected:
  // The writable path moves to the test's directory before the purge, so the defaults are next
  // opened there and not in the player's own files. The guide's state is static and would
  // otherwise carry over from an earlier test.
  void SetUp() override {
    FrontendTest::SetUp();
    savedWritable = fu->getWritablePath();
    fu->setWritablePath(dir + "/");
    UserDefault::purgeForTests();
    AudioEngine::getInstance()->setBackend(std::make_unique<NullAudioBackend>());
    GameGuideLayer::guideState = 0;
    GameStatus::getInstance()->clean();
  }
  void TearDown() override {
    director->reset();
    GameStatus::getInstance()->clean();
    GameGuideLayer::guideState = 0;
    // The purge comes before the path is restored, so an instance opened on the test's directory
    // is not carried past this test.
    UserDefault::purgeForTests();
    fu->setWritablePath(savedWritable);
    FrontendTest::TearDown();
  }
  // Purging first makes the read come from the stored file and not from memory. A key that was
  // never written also reads as true, because that is the default given here.
  static bool keyOnDisk() {
    UserDefault::purgeForTests();
    return UserDefault::getInstance()->getBoolForKey(Game_Scene::kFirstLoginKey, true);
  }
  // A play scene on stage, as the play loading leaves it.
  Game_Scene* play() {
    // This helper returns a value, so it cannot use ASSERT, and a failed creation is only
    // reported. The one frame lets the replaced scene come on stage before a test touches it.
    Game_Scene* s = Game_Scene::create();
    EXPECT_TRUE(s);
    director->replaceScene(s);
    frames(1);
    return s;
  }
  std::string savedWritable;
};

TEST_F(Guide, TwoPagesThenNothingAndTheKeyClearedWithTheSecond) {
  GameGuideLayer* guide = GameGuideLayer::create();
  ASSERT_TRUE(guide);
  scene->addChild(guide);
  guide->showGuide0();
  EXPECT_EQ(GameGuideLayer::getGuideState(), 1);
  ASSERT_TRUE(guide->guide0 && guide->guide0Figure);
  EXPECT_EQ(guide->guide0->getPosition(), Vec2(624, 120));
  EXPECT_EQ(guide->guide0Figure->getPosition(), Vec2(520, 55));
  EXPECT_FLOAT_EQ(guide->guide0Figure->getRotation(), -90);
  frames(1);
  shot("guide_page1_alone.png");

  struct Step {
    const char* name;
    float untilSeconds;  // since the first page showed
    int state;
    size_t sprites;
    bool keyAfter;
  };
  const Step steps[] = {
      {"first page to the end", 9.96f, 1, 2, true},
      {"first page gone at 10 s", 10.0f, 1, 0, true},
      {"pause of 3 s", 12.96f, 1, 0, true},
      {"second page at 13 s", 13.0f, 2, 4, false},
      {"second page to the end", 27.96f, 2, 4, false},
      {"gone 15 s later", 28.0f, 2, 0, false},
      {"and stays gone", 40.0f, 2, 0, false},
  };
  float at = 0.04f;  // the frame drawn for the screenshot
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    frames(int(std::lround((s.untilSeconds - at) / 0.04f)));
    at = s.untilSeconds;
    // The checks below reach into the page's sprites: stop at the first step that is wrong.
    ASSERT_EQ(GameGuideLayer::getGuideState(), s.state);
    ASSERT_EQ(guide->getChildrenCount(), s.sprites);
    ASSERT_EQ(keyOnDisk(), s.keyAfter);
    if (s.state == 2 && s.sprites == 4) {
      ASSERT_TRUE(guide->frame && guide->figure && guide->caption1 && guide->caption2);
      EXPECT_EQ(guide->frame->getPosition(), Vec2(533, 437));
      // Where the rest goes is checked against the buttons it must leave clear
      // (PlayLayers.TheGuidesSecondPageLeavesTheBackButtonAndTheRampageBadgeClear).
      EXPECT_EQ(guide->figure->getPosition(), GameGuideLayer::kFigure);
      EXPECT_EQ(guide->caption1->getPosition(), GameGuideLayer::kSkillCaption);
      EXPECT_EQ(guide->caption2->getPosition(), GameGuideLayer::kCannonCaption);
    }
  }
}

TEST_F(Guide, TheSecondPageFrameBlinksBetween100And255) {
  GameGuideLayer* guide = GameGuideLayer::create();
  scene->addChild(guide);
  guide->showGuide1();
  ASSERT_TRUE(guide->frame);
  struct Sample {
    int frames, opacity;
  };
  // 0.48 s is 0.02 s short of the dimmest point; each second ends back at full.
  const Sample samples[] = {{12, 106}, {13, 255}, {12, 106}, {13, 255}};
  for (const Sample& s : samples) {
    frames(s.frames);
    // Falling from 255 to 100 in 0.5 s, the opacity after 12 frames or 0.48 s is 255 - 155 * 0.96,
    // about 106. Thirteen more frames complete the second, back at 255.
    EXPECT_NEAR(guide->frame->getOpacity(), s.opacity, 2);
  }
}

TEST_F(Guide, TheFirstTouchOfTheSeaStartsItOnceEvenInARampage) {
  for (bool baozou : {false, true}) {
    SCOPED_TRACE(baozou ? "rampage" : "no rampage");
    // The first pass leaves the state at 1, which would keep the guide from starting in the
    // second, so state and key are both set again.
    GameGuideLayer::guideState = 0;
    UserDefault::getInstance()->setBoolForKey(Game_Scene::kFirstLoginKey, true);
    Game_Scene* s = play();
    ASSERT_TRUE(s->guideLayer);
    EXPECT_EQ(s->getChildren().back(), s->guideLayer) << "over every other layer";
    GameStatus::getInstance()->setIsBaozou(baozou);
    tap(Vec2(300, 240));
    EXPECT_EQ(GameGuideLayer::getGuideState(), 1);
    frames(50);  // 2 s into the first page
    tap(Vec2(320, 250));
    // Two children are the first page's two sprites: the guide is still on that page and nothing
    // was added to it.
    EXPECT_EQ(s->guideLayer->getChildrenCount(), 2u) << "a second touch does not restart it";
    GameStatus::getInstance()->setIsBaozou(false);
  }
}

TEST_F(Guide, APanelOverThePlayCoversThePages) {
  Game_Scene* s = play();
  ASSERT_TRUE(s->guideLayer);
  tap(Vec2(300, 240));
  frames(1);
  EXPECT_TRUE(s->guideLayer->isVisible());
  tap(Vec2(750, 40));  // the settings button
  frames(1);
  EXPECT_FALSE(s->guideLayer->isVisible()) << "the settings panel is over the play";
  auto* panel = dynamic_cast<BaseMenuLayer*>(s->buttonLayer->getChildByTag(ButtonLayer::kTagSettingPanel));
  ASSERT_TRUE(panel);
  tap(worldOf(panel->closeItem));
  frames(1);
  EXPECT_TRUE(s->guideLayer->isVisible());
  // Back's question to leave the play covers them too.
  director->getKeypadDispatcher()->dispatchBack();
  frames(1);
  ASSERT_TRUE(CommonDialog::isShow);
  EXPECT_FALSE(s->guideLayer->isVisible()) << "the question is over the play";
  director->getKeypadDispatcher()->dispatchBack();
  frames(1);
  EXPECT_FALSE(CommonDialog::isShow);
  EXPECT_TRUE(s->guideLayer->isVisible());
}

TEST_F(Guide, NoGuideOnceTheKeyIsFalseNorTwiceInOneProcess) {
  UserDefault::getInstance()->setBoolForKey(Game_Scene::kFirstLoginKey, false);
  Game_Scene* s = play();
  EXPECT_EQ(s->guideLayer, nullptr);

  // Leaving before the second page keeps the key, but this process shows the guide no more.
  UserDefault::getInstance()->setBoolForKey(Game_Scene::kFirstLoginKey, true);
  s = play();
  ASSERT_TRUE(s->guideLayer);
  tap(Vec2(300, 240));
  EXPECT_EQ(GameGuideLayer::getGuideState(), 1);
  // The guide state is static and stays at 1 across the new scene. The layer is therefore created,
  // because the key is true, but the touch adds no page to it.
  s = play();
  ASSERT_TRUE(s->guideLayer) << "the key is still true";
  tap(Vec2(300, 240));
  EXPECT_EQ(s->guideLayer->getChildrenCount(), 0u);
  // The second page never showed, so the key was not cleared.
  EXPECT_TRUE(keyOnDisk());
}

}  // namespace
