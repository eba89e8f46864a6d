// The side panels (settings, about, customer service) and the host's hud call, on the real
// software renderer with the generated menu sheets and user defaults in a temporary folder.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FrontendFixture.h"
#include "bridge/HostBridge.h"
#include "bridge/HostCallbacks.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/TextRasterizer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Slider.h"
#include "frontend/AboutLayer.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/CommonDialog.h"
#include "frontend/KefuLayer.h"
#include "frontend/MapLayer.h"
#include "frontend/SettingLayer.h"
#include "online/Settings.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"
#include "shell/Game_Scene.h"
#include "shooting/ButtonLayer.h"
#include "sound/SoundHelper.h"

using namespace engine;

namespace {

// Keeps what the game asks of the host.
class RecordingBridge : public HostBridge {
 public:
  bool getStringByKey(const std::string&, std::string*) override { return false; }
  // Answers as if the host had handled the call, with an empty reply, while calls keeps key and
  // argument in the order they were asked.
  bool getStringByKey2(const std::string& key, const std::string& arg, std::string* out) override {
    calls.emplace_back(key, arg);
    out->clear();
    return true;
  }
  bool isConnectingToInternet() override { return false; }
  void sendMsg(int) override {}
  std::vector<std::pair<std::string, std::string>> calls;
};

// Fixture that starts a test from known global state: fresh user defaults, a silent audio backend,
// and reset config and status objects. Tests open a panel over the scene, drive it by touches and
// read stored values back through fromDisk().
class SidePanels : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    // Kept before the path is switched, for TearDown to put back. The purge follows the switch, so
    // the next getInstance() loads from the temporary folder.
    savedWritable = fu->getWritablePath();
    fu->setWritablePath(dir + "/");
    UserDefault::purgeForTests();
    auto backend = std::make_unique<NullAudioBackend>();
    AudioEngine::getInstance()->setBackend(std::move(backend));
    Game_Config::getGameConfig()->setIsLowDevice(false);
    Game_Config::getGameConfig()->setMinCannonInterval(Game_Config::kDefaultCannonInterval);
    GameStatus::getInstance()->clean();
  }
  void TearDown() override {
    // A test's bridge is a local, so a failed ASSERT can return with the global pointer still set
    // to a dead object; it is cleared before any node is taken down.
    HostBridge::setCurrent(nullptr);
    // Asks the director, as a test may have replaced the fixture's scene. A settings panel stores
    // its volumes as it goes, so this has to happen while the writable path still leads to the
    // temporary folder.
    if (Scene* running = director->getRunningScene()) running->removeAllChildren();
    frames(1);
    GameStatus::getInstance()->clean();
    Game_Config::getGameConfig()->setIsLowDevice(false);
    Game_Config::getGameConfig()->setMinCannonInterval(Game_Config::kDefaultCannonInterval);
    UserDefault::purgeForTests();
    fu->setWritablePath(savedWritable);
    FrontendTest::TearDown();
  }
  // What a restarted process would read.
  static UserDefault* fromDisk() {
    UserDefault::purgeForTests();
    return UserDefault::getInstance();
  }
  template <class Panel>
  Panel* open() {
    Panel* p = Panel::create();
    EXPECT_TRUE(p);
    scene->addChild(p, 100);
    frames(1);
    return p;
  }
  void drag(const Vec2& from, const Vec2& to) {
    // The touch has to begin on the thumb for the slider to claim it; after that the points may
    // leave the track, as the cases past its ends do.
    touches()->touchBegan(1, from);
    touches()->touchMoved(1, (from + to) * 0.5f);
    touches()->touchMoved(1, to);
    touches()->touchEnded(1, to);
  }
  // The track's ends in design points, along its middle line.
  static Vec2 trackPoint(Slider* s, float fraction) {
    // A fraction outside 0..1 gives a point off the end: on a track 200 wide, 1.4 is x 280, which
    // is 80 past the right end.
    const Size cs = s->getContentSize();
    return s->convertToWorldSpace(Vec2(cs.width * fraction, cs.height * 0.5f));
  }
  void closePanel(BaseMenuLayer* p) {
    // Uses the real close button, so what the panel does on leaving is done too. Callers must not
    // use their bare pointer after this, as the scene has let go of the panel.
    tap(worldOf(p->closeItem));
    frames(1);
  }

  std::string savedWritable;
};

TEST_F(SidePanels, VolumeSlidersReadExactlyZeroAndOneAtTheEnds) {
  SettingLayer* panel = open<SettingLayer>();
  ASSERT_TRUE(panel->musicSlider && panel->effectSlider);
  EXPECT_EQ(panel->musicSlider->getTag(), SettingLayer::kTagMusicSlider);
  EXPECT_EQ(panel->effectSlider->getTag(), SettingLayer::kTagEffectSlider);
  struct Case {
    const char* name;
    float fraction;  // along the track; outside 0..1 is off its ends
    float want;
  };
  const Case cases[] = {
      {"past the left end", -0.3f, 0},  {"at the left end", 0, 0}, {"the middle", 0.5f, 0.498f},
      {"at the right end", 1, 1},       {"past the right end", 1.4f, 1},
  };
  for (Slider* s : {panel->musicSlider, panel->effectSlider}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(s == panel->musicSlider ? "music, " : "effects, ") + c.name);
      drag(worldOf(s->getThumbSprite()), trackPoint(s, c.fraction));
      EXPECT_NEAR(s->getValue(), c.want, 1e-4);
      // The tolerance above would let 0.99995 pass for 1, so the ends are compared again without
      // one.
      if (c.want == 0 || c.want == 1) {
        EXPECT_EQ(s->getValue(), c.want) << "the ends read exactly";
      }
      const bool music = s == panel->musicSlider;
      EXPECT_EQ(music ? panel->musicVolume : panel->effectVolume, s->getValue());
      AudioEngine* audio = AudioEngine::getInstance();
      EXPECT_FLOAT_EQ(music ? audio->getBackgroundMusicVolume() : audio->getEffectsVolume(), s->getValue())
          << "heard at once";
    }
  }
}

TEST_F(SidePanels, VolumesAreStoredWhenThePanelGoesAndShownWhenItReopens) {
  struct Stored {
    const char* name;
    bool present;
    float value, shown;
  };
  const Stored opening[] = {
      {"nothing stored", false, 0, 0.5f}, {"a quarter", true, 0.25f, 0.25f},
      {"above one", true, 7.5f, 1},       {"below zero", true, -3, 0},
  };
  for (const Stored& o : opening) {
    SCOPED_TRACE(o.name);
    UserDefault* ud = fromDisk();
    // Closing the panel writes this key, so it is removed first; otherwise a case could inherit
    // the value of the one before.
    ud->removeKey(SoundHelper::kMusicVolumeKey);
    if (o.present) ud->setFloatForKey(SoundHelper::kMusicVolumeKey, o.value);
    SettingLayer* panel = open<SettingLayer>();
    // With no key the slider shows 0.5. A stored value is brought into 0..1, so 7.5 shows as 1 and
    // -3 as 0.
    EXPECT_FLOAT_EQ(panel->musicSlider->getValue(), o.shown);
    closePanel(panel);
  }

  fromDisk()->setFloatForKey(SoundHelper::kMusicVolumeKey, 0.5f);
  SettingLayer* panel = open<SettingLayer>();
  drag(worldOf(panel->musicSlider->getThumbSprite()), trackPoint(panel->musicSlider, 1.2f));
  drag(worldOf(panel->effectSlider->getThumbSprite()), trackPoint(panel->effectSlider, -0.2f));
  // The default of -1 lies outside the volume range, so in the checks after the close a key that
  // was never written cannot pass for a stored 0.
  EXPECT_FLOAT_EQ(fromDisk()->getFloatForKey(SoundHelper::kMusicVolumeKey, -1), 0.5f)
      << "nothing is stored while the panel is open";
  closePanel(panel);
  ASSERT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_FLOAT_EQ(fromDisk()->getFloatForKey(SoundHelper::kMusicVolumeKey, -1), 1);
  EXPECT_FLOAT_EQ(fromDisk()->getFloatForKey(SoundHelper::kEffectVolumeKey, -1), 0);

  panel = open<SettingLayer>();
  EXPECT_FLOAT_EQ(panel->musicSlider->getValue(), 1);
  EXPECT_FLOAT_EQ(panel->effectSlider->getValue(), 0);
  frames(1);
  shot("side_settings_panel.png");
}

TEST_F(SidePanels, TheLowEffectsSwitchIsStoredAtOnceAndPacesARampage) {
  struct Case {
    const char* name;
    bool lowBefore, baozou;
    int interval;  // after the tap
  };
  // The interval depends on both flags after the tap: in a rampage it is 300 with low effects on
  // and 111 with them off; without a rampage the default stays.
  const Case cases[] = {
      {"on, no rampage", false, false, Game_Config::kDefaultCannonInterval},
      {"on during a rampage", false, true, 300},
      {"off during a rampage", true, true, 111},
      {"off, no rampage", true, false, Game_Config::kDefaultCannonInterval},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game_Config* config = Game_Config::getGameConfig();
    config->setIsLowDevice(c.lowBefore);
    config->setMinCannonInterval(Game_Config::kDefaultCannonInterval);
    GameStatus::getInstance()->setIsBaozou(c.baozou);
    SettingLayer* panel = open<SettingLayer>();
    EXPECT_EQ(panel->switchFrameName(), SettingLayer::switchFrameFor(c.lowBefore));
    tap(worldOf(panel->lowEffectSwitch));  // through the panel, which claims every other touch
    EXPECT_EQ(config->getIsLowDevice(), !c.lowBefore);
    // The frame is named for the opposite of the low flag: with lowBefore false the tap turns the
    // flag on and the frame becomes effUncheck.png.
    EXPECT_EQ(panel->switchFrameName(), !c.lowBefore ? "effUncheck.png" : "effCheck.png");
    // The old value is passed as the default, so a key that was never written reads as unchanged
    // and fails.
    EXPECT_EQ(fromDisk()->getBoolForKey(SettingLayer::kLowDeviceKey, c.lowBefore), !c.lowBefore)
        << "stored before the panel closes";
    EXPECT_EQ(config->getMinCannonInterval(), c.interval);
    closePanel(panel);
  }
}

TEST_F(SidePanels, CustomerServiceRowsCopyOrDialTheirContact) {
  KefuLayer* panel = open<KefuLayer>();
  for (int i = 0; i < KefuLayer::kRowCount; ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    // Rows go down by 55: the first at y 330, the fourth at 330 - 165 = 165. With its anchor at
    // (1, 0.5) a label ends at x 320, the x its button is placed at.
    const Vec2 row(320, 330 - 55.f * i);
    EXPECT_EQ(panel->rowLabels[i]->getPosition(), row);
    EXPECT_EQ(panel->rowLabels[i]->getAnchorPoint(), Vec2(1, 0.5f));
    EXPECT_EQ(panel->rowButtons[i]->getPosition(), row);
    const Rect button = panel->rowButtons[i]->getBoundingBox();
    const Rect hint = panel->rowHints[i]->getBoundingBox();
    EXPECT_NEAR(hint.getMinX(), button.getMaxX() + 5, 0.01);
    EXPECT_LE(hint.getMaxX(), 800) << "the hint fits the window";
  }
  Settings* st = Settings::getInstance();
  // In row order, one entry per row. The loop below runs to kRowCount, so a new row needs an entry
  // here.
  const std::pair<std::string, std::string> want[] = {
      {"ClipBoardCopy", st->contactQQ()},
      {"ClipBoardCopy", st->contactWeixin()},
      {"ClipBoardCopy", st->contactEmail()},
      {"PhoneCallNumber", st->contactTel()},
  };
  RecordingBridge bridge;
  HostBridge::setCurrent(&bridge);
  for (int i = 0; i < KefuLayer::kRowCount; ++i) {
    const Rect b = panel->rowButtons[i]->getBoundingBox();
    // Taps the middle of the button's box, which may differ from its position. The box is in the
    // parent's coordinates, hence the conversion.
    tap(panel->rowButtons[i]->getParent()->convertToWorldSpace(Vec2(b.getMidX(), b.getMidY())));
    ASSERT_EQ(bridge.calls.size(), size_t(i + 1));
    EXPECT_EQ(bridge.calls[i], want[i]);
    EXPECT_FALSE(want[i].second.empty()) << "the contact is a setting";
  }
  HostBridge::setCurrent(nullptr);  // no host: the buttons do nothing
  const Rect b = panel->rowButtons[0]->getBoundingBox();
  tap(Vec2(b.getMidX(), b.getMidY()));
  EXPECT_EQ(bridge.calls.size(), 4u);
  frames(1);
  shot("side_kefu_panel.png");
}

TEST_F(SidePanels, TheAboutTextFitsItsBoxAtTheWindowCentre) {
  AboutLayer* panel = open<AboutLayer>();
  ASSERT_TRUE(panel->aboutLabel);
  EXPECT_EQ(panel->aboutLabel->getPosition(), Vec2(400, 240));
  EXPECT_EQ(panel->aboutLabel->getContentSize(), Size(AboutLayer::kTextWidth, AboutLayer::kTextHeight));
  TextStyle style;
  style.fontName = panel->aboutLabel->getFontName();
  style.fontSize = panel->aboutLabel->getFontSize();
  // Height 0 sets no limit, so lines that would not fit the box are returned as well; with the
  // real height a cut text could look complete.
  style.dimensions = Size(AboutLayer::kTextWidth, 0);
  const size_t lines = TextRasterizer::layoutLines(AboutLayer::kAboutText, style).size();
  // Without this lower bound an empty layout would pass the height check with 0 lines.
  EXPECT_GE(lines, 3u);
  EXPECT_LE(lines * TextRasterizer::lineHeight(style), AboutLayer::kTextHeight) << "no line is cut off";
  frames(1);
  shot("side_about_panel.png");
}

TEST_F(SidePanels, ThePlaySettingsButtonOpensThePanelOverThePlay) {
  Game_Scene* play = Game_Scene::create();
  ASSERT_TRUE(play && play->buttonLayer);
  // From here the fixture's scene is not the running one; the frame lets the change take effect
  // before the tap.
  director->replaceScene(play);
  frames(1);
  const Vec2 button(750, 40);
  tap(button);
  auto* panel = dynamic_cast<SettingLayer*>(play->buttonLayer->getChildByTag(ButtonLayer::kTagSettingPanel));
  ASSERT_TRUE(panel) << "the settings button opens the settings panel";
  tap(button);  // under the open panel now: nothing opens twice
  int panels = 0;
  // Counted by type over the children, as getChildByTag gives back one node and would hide a
  // second panel.
  for (Node* n : play->buttonLayer->getChildren()) panels += dynamic_cast<SettingLayer*>(n) != nullptr;
  EXPECT_EQ(panels, 1);
  closePanel(panel);
  EXPECT_EQ(play->buttonLayer->getChildByTag(ButtonLayer::kTagSettingPanel), nullptr);
}

TEST_F(SidePanels, TheMapsSettingsButtonOpensThePanelOverTheMap) {
  MapLayer* map = MapLayer::createFromLayout();
  ASSERT_TRUE(map);
  scene->addChild(map);
  frames(1);
  // A bare item that is in no menu: menuPressed is called directly, so this checks the way from
  // tag to panel, not the touch.
  MenuItem* settings = MenuItem::create();
  settings->setTag(2);  // the map's settings button
  map->menuPressed(settings);
  frames(2);
  EXPECT_TRUE(dynamic_cast<SettingLayer*>(map->getChildByTag(MapLayer::kSettingPanelTag)));
  shot("side_settings_over_map.png");
}

TEST_F(SidePanels, ADialogShownOverAPanelDrawsAboveIt) {
  Layer* screen = Layer::create();
  scene->addChild(screen);
  // The panel already sits at order 100 when the dialog is added, so the dialog needs at least
  // that order to come last among the children and be drawn on top.
  screen->addChild(SettingLayer::create(), 100);
  CommonDialog* dialog = CommonDialog::show("", "确定退出游戏？", screen, nullptr);
  ASSERT_TRUE(dialog);
  frames(1);
  EXPECT_EQ(screen->getChildren().back(), dialog) << "the dialog that takes every touch must be seen";
  shot("side_dialog_over_settings.png");
  tap(worldOf(dialog->menu_sure));
  EXPECT_FALSE(CommonDialog::isShow);
}

TEST_F(SidePanels, TheHostHudCallShowsAndHidesTheBusyIndicator) {
  ActivityIndicator::installHostHandler();
  ActivityIndicator* hud = Singleton<ActivityIndicator>::instance();
  HostCallbacks::isShowHud(true);
  frames(1);
  EXPECT_TRUE(hud->isShowing());
  EXPECT_EQ(hud->getParent(), scene);
  HostCallbacks::isShowHud(false);
  frames(1);
  EXPECT_FALSE(hud->isShowing());
  // Hidden means taken out of the scene, not just made invisible, so the indicator no longer
  // stands in the way of touches.
  EXPECT_EQ(hud->getParent(), nullptr);
}

}  // namespace
