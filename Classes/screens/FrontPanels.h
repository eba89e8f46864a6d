// The panels the front screens open whose classes live with other parts of the game (side
// screens, missions, daily reward, unlocking). Each opener builds its panel and returns it for
// the screen to add (null when it cannot be built).
#pragma once
#include <map>

#include "core/MissionEntity.h"

namespace engine {
class Node;
}

namespace front_panels {
engine::Node* about();
engine::Node* setting();
engine::Node* kefu();
engine::Node* package();
engine::Node* missions(std::map<int, MissionEntity>& missionMap);  // "MissonLayer.ccbi"
engine::Node* dailyReward(int loginDayCount);
engine::Node* sceneUnlock(int selectedSceneId);  // -1: no scene picked
engine::Node* cannonUnlock();
}  // namespace front_panels
