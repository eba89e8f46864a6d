// The screen switcher: every change of screen is one setCurrentSceneType by the screen that
// ends. There is no scene stack; a switch replaces the running scene.
#pragma once
#include "core/Navigator.h"
#include "engine/base/Ref.h"

namespace engine {
class Layer;
class Node;
class Scene;
}  // namespace engine
class Game_Scene;

class SceneManager : public engine::Ref, public Navigator {
 public:
  static SceneManager* getInstance();

  virtual engine::Layer* getLoadingLayer() const { return loadingLayer_; }
  virtual void setLoadingLayer(engine::Layer* l) { loadingLayer_ = l; }
  virtual engine::Layer* getLoginLayer() const { return loginLayer_; }
  virtual void setLoginLayer(engine::Layer* l) { loginLayer_ = l; }
  virtual engine::Layer* getMapLayer() const { return mapLayer_; }
  virtual void setMapLayer(engine::Layer* l) { mapLayer_ = l; }
  engine::Layer* getSceneSelectLayer() const override { return sceneSelectLayer_; }
  virtual void setSceneSelectLayer(engine::Layer* l) { sceneSelectLayer_ = l; }
  virtual Game_Scene* getGameScene() const { return gameScene_; }
  virtual void setGameScene(Game_Scene* s) { gameScene_ = s; }
  virtual bool getIsFirstLoading() const { return isFirstLoading_; }
  virtual void setIsFirstLoading(bool v) { isFirstLoading_ = v; }
  SceneType getCurrentSceneType() const override { return currentSceneType_; }
  void setCurrentSceneType(SceneType type) override;
  virtual engine::Node* getCurrentScene() const { return currentScene_; }

  void clearAllLayerPointer();
  engine::Scene* wrap(engine::Node* layer);
  void runLayer(engine::Node* layer);
  void runScene(engine::Scene* scene);
  void runSceneByTransition(engine::Scene* transition);
  // Puts the new scene on top of the running one, whereas runLayer replaces it.
  void pushLayer(engine::Node* layer);
  void pushSceneByTransition(engine::Scene* transition);
  void popScene();
  void popToRootScene();

  // The enumerator's name ("kSceneSelectBack") and the class of the screen built for the type
  // ("SceneSelectLayer"); empty for a value outside 1 to 12.
  static const char* typeName(SceneType type);
  static const char* screenClassName(SceneType type);

 private:
  // Private, so that getInstance is the way to obtain the object.
  SceneManager() = default;
  engine::Layer* buildLayer(SceneType type);
  void showWithFade(engine::Node* layer, float seconds);

  // Plain pointers to the current screen, neither retained nor released here. They must not be
  // used once that screen is gone.
  engine::Layer* loadingLayer_ = nullptr;
  engine::Layer* loginLayer_ = nullptr;
  engine::Layer* mapLayer_ = nullptr;
  engine::Layer* sceneSelectLayer_ = nullptr;
  Game_Scene* gameScene_ = nullptr;
  // True from a switch to kFirstLoading or kFirstLoadingFade until the next setCurrentSceneType,
  // unless set by hand.
  bool isFirstLoading_ = false;
  // The last type asked for, even if its screen could not be built.
  SceneType currentSceneType_ = kSceneTypeNone;
  // A Node because it holds either a layer or, for kPlay, the scene.
  engine::Node* currentScene_ = nullptr;
};
