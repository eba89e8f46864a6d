// The desktop keys and window manners, driven by SDL events pushed into the real event queue
// of a window under the dummy video driver: F11, M, - and +, Escape; the saved window geometry;
// and the "paused" plate drawn by the software renderer (build/screenshots/desktop_paused.png).
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SeabriskKeys.h"
#include "WindowControls.h"
#include "data/BaoZouReader.h"
#include "data/Lock_Reader.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/node/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/LayerColor.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureLoader.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/ui/MenuItem.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"
#include "shell/Game_Scene.h"
#include "shooting/ButtonLayer.h"
#include "shooting/Role_Layer.h"
#include "shooting/SkillButton.h"
#include "sound/SoundHelper.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a real 800 by 480 window, a clock moved by hand and an empty settings folder of
// its own. The director, FileUtils and UserDefault are shared by the whole program, so what SetUp
// changes in them TearDown has to undo.
class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // a window without a display, unless one is asked for
    std::string tmpl = (fs::temp_directory_path() / "seabrisk-keys-XXXXXX").string();
    // mkdtemp writes the final name into the string's own buffer. When an ASSERT fails in SetUp,
    // gtest skips the test body but still runs TearDown.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    auto* fu = engine::FileUtils::getInstance();
    oldWritable = fu->getWritablePath();
    // The path is switched before the settings are purged, so that what is loaded afterwards
    // belongs to the temporary folder.
    fu->setWritablePath(dir + "/");
    engine::UserDefault::purgeForTests();
    director = engine::Director::getInstance();
    director->reset();
    director->setClock(&clock);
    director->setAnimationInterval(0.04);
    std::string err;
    window = engine::SdlRenderer::createWindow("keys", 800, 480, true, &err);
    ASSERT_TRUE(window) << err;
    window->setDesignSize(engine::Size(800, 480));
    // Design, frame and window start at the same size, so positions are unscaled until a test
    // resizes the window.
    director->setDesignResolutionSize(800, 480);
    director->setFrameSize(engine::Size(800, 480));
    controls = std::make_unique<desktop::WindowControls>(window->window());
  }
  void TearDown() override {
    // The controls hold the raw SDL window, so they go before the window does. The clock is a
    // member of this fixture, so the current-clock pointer is cleared before the fixture dies. The
    // settings are purged while the path still leads to the temporary folder, which is removed
    // last.
    controls.reset();
    director->reset();
    engine::Clock::setCurrent(nullptr);
    window.reset();
    engine::UserDefault::purgeForTests();
    engine::FileUtils::getInstance()->setWritablePath(oldWritable);
    fs::remove_all(dir);
  }
  // Pushes a key press into SDL's queue and hands what comes out of it to the controls, as the
  // frame loop does.
  void press(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(window->window());
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    // SDL_PushEvent returns 1 only when the event was queued; 0 means that a filter dropped it. A
    // failed ASSERT here leaves press, not the test that called it.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    // The queue is drained to its end, so window events that an earlier action caused, such as a
    // size change, reach the controls along with the key.
    SDL_Event got;
    while (SDL_PollEvent(&got)) controls->handleEvent(got, keys);
  }
  std::string dir, oldWritable;
  engine::ManualClock clock;
  engine::Director* director = nullptr;
  std::unique_ptr<engine::SdlRenderer> window;
  std::unique_ptr<desktop::WindowControls> controls;
  // Starts with no actions set and is passed on at each press, so a test can fill it in after
  // SetUp has made the controls.
  desktop::GameKeys keys;
};

TEST_F(WindowKeys, EachKeyReachesItsActionOnce) {
  int mutes = 0;
  std::vector<int> steps;
  keys.toggleMute = [&] { ++mutes; };
  keys.stepMultiplier = [&](int s) { steps.push_back(s); };
  // Escape is checked through the director's keypad dispatcher, not through an action in keys. The
  // delegate lives on this function's stack, so it has to be removed before the test returns.
  struct Back : engine::KeypadDelegate {
    int n = 0;
    void keyBackClicked() override { ++n; }
  } back;
  director->getKeypadDispatcher()->addDelegate(&back);
  // One press each: M mutes, the two minus keys step by -1, plus, equals and keypad plus step by
  // +1, Escape goes back, and A is a key without an action. The last -1 in the expected list comes
  // from the held minus below.
  for (SDL_Keycode k : {SDLK_m, SDLK_MINUS, SDLK_KP_MINUS, SDLK_PLUS, SDLK_EQUALS, SDLK_KP_PLUS, SDLK_ESCAPE, SDLK_a})
    press(k);
  press(SDLK_m, true);       // a held M does not flip the sound on and off
  press(SDLK_ESCAPE, true);  // nor does a held Escape go back twice
  press(SDLK_MINUS, true);   // a held - steps on
  EXPECT_EQ(mutes, 1);
  EXPECT_EQ(steps, (std::vector<int>{-1, -1, +1, +1, +1, -1}));
  EXPECT_EQ(back.n, 1);
  director->getKeypadDispatcher()->removeDelegate(&back);
}

TEST_F(WindowKeys, F11TogglesFullScreenAndTheDesignStaysStretched) {
  ASSERT_FALSE(controls->isFullscreen());
  press(SDLK_F11);
  ASSERT_TRUE(controls->isFullscreen());
  int w = 0, h = 0;
  // The full-screen size depends on the video driver, so it is read from the window instead of
  // being assumed.
  SDL_GetWindowSize(window->window(), &w, &h);
  EXPECT_EQ(director->getFrameSize().width, float(w));
  EXPECT_EQ(director->getFrameSize().height, float(h));
  // The far corner of the window is the far corner of the design, whatever the window's shape.
  engine::Vec2 corner = director->convertToGL(engine::Vec2(float(w), float(h)));
  // Window rows run downwards and design y runs upwards, so the window's bottom right corner (w,
  // h) has to come out as (800, 0).
  EXPECT_NEAR(corner.x, 800, 0.5);
  EXPECT_NEAR(corner.y, 0, 0.5);
  press(SDLK_F11);
  EXPECT_FALSE(controls->isFullscreen());
  // Leaving full screen has to restore the earlier size, not just clear the flag.
  SDL_GetWindowSize(window->window(), &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 480);
}

TEST_F(WindowKeys, TheWindowComesBackWhereAndAsLargeAsItWas) {
  SDL_SetWindowSize(window->window(), 640, 400);
  controls->saveGeometry();
  auto* ud = engine::UserDefault::getInstance();
  EXPECT_EQ(ud->getIntegerForKey(desktop::WindowControls::kKeyW), 640);
  EXPECT_EQ(ud->getIntegerForKey(desktop::WindowControls::kKeyH), 400);
  engine::UserDefault::purgeForTests();  // the next run reads the file

  struct Case {
    int w, h;
    int wantW, wantH;  // 0: the display's size
  };
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  // The sizes are a normal one, one larger than the display, which is cut to the display's bounds,
  // and one too small, which is raised to 400 by 240, half the design size.
  for (Case c : {Case{640, 400, 640, 400}, Case{99999, 99999, 0, 0}, Case{10, 10, 400, 240}}) {
    // The 640 case writes nothing, so it reads back what saveGeometry stored; the other two put
    // their sizes straight into the settings.
    if (c.w != 640) {
      ud->setIntegerForKey(desktop::WindowControls::kKeyW, c.w);
      ud->setIntegerForKey(desktop::WindowControls::kKeyH, c.h);
    }
    auto next = engine::SdlRenderer::createWindow("again", 800, 480, true);
    ASSERT_TRUE(next);
    // Declared after the window it points to, so it is destroyed first at the end of each pass.
    desktop::WindowControls again(next->window());
    again.restoreGeometry();
    int w = 0, h = 0;
    SDL_GetWindowSize(next->window(), &w, &h);
    EXPECT_EQ(w, c.wantW ? c.wantW : display.w) << c.w;
    EXPECT_EQ(h, c.wantH ? c.wantH : display.h) << c.h;
    // restoreGeometry has to update the director as well as the window, since touch positions are
    // converted with the frame size.
    EXPECT_EQ(director->getFrameSize().width, float(w)) << "the touches follow the window";
  }
}

// The settings folder is new, so no size is stored. That must not be taken for a tiny size and
// raised to the 400 by 240 minimum.
TEST_F(WindowKeys, NothingSavedLeavesTheWindowAsItOpened) {
  controls->restoreGeometry();
  int w = 0, h = 0;
  SDL_GetWindowSize(window->window(), &w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 480);
}

TEST_F(WindowKeys, MuteKeepsTheVolumesInTheSettingsAndGivesThemBack) {
  engine::AudioEngine::end();
  // The null backend lets the volumes be set and read without a sound device.
  engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>());
  SoundHelper* sound = SoundHelper::shareSoundHelper();
  // The two volumes differ, so a mix-up of music and effects would show when they are given back.
  sound->setMusic(0.7f);
  sound->setSoundeffect(0.4f);
  keys = desktop::seabriskKeys();
  press(SDLK_m);
  EXPECT_FLOAT_EQ(sound->getMusic(), 0);
  EXPECT_FLOAT_EQ(getSoundeffect(), 0);
  engine::UserDefault::purgeForTests();  // a restart: the loading applies what was stored
  // A volume other than 0 is set first, so the 0 expected next can only come from
  // applyStoredVolumes and not be left over from the mute.
  sound->setMusic(0.5f);
  sound->applyStoredVolumes();
  EXPECT_FLOAT_EQ(sound->getMusic(), 0) << "a muted game starts muted";
  press(SDLK_m);
  // The volume from before the mute has to return, not the 0.5 set in between.
  EXPECT_FLOAT_EQ(sound->getMusic(), 0.7f);
  EXPECT_FLOAT_EQ(getSoundeffect(), 0.4f);
  auto* ud = engine::UserDefault::getInstance();
  // The stored volumes must be the audible ones again, or the next start would load a muted game.
  EXPECT_FLOAT_EQ(ud->getFloatForKey(SoundHelper::kMusicVolumeKey), 0.7f);
  EXPECT_FLOAT_EQ(ud->getFloatForKey(SoundHelper::kEffectVolumeKey), 0.4f);
  engine::AudioEngine::end();
}

TEST_F(WindowKeys, MinusAndPlusStepTheCannonLikeItsButtonsAndNotInARampage) {
  engine::AudioEngine::end();
  engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>());
  auto* fu = engine::FileUtils::getInstance();
  std::vector<std::string> oldPaths = fu->getSearchPaths();
  fu->setSearchPaths({std::string(SEABRISK_RESOURCES_DIR) + "/"});
  // setHooks is given the address of this local, so the hooks are cleared at the end of the test
  // before it goes out of scope.
  UserHooks userHooks = User::defaultHooks();
  User::setHooks(&userHooks);
  userHooks.deviceId = [] { return std::string("keys-test"); };
  userHooks.periodicSave = nullptr;
  User* user = User::sharedUser();
  user->resetToStartValues();
  GameStatus::getInstance()->clean();
  // The readers and sprite sheets load from the resource folder, so they come after the search
  // path is set and before the scene that uses them is created.
  ASSERT_TRUE(Lock_Reader::getInstance()->read());
  ASSERT_TRUE(BaoZouReader::getInstance()->read());
  for (const char* s : {"Bullet.plist", "net.plist", "Paotai_In_Game.plist", "ButtonInGame.plist"})
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(s);
  Game_Config::getGameConfig()->sceneId = 1;
  // The range 1 to 100 leaves room on both sides of multiplier 10, so a step up or down is not
  // stopped by the player's limits.
  user->setMinCannonLevel(1);
  user->setMaxCannonLevel(100);
  {
    // The inner block releases the test's hold on the scene before the status, hooks and search
    // paths it was made with are put back.
    engine::RefPtr<Game_Scene> scene(Game_Scene::create());
    ASSERT_TRUE(scene);
    keys = desktop::seabriskKeys();
    press(SDLK_PLUS);  // not on the stage yet: nothing to press
    director->startAnimation();
    director->runWithScene(scene.get());
    director->runFrames(clock, 1);
    Role_Layer* role = scene->roleLayer;
    role->set_cannon(10);
    press(SDLK_PLUS);
    const int up = role->getCurrentMultiplier();
    // The expected step comes from the game's own table through getNextCannonType, so the test
    // does not depend on the multipliers themselves.
    EXPECT_EQ(up, role->getNextCannonType(10));
    press(SDLK_MINUS);
    EXPECT_EQ(role->getCurrentMultiplier(), 10);

    // A free use lets the button start the rampage without the player having to earn or pay for
    // it; the ASSERT below confirms that it began.
    user->setFreeBaozouCount(1);
    scene->buttonLayer->baozouButton->skillClickCallBack();
    ASSERT_TRUE(GameStatus::getInstance()->getIsBaozou());
    press(SDLK_PLUS);
    press(SDLK_KP_MINUS);
    EXPECT_EQ(role->getCurrentMultiplier(), 10) << "the level buttons are off in a rampage";
    // The rampage is ended, the stage's music left and the director reset while the scene is still
    // held, so none of them works on a scene already gone.
    scene->buttonLayer->baozouButton->finish();
    scene->music().leaveStage();
    director->reset();
  }
  GameStatus::getInstance()->clean();
  User::setHooks(nullptr);
  fu->setSearchPaths(oldPaths);
  engine::AudioEngine::end();
}

TEST(PausedPlate, DimsTheLastFrameAndShowsThePlateUntilTheFocusComesBack) {
  auto* director = engine::Director::getInstance();
  director->reset();
  engine::ManualClock clock;
  director->setClock(&clock);
  auto renderer = engine::SdlRenderer::createSoftware(800, 480);
  ASSERT_TRUE(renderer);
  renderer->setDesignSize(engine::Size(800, 480));
  director->setRenderer(renderer.get());
  engine::installDrawingHooks();
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create(engine::Color4B(40, 160, 220, 255)));
  director->runWithScene(scene);
  director->startAnimation();
  director->runFrames(clock, 1);

  // The plate is drawn through the renderer passed to drawPausedFrame, so the controls need no
  // window here.
  desktop::WindowControls controls(nullptr);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // readPixels fills the shared buffer and size that pixel reads, so grab has to run after each
  // drawing; until then pixel still gives the earlier picture. Its ASSERT leaves only the lambda.
  auto grab = [&] { ASSERT_TRUE(renderer->readPixels(rgba, w, h)); };
  auto pixel = [&](int x, int y) {  // window pixels, rows from the top
    // Four bytes per pixel, row by row: at a width of 800, pixel (20, 20) starts at byte (20 * 800
    // + 20) * 4 = 64080.
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    return engine::Color4B(p[0], p[1], p[2], p[3]);
  };
  grab();
  engine::Color4B sea = pixel(20, 20);
  controls.setPaused(true);
  controls.drawPausedFrame(renderer.get());
  fs::path shots = fs::path(SEABRISK_RESOURCES_DIR).parent_path() / "screenshots";
  fs::create_directories(shots);
  engine::saveScreenshot(renderer.get(), (shots / "desktop_paused.png").string());
  grab();
  // (20, 20) lies in the corner, outside the plate; (310, 240) is on the plate but left of the
  // columns searched for the text, so no letter brightens it.
  engine::Color4B dim = pixel(20, 20), plate = pixel(310, 240);
  EXPECT_LT(dim.b, sea.b) << "the sea is dimmed";
  EXPECT_GT(dim.b, 60) << "but still shows";
  EXPECT_LT(plate.r + plate.g + plate.b, dim.r + dim.g + dim.b) << "the plate is darker still";
  // Text on the plate: some light pixels in its middle.
  int light = 0;
  // The area is 140 by 30, or 4200 pixels, of which just over 40 must be light, so the check does
  // not hang on the exact shape of the letters.
  for (int x = 330; x < 470; ++x)
    for (int y = 225; y < 255; ++y) {
      engine::Color4B c = pixel(x, y);
      // The sea's red is only 40 even before dimming, so a background pixel cannot count as text.
      if (c.r > 200 && c.g > 180) ++light;
    }
  EXPECT_GT(light, 40) << "the word shows";
  controls.setPaused(false);
  EXPECT_FALSE(controls.isPaused());
  director->runFrames(clock, 1);
  grab();
  EXPECT_EQ(pixel(20, 20).b, sea.b) << "back to play: no plate";
  // The director was given a bare pointer to the renderer and the address of the local clock, so
  // it is reset before both are destroyed.
  director->reset();
}

}  // namespace
