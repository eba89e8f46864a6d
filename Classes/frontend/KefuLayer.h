// The customer-service panel: four rows (QQ, WeChat, e-mail, phone), each with a button that
// copies its contact to the clipboard or dials it through the host. The contacts are settings.
#pragma once
#include "widgets/BaseMenuLayer.h"

class KefuLayer : public BaseMenuLayer {
 public:
  static constexpr int kRowCount = 4;
  static constexpr float kFirstRowX = 320;
  static constexpr float kFirstRowY = 330;
  static constexpr float kRowStep = 55;

  static KefuLayer* create();
  bool init() override;

  void qq_func_back(engine::Ref* sender);
  void weixin_func_back(engine::Ref* sender);
  void email_func_back(engine::Ref* sender);
  void tel_func_back(engine::Ref* sender);

  engine::Sprite* rowLabels[kRowCount] = {};
  engine::MenuItem* rowButtons[kRowCount] = {};
  engine::Sprite* rowHints[kRowCount] = {};
  engine::Menu* buttonMenu = nullptr;

 protected:
  KefuLayer() = default;
  template <class T, class... A>
  friend T* engine::createAndInit(A&&... args);
};
