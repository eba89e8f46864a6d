// The modal frame of every pop-up panel: a shadow, a panel picture with a title and a close
// button, and a full-window catcher, so a touch outside the panel reaches nothing beneath.
// Back closes the panel unless a dialog or the busy indicator is up.
#pragma once
#include <string>

#include "engine/render/LayerColor.h"
#include "engine/ui/MenuItem.h"

namespace engine {
class Sprite;
class LabelTTF;
class Menu;
}  // namespace engine

class BaseMenuLayer : public engine::LayerColor {
 public:
  static constexpr int kTagClose = 600;
  static constexpr int kTagCatcher = 605;

  static BaseMenuLayer* create();
  bool init() override;

  void setLabelTitle();
  void menuCallBack(engine::Ref* sender);
  void remove();
  void keyBackClicked() override;
  bool onTouchBegan(engine::Touch* touch) override;

  // Set by the opener before showing the panel.
  void setCloseCallback(engine::Ref* target, const engine::MenuCallback& cb) {
    closeTarget = target;
    closeCallback = cb;
  }

  int winWidth = 0;
  int winHeight = 0;
  const char* titleFrameName = nullptr;
  engine::Sprite* titleSprite = nullptr;
  std::string fontName = "Helvetica";
  float titleHeight = 360;
  engine::Sprite* panel = nullptr;
  engine::LabelTTF* labelTitle = nullptr;
  engine::MenuItem* closeItem = nullptr;
  engine::Menu* closeMenu = nullptr;
  engine::Ref* closeTarget = nullptr;  // the opener; it outlives its own panel
  engine::MenuCallback closeCallback;

 protected:
  BaseMenuLayer() = default;
  template <class T, class... A>
  friend T* engine::createAndInit(A&&... args);
};
