/*
 * Builds the screen asked for and makes it the one the Director runs. In setCurrentSceneType,
 * buildLayer makes the layer, wrap puts it in a CommonScene, and that scene starts the Director,
 * replaces the running scene or fades in; play brings its own Game_Scene and is not wrapped. The
 * layer pointers are cleared, and the matching one set, only after the new screen has been handed
 * over. The push and pop methods work on the Director alone and leave those pointers and the
 * current type as they are.
 */
#include "shell/SceneManager.h"

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/node/Layer.h"
#include "screens/LoginLayer.h"
#include "screens/MapLayer.h"
#include "screens/SceneSelectLayer.h"
#include "screens/VeyraLogo.h"
#include "shell/CommonScene.h"
#include "shell/Game_Scene.h"
#include "shell/LoadingLayer.h"

using engine::Director;

// The install sits inside the one-time initializer, so no caller receives the manager before the
// Navigator has it.
SceneManager* SceneManager::getInstance() {
  static SceneManager* instance = [] {
    auto* made = new SceneManager();  // never released
    Navigator::install(made);
    return made;
  }();
  return instance;
}

namespace {
// Every program that links the shell navigates through it, even a test that opens a panel
// before any screen was switched.
const bool kNavigatorInstalled = SceneManager::getInstance() != nullptr;
}  // namespace

// Null means no layer to show. kPlay would end there too, but setCurrentSceneType deals with it
// before coming here.
engine::Layer* SceneManager::buildLayer(SceneType type) {
  switch (type) {
    case kFirstLoading:
    case kFirstLoadingFade: return LoadingLayer::create();  // mode 0: the first loading
    case kPlayLoading: {
      LoadingLayer* loading = LoadingLayer::create();
      if (loading) loading->loadingMode = 1;
      return loading;
    }
    case kPartnerLogo: return VeyraLogo::create();
    case kTitleFade:
    case kTitle:
    case kTitleBack:
    case kTitleSpare: return LoginLayer::createFromLayout();
    case kMap: return MapLayer::createFromLayout();
    case kSceneSelectBack:
    case kSceneSelect: return SceneSelectLayer::create();
    default: return nullptr;
  }
}

// The type and the first-loading flag are stored before anything is built, so code run by the
// build already reads the new values while the layer pointers still name the old screen.
void SceneManager::setCurrentSceneType(SceneType type) {
  isFirstLoading_ = false;
  currentSceneType_ = type;
  if (type < kFirstLoading || type > kSceneSelect) return;
  if (type == kFirstLoading || type == kFirstLoadingFade) isFirstLoading_ = true;

  if (type == kPlay) {
    Game_Scene* scene = Game_Scene::create();
    if (!scene) return;  // the running screen stays rather than going black
    runScene(scene);
    clearAllLayerPointer();
    gameScene_ = scene;
    currentScene_ = scene;
    return;
  }

  engine::Layer* layer = buildLayer(type);
  if (!layer) return;
  if (type == kFirstLoadingFade)
    showWithFade(layer, 1.5f);
  else if (type == kTitleFade)
    showWithFade(layer, 2.5f);
  else
    runLayer(layer);

  // Reached only with a layer in hand: a failed build has returned above and left the pointers of
  // the screen that still runs.
  clearAllLayerPointer();
  switch (type) {
    case kFirstLoading:
    case kFirstLoadingFade:
    case kPlayLoading: loadingLayer_ = layer; break;
    case kTitleFade:
    case kTitle:
    case kTitleBack:
    case kTitleSpare: loginLayer_ = layer; break;
    case kMap: mapLayer_ = layer; break;
    case kSceneSelectBack:
    case kSceneSelect: sceneSelectLayer_ = layer; break;
    default: break;  // the partner logo keeps no pointer
  }
  // Here the current scene is the layer itself, not the CommonScene around it; for play it is the
  // Game_Scene. The pointers are plain and keep nothing alive.
  currentScene_ = layer;
}

void SceneManager::clearAllLayerPointer() {
  loadingLayer_ = nullptr;
  loginLayer_ = nullptr;
  mapLayer_ = nullptr;
  gameScene_ = nullptr;
  sceneSelectLayer_ = nullptr;
}

engine::Scene* SceneManager::wrap(engine::Node* layer) {
  CommonScene* scene = CommonScene::create();
  if (scene && layer) scene->addChild(layer);
  return scene;
}

void SceneManager::runLayer(engine::Node* layer) { runScene(wrap(layer)); }

void SceneManager::runScene(engine::Scene* scene) {
  if (!scene) return;
  Director* d = Director::getInstance();
  if (d->getRunningScene())
    d->replaceScene(scene);
  else
    d->runWithScene(scene);
}

void SceneManager::runSceneByTransition(engine::Scene* transition) {
  if (transition) Director::getInstance()->replaceScene(transition);
}

void SceneManager::showWithFade(engine::Node* layer, float seconds) {
  engine::Scene* scene = wrap(layer);
  // A fade needs a scene to fade from; the very first screen just appears.
  if (!Director::getInstance()->getRunningScene()) {
    runScene(scene);
    return;
  }
  runSceneByTransition(engine::TransitionFade::create(seconds, scene));
}

// The layer must not be null, as its tag is copied to the scene that wraps it.
void SceneManager::pushLayer(engine::Node* layer) {
  engine::Scene* scene = wrap(layer);
  if (!scene) return;
  scene->setTag(layer->getTag());
  Director::getInstance()->pushScene(scene);
}

void SceneManager::pushSceneByTransition(engine::Scene* transition) {
  if (transition) Director::getInstance()->pushScene(transition);
}

void SceneManager::popScene() {
  if (Director::getInstance()->getRunningScene()) Director::getInstance()->popScene();
}

void SceneManager::popToRootScene() { Director::getInstance()->popToRootScene(); }

// The table is indexed by the enumerator's value, so its order must follow the enum: kPlayLoading
// is 8 and stands ninth, after the entry for 0.
const char* SceneManager::typeName(SceneType type) {
  static const char* const names[] = {"kSceneTypeNone", "kFirstLoading", "kPartnerLogo", "kFirstLoadingFade",
                                      "kTitleFade",     "kTitle",        "kMap",         "kTitleBack",
                                      "kPlayLoading",   "kPlay",         "kSceneSelectBack", "kTitleSpare",
                                      "kSceneSelect"};
  return type >= kFirstLoading && type <= kSceneSelect ? names[type] : "";
}

// Has to be kept in step with buildLayer, which decides what is really built.
const char* SceneManager::screenClassName(SceneType type) {
  switch (type) {
    case kFirstLoading:
    case kFirstLoadingFade:
    case kPlayLoading: return "LoadingLayer";
    case kPartnerLogo: return "VeyraLogo";
    case kTitleFade:
    case kTitle:
    case kTitleBack:
    case kTitleSpare: return "LoginLayer";
    case kMap: return "MapLayer";
    case kPlay: return "Game_Scene";
    case kSceneSelectBack:
    case kSceneSelect: return "SceneSelectLayer";
    default: return "";
  }
}
