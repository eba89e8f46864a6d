// One row of the mission board, read from "MissonTabelCell.ccbi": the scene icon (with a lock
// while the scene is locked), the fish turned on its side, the progress, the reward and the text.
#pragma once
#include <string>

#include "engine/layout/LayoutReader.h"
#include "engine/ui/TableView.h"
#include "core/MissionEntity.h"

namespace engine {
class Sprite;
class LabelTTF;
class Menu;
}  // namespace engine

class MissonTabelCell : public engine::TableViewCell, public engine::LayoutMemberAssigner,
                        public engine::LayoutSelectorResolver {
 public:
  static MissonTabelCell* create();
  // Reads the row's layout with a fresh library; null when the file does not read.
  static MissonTabelCell* createFromLayout();

  // The fish picture's slot on screen, in points: the row shows the fish standing in it.
  static constexpr float kFishSlotWidth = 36;
  static constexpr float kFishSlotHeight = 74;

  bool onAssignLayoutMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
  engine::MenuCallback onResolveLayoutSelector(engine::Ref* target, const std::string& name) override;

  void setData(const MissionEntity& mission);
  void missinItemClick(engine::Ref*) {}  // the board handles the row's touch

  engine::Menu* itemmenu = nullptr;
  engine::Sprite* sp_stagepic = nullptr;
  engine::Sprite* sp_fishpic = nullptr;
  engine::LabelTTF* ttf_fishnumber = nullptr;
  engine::LabelTTF* ttf_rewardgold = nullptr;
  engine::LabelTTF* ttf_missiondes = nullptr;
  engine::Sprite* missionlock = nullptr;

 protected:
  MissonTabelCell() = default;
  template <class T, class... A>
  friend T* engine::createAndInit(A&&... args);
};

class MissonTabelCellLoader : public engine::NodeLoaderFor<MissonTabelCell, engine::NodeLoader> {};
