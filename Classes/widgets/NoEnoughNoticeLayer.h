// The notice shown when the player lacks gold or pearls for what they tried: says what is short
// and how to earn more. Read from "NoEnoughNoticeLayer.ccbi"; the opener adds it and then picks
// the kind. Back closes it as its close button does.
#pragma once
#include <string>

#include "engine/layout/LayoutReader.h"
#include "engine/node/Layer.h"

namespace engine {
class LabelTTF;
class Menu;
class MenuItemImage;
class Sprite;
}  // namespace engine

class NoEnoughNoticeLayer : public engine::Layer,
                            public engine::LayoutMemberAssigner,
                            public engine::LayoutSelectorResolver,
                            public engine::NodeLoaderListener {
 public:
  static constexpr const char* kLayoutFile = "NoEnoughNoticeLayer.ccbi";
  static constexpr const char* kGoldShort = "金币不足";
  static constexpr const char* kPearlShort = "珍珠不足";
  static constexpr const char* kWanpaoGoldShort = "万炮每发消耗10000金币，金币不足";

  static NoEnoughNoticeLayer* create();
  // Reads the layout with the loader registered under its name; null when it does not load.
  static NoEnoughNoticeLayer* createFromLayout();

  void showGoldNotice();
  // The gold notice with its own reason line (what the gold was short for).
  void showGoldNotice(const char* reason);
  void showPearlNotice();
  void shop_closedmx(engine::Ref* sender);
  bool onTouchBegan(engine::Touch* touch) override;
  void keyBackClicked() override;

  bool onAssignLayoutMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
  engine::MenuCallback onResolveLayoutSelector(engine::Ref* target, const std::string& selectorName) override;
  void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

  engine::LabelTTF* shop_title1 = nullptr;
  engine::LabelTTF* shop_title2 = nullptr;
  engine::LabelTTF* shop_reason = nullptr;  // what is short; optional in the layout
  engine::Sprite* shop_title = nullptr;
  engine::Menu* shop_menu = nullptr;
  engine::MenuItemImage* shop_close = nullptr;

 protected:
  NoEnoughNoticeLayer() = default;
  template <class T, class... A>
  friend T* engine::createAndInit(A&&... args);
  void setTexts(const char* heading, const char* reason, const char* line1, const char* line2);
};
