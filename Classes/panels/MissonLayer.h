// The mission board on the scene-selection screen: a menu panel titled "mission_title.png"
// with one row per daily mission. Read from "MissonLayer.ccbi" (loader "MissonLayer"); the
// opener adds it at depth 100 with tag 302 and gives it the record's missions. A row opens the
// scene unlock panel while its scene is locked, else starts that scene; a paid row does nothing.
#pragma once
#include <map>
#include <string>

#include "engine/layout/LayoutReader.h"
#include "engine/ui/TableView.h"
#include "widgets/BaseMenuLayer.h"
#include "core/MissionEntity.h"

namespace engine {
class Sprite;
class LabelTTF;
class Menu;
class MenuItemImage;
}  // namespace engine

class MissonLayer : public BaseMenuLayer, public engine::TableViewDataSource, public engine::TableViewDelegate,
                    public engine::LayoutMemberAssigner, public engine::LayoutSelectorResolver,
                    public engine::NodeLoaderListener {
 public:
  static constexpr int kTag = 302;
  static constexpr int kDepth = 100;
  static constexpr int kRowCount = 3;
  static constexpr float kTableX = 141, kTableY = 104, kTableWidth = 518, kTableHeight = 271.6f;
  static constexpr float kRowWidth = 518, kRowHeight = 107;

  static MissonLayer* create();
  bool init() override;
  // Reads "MissonLayer.ccbi" with a fresh library; null when the file does not read.
  static MissonLayer* createFromLayout();

  void setMissionData(const std::map<int, MissionEntity>& missions);
  const std::map<int, MissionEntity>& missionData() const { return missions_; }

  bool onAssignLayoutMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
  engine::MenuCallback onResolveLayoutSelector(engine::Ref* target, const std::string& name) override;
  void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
  void onEnter() override;
  void onExit() override;

  engine::Size cellSizeForTable(engine::TableView* table) override;
  engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
  unsigned numberOfCellsInTableView(engine::TableView* table) override;
  void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

  void getReward(engine::Ref*) {}  // rewards are paid in play
  void removeChild(engine::Node* child, bool cleanup = true) override;
  // Loads the missions' fish pictures and sets each lock from the record's unlocked scenes.
  void refreshLocks();

  engine::TableView* tableView = nullptr;
  engine::LabelTTF* goldcount = nullptr;
  engine::LabelTTF* fishcount = nullptr;
  engine::LabelTTF* propertycount = nullptr;
  engine::LabelTTF* timecount = nullptr;
  engine::Menu* menu = nullptr;
  engine::MenuItemImage* menuItem = nullptr;
  engine::Sprite* sp_fish = nullptr;
  engine::Sprite* sp_property = nullptr;

 protected:
  MissonLayer() = default;
  template <class T, class... A>
  friend T* engine::createAndInit(A&&... args);

 private:
  std::map<int, MissionEntity> missions_;
  // The unlock panel open over the board: the rows hear nothing until it goes (it covers
  // them, but the rows are asked before any panel's own layer).
  engine::Node* unlockPanel_ = nullptr;
};

class MissonLayerLoader : public engine::NodeLoaderFor<MissonLayer> {};
