/*
 * Gives the front screens one opener per panel, each returning a new node or null. Panels without
 * a class go through notYet, which logs and returns null, so callers must check the result before
 * adding it.
 */
#include "frontend/FrontPanels.h"

#include <cstdio>

#include "engine/node/Node.h"
#include "frontend/AboutLayer.h"
#include "frontend/KefuLayer.h"
#include "frontend/SettingLayer.h"
#include "progress/CannonUnlockLayer.h"
#include "progress/SceneUnlockLayer.h"

// Until a panel's class is on main its opener builds nothing and says so.
namespace {
engine::Node* notYet(const char* panel) {
  std::fprintf(stderr, "front screens: the %s panel is not built yet\n", panel);
  return nullptr;
}
}  // namespace

namespace front_panels {
engine::Node* about() { return AboutLayer::create(); }
engine::Node* setting() { return SettingLayer::create(); }
engine::Node* kefu() { return KefuLayer::create(); }
engine::Node* package() { return notYet("package"); }
engine::Node* missions(std::map<int, MissionEntity>&) { return notYet("mission"); }
engine::Node* dailyReward(int) { return notYet("daily reward"); }
engine::Node* sceneUnlock(int selectedSceneId) {
  SceneUnlockLayer* panel = SceneUnlockLayer::create();
  // A negative id leaves the panel's own selection alone, while 0 is passed on as a real id. The
  // panel is tested first because create may return null.
  if (panel && selectedSceneId >= 0) panel->setCurrentSelectSceneId(selectedSceneId);
  return panel;
}
engine::Node* cannonUnlock() { return CannonUnlockLayer::create(); }
}  // namespace front_panels
