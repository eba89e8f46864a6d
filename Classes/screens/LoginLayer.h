// The title screen: gold and pearls, the version, the start button and the about, settings and
// customer-service buttons over a moving sea. Once a process it offers a newer app version;
// Back asks whether to quit. Read from "LoginLayer.ccbi" (loader "LoginLayer").
#pragma once
#include <string>

#include "engine/layout/LayoutReader.h"
#include "engine/node/Layer.h"

namespace engine {
class LabelAtlas;
class LabelTTF;
class Menu;
class MenuItemImage;
class Sprite;
}  // namespace engine

class LoginLayer : public engine::Layer,
                   public engine::LayoutMemberAssigner,
                   public engine::LayoutSelectorResolver,
                   public engine::NodeLoaderListener {
 public:
  static constexpr int kTagHideStart = 900;  // a child that hides the start button while it is up
  static constexpr int kTagKeepBack = 901;   // a child during which Back does nothing
  static constexpr int kPanelZ = 100;
  static constexpr float kShineInterval = 4.9f;
  static constexpr float kSecondShineDelay = 2.9f;
  static constexpr const char* kShineKey = "LoginLayer.shine";
  static constexpr const char* kQuitQuestion = "确定退出游戏？";
  static constexpr const char* kUpdateText = "更新";
  static constexpr const char* kUpdateCancelText = "取消";

  static LoginLayer* create();
  // Reads "LoginLayer.ccbi" with a fresh loader library; null when it does not read.
  static LoginLayer* createFromLayout();

  bool onAssignLayoutMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
  engine::MenuCallback onResolveLayoutSelector(engine::Ref* target, const std::string& name) override;
  void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
  void onEnter() override;
  void onExit() override;
  void onEnterTransitionDidFinish() override;
  void keyBackClicked() override;

  void startGamePressed(engine::Ref* sender);
  void aboutButtonPressed(engine::Ref* sender);
  void settingButtonPressed(engine::Ref* sender);
  void kefuButtonPressed(engine::Ref* sender);

  void buyGoldFinish();
  void playShineAnimate();
  void downloadNewClient(engine::Node* dialog);
  void exitGame(engine::Node* dialog);
  void restoreVisibleState();

  // Whether this process has had its one update notice; tests start a fresh "process".
  static bool updateNoticeOffered();
  static void resetUpdateNoticeForTests();

  engine::Sprite* bg = nullptr;
  engine::MenuItemImage* startGame = nullptr;
  engine::Menu* menu = nullptr;
  engine::Sprite* shadowEffects = nullptr;
  engine::MenuItemImage* aboutButton = nullptr;
  engine::MenuItemImage* settingButton = nullptr;
  engine::MenuItemImage* kefuButton = nullptr;

  engine::Sprite* goldPlate = nullptr;   // the counters' plates, bound when the layout names them
  engine::Sprite* pearlPlate = nullptr;
  engine::LabelAtlas* goldLabel = nullptr;
  engine::LabelAtlas* pearlLabel = nullptr;
  engine::LabelTTF* versionLabel = nullptr;
  engine::Sprite* shine[2] = {nullptr, nullptr};

 private:
  void openPanel(engine::Node* panel);
};

class LoginLayerLoader : public engine::NodeLoaderFor<LoginLayer> {};
