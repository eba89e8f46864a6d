// One daily mission, and the JSON text the missions are saved as.
#pragma once
#include <map>
#include <string>

struct MissionEntity {
  int missionType = 0;      // 0, 1 or 2; also its key in the mission map
  int stageId = 0;          // scene id counted from 0
  int isLocked = 0;         // 1 while the mission's scene is locked
  int hasGetGold = 0;       // 1 once the reward is paid (the mission is finished)
  int fishPreIndex = 0;     // picture number n of the fish's frames "%d_01.png"
  int fishType = 0;         // fish kind number in that scene's fish table
  int fishCount = 0;        // fish to catch
  int rewardGold = 0;       // gold paid on completion
  int missionProgress = 0;  // fish caught so far

  bool operator==(const MissionEntity& o) const;
  bool operator!=(const MissionEntity& o) const { return !(*this == o); }

  // {"missionMap":{"mission_<key>":{...nine integer members...}}}, written compactly.
  static std::string mapToJson(const std::map<int, MissionEntity>& missions);
  // Reads "mission_0" to "mission_2"; members default to 0, "isLocked" to 1; each mission goes
  // under its own "missionType". Text that does not parse gives an empty map.
  static std::map<int, MissionEntity> mapFromJson(const std::string& text);
};
