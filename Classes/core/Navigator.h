// How a screen or a panel asks for the next screen without knowing who builds screens: the
// shell's SceneManager is the navigator, installed when it is made.
#pragma once

namespace engine {
class Layer;
}

enum SceneType : int {
  kSceneTypeNone = 0,
  kFirstLoading = 1,
  kPartnerLogo = 2,
  kFirstLoadingFade = 3,
  kTitleFade = 4,
  kTitle = 5,
  kMap = 6,
  kTitleBack = 7,
  kPlayLoading = 8,
  kPlay = 9,
  kSceneSelectBack = 10,
  kTitleSpare = 11,
  kSceneSelect = 12,
};

class Navigator {
 public:
  // Null until the shell installs one; the callers below then do nothing.
  static Navigator* current();
  static void install(Navigator* navigator);

  // The screen that ends asks for the next one; there is no stack.
  static void go(SceneType type);
  // The scene selection while it runs (its list confines the scene icons' taps), else null.
  static engine::Layer* sceneSelectLayer();

  virtual void setCurrentSceneType(SceneType type) = 0;
  virtual SceneType getCurrentSceneType() const = 0;
  virtual engine::Layer* getSceneSelectLayer() const = 0;

 protected:
  ~Navigator() = default;
};
