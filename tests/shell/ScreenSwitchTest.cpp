// The screen switcher's twelve types, its pointer rule, and the play scene's life.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/node/Layer.h"
#include "engine/platform/UserDefault.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"
#include "shell/Game_Scene.h"
#include "shooting/Bullet_Layer.h"
#include "fish/Fish_Layer.h"
#include "shooting/Frame_Layer.h"
#include "shooting/ButtonLayer.h"
#include "shooting/Coin_Layer.h"
#include "shooting/Net_Layer.h"
#include "shooting/Role_Layer.h"
#include "shooting/SpecialAnimationLayer.h"
#include "screens/LoginLayer.h"
#include "screens/MapLayer.h"
#include "screens/SceneSelectLayer.h"
#include "screens/VeyraLogo.h"
#include "shell/LoadingLayer.h"
#include "shell/SceneManager.h"
#include "core/Singleton.h"

namespace {

using engine::Director;

// Sends SceneManager through its scene types and compares what it records, the pointers it
// publishes and the node the director really shows. setCurrentSceneType builds the screen and sets
// the pointers at once; settle() then runs frames on the manual clock so that the director can
// bring it up, and onScreen() finds the visible node. Manager and director are singletons, so
// SetUp clears the pointers and resets the director. The play tests add what a Game_Scene hands to
// its layers and what must not leak into the next play.
class Screens : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::getInstance()->reset();
    Director::getInstance()->setClock(&clock);
    // settle() divides seconds by 0.04 to get a frame count, so the interval has to match or its
    // frames would not cover the time asked for.
    Director::getInstance()->setAnimationInterval(0.04);
    auto backend = std::make_unique<engine::NullAudioBackend>();
    audio = backend.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(backend));
    SceneManager* m = SceneManager::getInstance();
    m->clearAllLayerPointer();
  }
  void TearDown() override {
    Director::getInstance()->reset();
    Director::getInstance()->setClock(nullptr);
  }
  // Frames enough for a switch (and its fade) to finish.
  void settle(float seconds = 0.1f) { Director::getInstance()->runFrames(clock, static_cast<int>(seconds / 0.04f) + 2); }
  // The node the player sees: the running scene's only child, or the scene itself for play.
  engine::Node* onScreen() {
    engine::Scene* s = Director::getInstance()->getRunningScene();
    if (!s) return nullptr;
    // Play is a scene itself rather than a layer wrapped in one, so it is recognized by type
    // before the single-child rule applies.
    if (dynamic_cast<Game_Scene*>(s)) return s;
    // Any other child count gives nullptr, so a screen that is not alone cannot pass for the one
    // on show.
    return s->getChildrenCount() == 1 ? s->getChildren()[0] : nullptr;
  }
  int pointersSet() {
    SceneManager* m = SceneManager::getInstance();
    // Each comparison adds 0 or 1, so the sum is the number of pointers now published.
    return (m->getLoadingLayer() != nullptr) + (m->getLoginLayer() != nullptr) + (m->getMapLayer() != nullptr) +
           (m->getSceneSelectLayer() != nullptr) + (m->getGameScene() != nullptr);
  }
  engine::ManualClock clock;
  engine::NullAudioBackend* audio = nullptr;
};

// The manager's pointer that a type is expected to set. kMapP differs in name from the scene type
// kMap because both are used unqualified here.
enum Pointer { kNone, kLoading, kLogin, kMapP, kSelect, kGame };

// One row for each scene type: the flag and pointer the manager must show, the length of the fade,
// and a test for the class of the built screen.
struct TypeCase {
  SceneType type;
  Pointer pointer;
  bool firstLoading;
  float fade;  // seconds of the fade, 0 for none
  bool (*isItsScreen)(engine::Node*);
};

// Gives dynamic_cast the same signature for every T, so the table can hold checks for different
// classes as plain function pointers.
template <class T>
bool is(engine::Node* n) {
  return dynamic_cast<T*>(n) != nullptr;
}

TEST_F(Screens, EveryTypeBuildsItsScreenAndKeepsOnlyItsPointer) {
  // The rows run in order on one manager with no reset between them, so each also shows that the
  // previous pointer was dropped. kPartnerLogo, for example, follows kFirstLoading and must leave
  // no pointer set.
  const TypeCase cases[] = {
      {kFirstLoading, kLoading, true, 0, is<LoadingLayer>},
      {kPartnerLogo, kNone, false, 0, is<VeyraLogo>},
      {kFirstLoadingFade, kLoading, true, 1.5f, is<LoadingLayer>},
      {kTitleFade, kLogin, false, 2.5f, is<LoginLayer>},
      {kTitle, kLogin, false, 0, is<LoginLayer>},
      {kMap, kMapP, false, 0, is<MapLayer>},
      {kTitleBack, kLogin, false, 0, is<LoginLayer>},
      {kPlayLoading, kLoading, false, 0, is<LoadingLayer>},
      {kPlay, kGame, false, 0, is<Game_Scene>},
      {kSceneSelectBack, kSelect, false, 0, is<SceneSelectLayer>},
      {kTitleSpare, kLogin, false, 0, is<LoginLayer>},
      {kSceneSelect, kSelect, false, 0, is<SceneSelectLayer>},
  };
  SceneManager* m = SceneManager::getInstance();
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.type);
    m->setCurrentSceneType(c.type);
    // Type, flag and pointers are checked before a frame runs: they change within the call, and
    // only the scene on show waits for settle().
    EXPECT_EQ(m->getCurrentSceneType(), c.type);
    EXPECT_EQ(m->getIsFirstLoading(), c.firstLoading);
    EXPECT_EQ(pointersSet(), c.pointer == kNone ? 0 : 1);
    engine::Node* current = m->getCurrentScene();
    ASSERT_NE(current, nullptr);
    switch (c.pointer) {
      case kLoading: EXPECT_EQ(m->getLoadingLayer(), current); break;
      case kLogin: EXPECT_EQ(m->getLoginLayer(), current); break;
      case kMapP: EXPECT_EQ(m->getMapLayer(), current); break;
      case kSelect: EXPECT_EQ(m->getSceneSelectLayer(), current); break;
      case kGame: EXPECT_EQ(m->getGameScene(), current); break;
      case kNone: break;
    }
    if (c.fade > 0) {
      // This runs int(2.5) + 2 = 4 frames, or 0.16 s, well inside the shortest fade of 1.5 s, so
      // the new screen cannot be alone on show yet.
      settle(0.1f);
      EXPECT_NE(onScreen(), current) << "a fade is still running";
    }
    // Covers the full fade on top of the frames already run: 1.5 s gives 37 + 2 = 39 frames, or
    // 1.56 s. With a fade of 0 the 2 extra frames alone must complete the switch.
    settle(c.fade);
    EXPECT_EQ(onScreen(), current);
    if (c.pointer == kLoading) {
      auto* loading = dynamic_cast<LoadingLayer*>(current);
      ASSERT_NE(loading, nullptr);
      // Three types share LoadingLayer and loadingMode tells them apart: 1 for kPlayLoading, 0 for
      // both first-loading types.
      EXPECT_EQ(loading->loadingMode, c.type == kPlayLoading ? 1 : 0);
    }
    EXPECT_TRUE(c.isItsScreen(current));
  }
}

TEST_F(Screens, FirstSwitchRunsTheEngineWithTheScene) {
  // The premise of the test: with nothing running, the manager has to start the director with the
  // scene, as there is none to replace.
  ASSERT_EQ(Director::getInstance()->getRunningScene(), nullptr);
  SceneManager::getInstance()->setCurrentSceneType(kFirstLoading);
  settle();
  ASSERT_NE(Director::getInstance()->getRunningScene(), nullptr);
  EXPECT_EQ(onScreen(), SceneManager::getInstance()->getCurrentScene());
  EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
}

TEST_F(Screens, TypeOutsideTheRangeChangesNothingButTheRecord) {
  SceneManager* m = SceneManager::getInstance();
  m->setCurrentSceneType(kFirstLoading);
  settle();
  engine::Node* before = m->getCurrentScene();
  // 0 and 13 lie just outside the twelve types, and -1 covers a negative value.
  for (int bad : {0, 13, -1}) {
    m->setCurrentSceneType(static_cast<SceneType>(bad));
    settle();
    EXPECT_EQ(m->getCurrentSceneType(), bad);
    // The flag follows the recorded type even though the loading screen is still on show, so it
    // does not tell what the player sees.
    EXPECT_FALSE(m->getIsFirstLoading());
    EXPECT_EQ(m->getCurrentScene(), before);
    EXPECT_EQ(onScreen(), before);
    EXPECT_EQ(m->getLoadingLayer(), before);  // pointers are left as they were
  }
}

TEST_F(Screens, SceneSelectionTypesShareOneScreen) {
  SceneManager* m = SceneManager::getInstance();
  m->setCurrentSceneType(kSceneSelectBack);
  settle();
  EXPECT_EQ(m->getCurrentSceneType(), kSceneSelectBack);
  EXPECT_NE(m->getSceneSelectLayer(), nullptr);
  m->setCurrentSceneType(kSceneSelect);
  settle();
  EXPECT_EQ(m->getCurrentSceneType(), kSceneSelect);
  EXPECT_NE(m->getSceneSelectLayer(), nullptr);
  EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);  // replaced, never stacked
}

TEST_F(Screens, PlayPublishesItselfAndClearsOnLeaving) {
  SceneManager* m = SceneManager::getInstance();
  m->setCurrentSceneType(kPlay);
  settle();
  Game_Scene* play = m->getGameScene();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(Director::getInstance()->getRunningScene(), play);
  // PlayPart is the common base that lets one loop cover eight layers of different classes.
  for (PlayPart* layer : std::initializer_list<PlayPart*>{play->fishLayer, play->bulletLayer, play->netLayer,
                                                          play->roleLayer, play->coinLayer, play->frameLayer,
                                                          play->specialAnimationLayer, play->buttonLayer}) {
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->play(), play);  // each layer reaches the others through the play it was handed
  }
  engine::RefPtr<Bullet_Layer> kept(play->bulletLayer);  // a layer someone still holds
  EXPECT_EQ(play->musicIndex, play->music().currentTrack());
  EXPECT_TRUE(play->isScheduled(PlayMusicRotation::kTimerKey));  // the rotation is armed

  m->setCurrentSceneType(kSceneSelectBack);
  settle();
  EXPECT_EQ(SceneManager::getInstance()->getGameScene(), nullptr);
  // The extra reference keeps the layer alive after its scene has gone, so it can still be asked
  // for its play and has to answer null.
  EXPECT_EQ(kept->play(), nullptr);  // late callbacks find no scene
  EXPECT_EQ(audio->currentMusic(), "");  // leaving play stops its music
}

TEST_F(Screens, TwoPlaysInARowStartClean) {
  SceneManager* m = SceneManager::getInstance();
  m->setCurrentSceneType(kPlay);
  settle();
  GameStatus* s = GameStatus::getInstance();
  // GameStatus outlives the scene, so these values would carry over. Each differs from what is
  // expected below, which makes a leftover visible.
  s->setIsBaozou(true);
  s->setIsAutoFire(true);
  s->setIsFastFire(true);
  s->setIsLockFish(true);
  s->setIsLockScreen(true);
  s->setIsWanpao(true);
  s->setFishId(7);
  s->setGoldBeishu(2);
  Game_Config::getGameConfig()->setMinCannonInterval(111);

  // Going through the scene selection takes the first play scene off before the second is made;
  // going straight from play to play is tested separately.
  m->setCurrentSceneType(kSceneSelectBack);
  settle();
  m->setCurrentSceneType(kPlay);
  settle();
  EXPECT_FALSE(s->getIsBaozou());
  EXPECT_FALSE(s->getIsAutoFire());
  EXPECT_FALSE(s->getIsFastFire());
  EXPECT_FALSE(s->getIsLockFish());
  EXPECT_FALSE(s->getIsLockScreen());
  EXPECT_FALSE(s->getIsWanpao());
  EXPECT_EQ(s->getFishId(), 0xFFFFFFFFu);
  EXPECT_EQ(s->getGoldBeishu(), 1);
  EXPECT_EQ(Game_Config::getGameConfig()->getMinCannonInterval(), 333);
}

}  // namespace

namespace {

TEST_F(Screens, GuideIsDueUntilTheFirstLoginKeyIsCleared) {
  engine::UserDefault* ud = engine::UserDefault::getInstance();
  // User defaults outlast the scene, so the test writes both values itself instead of relying on
  // what is stored.
  ud->setBoolForKey(Game_Scene::kFirstLoginKey, true);
  SceneManager::getInstance()->setCurrentSceneType(kPlay);
  settle();
  EXPECT_TRUE(SceneManager::getInstance()->getGameScene()->isGuideDue());
  ud->setBoolForKey(Game_Scene::kFirstLoginKey, false);
  // The answer for the changed key is taken from a new play scene, not from the one built while
  // the guide was due.
  SceneManager::getInstance()->setCurrentSceneType(kPlay);
  settle();
  EXPECT_FALSE(SceneManager::getInstance()->getGameScene()->isGuideDue());
  EXPECT_EQ(SceneManager::getInstance()->getGameScene()->guideLayer, nullptr);
}

TEST_F(Screens, PlayAfterPlayKeepsTheHolderOnTheNewScene) {
  SceneManager* m = SceneManager::getInstance();
  m->setCurrentSceneType(kPlay);
  settle();
  m->setCurrentSceneType(kPlay);
  settle();
  // The first play scene goes after the second one was made; its going must not take the
  // second's layers from their play.
  ASSERT_NE(m->getGameScene(), nullptr);
  // The published pointer must name the scene that is really running, not the one it replaced.
  EXPECT_EQ(Director::getInstance()->getRunningScene(), m->getGameScene());
  EXPECT_EQ(m->getGameScene()->bulletLayer->play(), m->getGameScene());
}

}  // namespace
