/*
 * Builds one panel per call and returns it unattached, so a screen that opens it needs none of the
 * panel headers. The mission board, the daily reward and the scene unlocking panel are also given
 * their data here, but only once built, so a failed build reaches the caller as null.
 */
#include "screens/FrontPanels.h"

#include "engine/node/Node.h"
#include "panels/AboutLayer.h"
#include "panels/KefuLayer.h"
#include "panels/SettingLayer.h"
#include "panels/CannonUnlockLayer.h"
#include "panels/DailyRewardLayer.h"
#include "panels/MissonLayer.h"
#include "panels/PackageLayer.h"
#include "panels/SceneUnlockLayer.h"

namespace front_panels {
engine::Node* about() { return AboutLayer::create(); }
engine::Node* setting() { return SettingLayer::create(); }
engine::Node* kefu() { return KefuLayer::create(); }
engine::Node* package() { return PackageLayer::create(); }
engine::Node* missions(std::map<int, MissionEntity>& missionMap) {
  MissonLayer* board = MissonLayer::createFromLayout();
  if (board) board->setMissionData(missionMap);
  return board;
}
engine::Node* dailyReward(int loginDayCount) {
  DailyRewardLayer* panel = DailyRewardLayer::create();
  if (panel) panel->setCurrentStatus(loginDayCount, false);
  return panel;
}
engine::Node* sceneUnlock(int selectedSceneId) {
  SceneUnlockLayer* panel = SceneUnlockLayer::create();
  // A negative id, such as -1, leaves the panel's selection as create() made it; 0 counts as an
  // id.
  if (panel && selectedSceneId >= 0) panel->setCurrentSelectSceneId(selectedSceneId);
  return panel;
}
engine::Node* cannonUnlock() { return CannonUnlockLayer::create(); }
}  // namespace front_panels
