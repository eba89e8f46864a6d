// The level-up announcement: a burst, then the reward panel with the gold and pearls paid,
// read from "LevelUpReward.ccbi". It removes itself about 2.3 s after it is shown.
#pragma once
#include "engine/layout/LayoutReader.h"
#include "engine/node/Layer.h"

namespace engine {
class Sprite;
class LabelAtlas;
}  // namespace engine

class LevelUpReward : public engine::Layer, public engine::LayoutMemberAssigner,
                      public engine::LayoutSelectorResolver, public engine::NodeLoaderListener {
 public:
  static LevelUpReward* create();
  // Reads the layout with a fresh library; null when the file does not read.
  static LevelUpReward* createFromLayout();

  bool onAssignLayoutMember(engine::Ref* target, const std::string& name, engine::Node* node) override;
  engine::MenuCallback onResolveLayoutSelector(engine::Ref* target, const std::string& name) override;
  void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;
  void onEnter() override;

  void setValues(long long gold, long long pearls);

  engine::Sprite* levelup = nullptr;
  engine::Sprite* levelkuang = nullptr;
  engine::LabelAtlas* goldNum = nullptr;
  engine::LabelAtlas* pearlNum = nullptr;

 private:
  void burstEnded();
};

class LevelUpRewardLoader : public engine::NodeLoaderFor<LevelUpReward> {};
