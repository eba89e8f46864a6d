// The map: ten stage buttons over the sea, the gold balance, the avatar and a top and bottom
// row of buttons that glow in turn. Read from "MapLayer.ccbi" (loader "MapLayer"). No screen
// of the game switches here; it stays buildable for the screen type that names it.
#pragma once
#include <string>
#include <vector>

#include "engine/layout/LayoutReader.h"
#include "engine/node/Layer.h"

namespace engine {
class LabelAtlas;
class LabelTTF;
class Menu;
class MenuItemImage;
class Sprite;
}  // namespace engine
class HeadPhotoSprite;

class MapLayer : public engine::Layer,
                 public engine::LayoutMemberAssigner,
                 public engine::LayoutSelectorResolver,
                 public engine::NodeLoaderListener {
 public:
  enum MenuTag { kTagNotice = 1, kTagSetting = 2, kTagPackage = 9, kTagBack = 10 };
  static constexpr int kNoticePanelTag = 305;
  static constexpr int kSettingPanelTag = 307;
  static constexpr int kPackagePanelTag = 308;
  static constexpr int kPanelZ = 100;
  static constexpr float kGlowDelay = 2.0f;
  static constexpr float kGlowInterval = 3.0f;
  static constexpr const char* kGlowKey = "MapLayer.glow";
  static constexpr int kGlowTag = 77;

  static MapLayer* create();
  static MapLayer* createFromLayout();

  bool onAssignLayoutMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
  engine::MenuCallback onResolveLayoutSelector(engine::Ref* target, const std::string& name) override;
  void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
  void onEnter() override;
  void onExit() override;
  void keyBackClicked() override;

  void stagePressed(engine::Ref* sender);
  void menuPressed(engine::Ref* sender);
  void playButtonGlow();

  // The balance as the map's digits show it: above 9,999,999,999 its first 7 digits and ":::".
  static std::string goldText(long long gold);

  engine::Sprite* bg = nullptr;
  engine::Sprite* shadowEffects = nullptr;
  engine::Sprite* goldPlate = nullptr;
  engine::Menu* stageMenu = nullptr;
  engine::Menu* menu = nullptr;
  engine::MenuItemImage* backButton = nullptr;
  engine::MenuItemImage* noticeButton = nullptr;
  engine::MenuItemImage* settingButton = nullptr;
  engine::MenuItemImage* packageButton = nullptr;

  engine::LabelAtlas* goldLabel = nullptr;
  HeadPhotoSprite* headPhoto = nullptr;

 private:
  void openPanel(engine::Node* panel, int tag);
  std::vector<engine::Node*> glowButtons() const;
  size_t nextGlow_ = 0;
};

class MapLayerLoader : public engine::NodeLoaderFor<MapLayer> {};
