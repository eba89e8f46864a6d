// The game's screens drawn by the GLES 2 backend, by SDL's GL renderer and by the software
// renderer at once (every call of every frame goes to the three), from one seeded run: the
// title, the scene selection, a full sea, the settings panel over the play, a rampage. Ours
// must be no further from the software pictures than SDL's GL renderer is. Then the surface
// is lost, a new context comes, the game's nativeInit runs again, and the next frame is the
// frame before.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "GlesFixture.h"
#include "bridge/DesktopHostBridge.h"
#include "bridge/HostBridge.h"
#include "data/FishReader.h"
#include "data/PathMgr.h"
#include "engine/actions/Action.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlRenderer.h"
#include "fish/FishSprite.h"
#include "fish/Fish_Layer.h"
#include "progress/User.h"
#include "shell/GameApp.h"
#include "shell/Game_Scene.h"
#include "shell/SceneManager.h"
#include "shooting/Bullet_Layer.h"
#include "shooting/ButtonLayer.h"
#include "shooting/Role_Layer.h"

using namespace engine;
using glestest::shareOff;

namespace {

class GameScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    soft = SdlRenderer::createSoftware(800, 480, &err);
    ASSERT_TRUE(soft) << err;
    sdlGl = SdlRenderer::createOffscreenGL(800, 480, &err);
    ASSERT_TRUE(sdlGl) << err;
    sdlGl->setKeepFrames(true);
    sdlContext = eglctx::Context::saveCurrent();
    if (!gles.open(800, 480, &err)) GTEST_SKIP() << "no EGL GLES 2 context here: " << err;
    const eglctx::Context::Saved sdlCtx = sdlContext;
    tee.reset(new glestest::TeeRenderer(
        {glestest::Leg{soft.get(), nullptr, nullptr},
         glestest::Leg{sdlGl.get(), [sdlCtx] { eglctx::Context::restore(sdlCtx); }, nullptr}, gles.leg()}));
    tee->setDesignSize(Size(800, 480));

    auto* fu = FileUtils::getInstance();
    fu->setResourceRoot(std::filesystem::path(SEABRISK_RESOURCES_DIR).parent_path().string());
    char tmpl[] = "/tmp/seabrisk-gles-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
    fu->setWritablePath(dir + "/");
    bridge.reset(new DesktopHostBridge(fu->getWritablePath()));
    HostBridge::setCurrent(bridge.get());
    director = Director::getInstance();
    director->setClock(&clock);
    Clock::setCurrent(&clock);
    director->setRenderer(tee.get());
    director->setFrameSize(Size(800, 480));
    tee->setDrawing(false);  // only the frames looked at are drawn (three times)
    GameApp::nativeInit(800, 480);
    director->startAnimation();
  }
  void TearDown() override {
    if (!tee) return;
    director->reset();
    TextureCache::getInstance()->removeAllTextures();
    GameApp::destroyForTests();
    HostBridge::setCurrent(nullptr);
    director->setRenderer(nullptr);
    Clock::setCurrent(nullptr);
    gles.context->makeCurrent();
    tee.reset();
    gles.renderer.reset();
    gles.context.reset();
    eglctx::Context::restore(sdlContext);
    sdlGl.reset();
    soft.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void run(int n) { director->runFrames(clock, n); }
  bool screenIs(SceneType t) const { return SceneManager::getInstance()->getCurrentSceneType() == t; }
  bool runUntil(SceneType t, int most) {
    for (int i = 0; i < most && !screenIs(t); ++i) run(1);
    return screenIs(t);
  }
  void tap(float x, float y) {
    auto* t = director->getTouchDispatcher();
    t->touchBegan(0, Vec2(x, y));
    t->touchEnded(0, Vec2(x, y));
  }

  // One frame drawn by all three; each backend's share of pixels off the software picture.
  struct Shot {
    std::vector<uint8_t> soft, sdlGl, gles;
    double sdlOff = 1, glesOff = 1;
  };
  Shot shoot(const std::string& name, bool advance = true) {
    tee->setDrawing(true);
    if (advance) run(1);
    else director->mainLoop();  // the same moment again: the clock stands still
    tee->setDrawing(false);
    Shot s;
    EXPECT_TRUE(tee->readLeg(0, s.soft));
    EXPECT_TRUE(tee->readLeg(1, s.sdlGl));
    EXPECT_TRUE(tee->readLeg(2, s.gles));
    gles.context->makeCurrent();
    EXPECT_EQ(gles.renderer->takeGlError(), 0u) << name << ": GL error";
    eglctx::Context::restore(sdlContext);
    s.sdlOff = shareOff(s.soft, s.sdlGl);
    s.glesOff = shareOff(s.soft, s.gles);
    glestest::keep(name + "_soft", s.soft, 800, 480);
    glestest::keep(name + "_gles2", s.gles, 800, 480);
    std::printf("%-16s pixels off the software picture by more than 16 levels: GLES 2 %.2f %%, SDL's GL %.2f %% (%d draw calls)\n",
                name.c_str(), s.glesOff * 100, s.sdlOff * 100, gles.renderer->stats().drawCalls);
    return s;
  }
  void expectNoWorse(const std::string& name) {
    const Shot s = shoot(name);
    // The two GL pictures differ by rounding only (a level or two: checked below), which moves
    // a pixel or two across the 16 levels; a hundredth of a percent allows for that.
    EXPECT_LE(s.glesOff, s.sdlOff + 1e-4) << name;
    EXPECT_EQ(shareOff(s.gles, s.sdlGl, 4), 0.0) << name << ": ours and SDL's GL pictures differ";
    // A picture, not a blank: the frame differs from its own first pixel in many places.
    size_t varied = 0;
    for (size_t i = 0; i < s.gles.size(); i += 4 * 97) varied += std::abs(int(s.gles[i]) - int(s.gles[0])) > 20;
    EXPECT_GT(varied, s.gles.size() / (4 * 97) / 10) << name << " looks blank";
  }

  // The sea filled the way the spawner fills it, and the guns firing.
  void fillSea(Game_Scene* scene) {
    FishReader* reader = GetFishReader();
    Fish_Layer* fish = scene->fishLayer;
    fish->birdFactory.lineUpDue = false;
    for (int guard = 0; fish->liveFish.size() < Fish_Layer::kMaxLiveFish && guard < 300; ++guard) {
      int kind = engine::Random::randInt(0, 3) == 0 ? reader->GetRandomBigFish() : reader->GetRandomSmallFish();
      if (kind < 0) kind = reader->GetRandomSmallFish();
      int track = GetPathMgr()->GetTrackIdByFishType(kind, 0);
      if (track < 0) track = GetPathMgr()->GetTrackIdByFishType(kind, 1);
      Fish f;
      f.kind = static_cast<uint8_t>(kind);
      f.trackId = static_cast<uint16_t>(track);
      FishIDManager::getInstance()->setFishID(&f);
      f.value = reader->GetFish(kind).lifeGoldValue;
      if (f.value <= 0) f.value = 2;
      fish->net_send_bird(f);
      Fish* g = fish->findLiveFish(static_cast<unsigned>(f.id));
      if (g && g->sprite) {
        if (auto* move = g->sprite->getActionByTag(FishSprite::kTagMoveSpeed))
          move->advance((0.1f + engine::Random::rand01() * 0.6f) * float(GetPathMgr()->GetTrack(track).size()) * 0.025f);
      }
    }
    Bullet_Layer* bl = scene->bulletLayer;
    while (bl->bullets.size() < 150)
      bl->local_fire(scene->roleLayer->get_bow_world_position(), -80.0f + float(engine::Random::next() % 160), 1, 0, 0);
  }

  std::unique_ptr<SdlRenderer> soft, sdlGl;
  eglctx::Context::Saved sdlContext;
  glestest::GlesLeg gles;
  std::unique_ptr<glestest::TeeRenderer> tee;
  std::unique_ptr<DesktopHostBridge> bridge;
  ManualClock clock;
  Director* director = nullptr;
  std::string dir;
};

TEST_F(GameScreens, OursIsNoFurtherFromTheSoftwarePicturesThanSdlsGlAndSurvivesALostSurface) {
  ASSERT_TRUE(runUntil(kTitleFade, 600)) << "no title";
  run(70);
  expectNoWorse("title");

  tap(400, 142);  // start
  run(50);
  ASSERT_TRUE(screenIs(kSceneSelect));
  expectNoWorse("scene_select");

  tap(152, 326);  // the first sea scene
  Game_Scene* scene = nullptr;
  for (int i = 0; i < 1500 && !(scene = SceneManager::getInstance()->getGameScene()); ++i) run(1);
  ASSERT_TRUE(scene) << "no play";
  // Past the offline notice (it leaves after 3 s).
  run(int(4.0 / director->getAnimationInterval()));
  for (int i = 0; i < 40; ++i) {
    fillSea(scene);
    run(1);
  }
  fillSea(scene);
  EXPECT_GE(scene->fishLayer->liveFish.size(), size_t(Fish_Layer::kMaxLiveFish));
  expectNoWorse("full_sea");

  tap(750, 40);  // the settings panel over the play
  run(5);
  expectNoWorse("panel_over_play");
  tap(697, 435);  // closed
  run(5);

  User::sharedUser()->setFreeBaozouCount(3);
  scene->buttonLayer->baozouButtonPressed();
  for (int i = 0; i < 30; ++i) {
    fillSea(scene);
    run(1);
  }
  expectNoWorse("rampage");

  // The surface is lost with its context; a new one comes and the game's nativeInit runs
  // again, as the phone's view does after a pause. Time stands still, so the moment drawn
  // is the same one.
  director->pause();
  const Shot before = shoot("before_loss", false);
  gles.context->makeCurrent();
  gles.renderer->contextLost();
  gles.context.reset();
  std::string err;
  gles.context = eglctx::Context::create(800, 480, &err);
  ASSERT_TRUE(gles.context) << err;
  ASSERT_TRUE(gles.renderer->contextRestored(&err)) << err;
  GameApp::nativeInit(800, 480);
  eglctx::Context::restore(sdlContext);
  const Shot after = shoot("after_loss", false);
  EXPECT_LE(shareOff(before.soft, after.soft), 0.001) << "the moment drawn again is not the same";
  const double lossOff = shareOff(before.gles, after.gles);
  std::printf("the frame after the loss against the frame before: %.3f %% of pixels off by more than 16 levels\n",
              lossOff * 100);
  EXPECT_LE(lossOff, 0.001) << "the frame after the loss is not the frame before";
  EXPECT_LE(after.glesOff, after.sdlOff + 1e-4);  // the rounding allowance of expectNoWorse
  EXPECT_EQ(shareOff(after.gles, after.sdlGl, 4), 0.0) << "after the loss, ours and SDL's GL pictures differ";
  EXPECT_EQ(gles.renderer->staleBinds(), 0) << "a texture name of the old context was bound";
  director->resume();
}

}  // namespace
