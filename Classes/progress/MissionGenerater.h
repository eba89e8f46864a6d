// The three daily missions: made from the player's scenes and pearls, renewed once a day
// (the "%02d_%02d" month and day mark), and turned into and out of the save file's JSON text.
// The choice of scenes and what happens when a scene lacks fish or a price: docs/MISSIONS.md.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/MissionEntity.h"

// What the generator reads from the rest of the game besides the engine's clock (the day mark);
// the defaults ask the game's real parts, a test installs its own world (setSources).
struct MissionSources {
  std::function<long long()> pearls;
  std::function<std::vector<int>()> unlockedScenes;  // ascending scene ids, 0 included
  std::function<std::vector<int>()> lockedScenes;
  // Scene id (from 0) -> unlock price in pearls, the scenes "lock.conf" has a row for.
  std::function<std::map<int, int>()> scenePrices;
  // Scene id -> (kind number, fixed value, picture number) of the small fish of its table.
  struct Kind {
    int id = 0;
    int value = 0;
    int picture = 0;
  };
  std::function<std::vector<Kind>(int sceneId)> sceneFish;
};

class MissionGenerater {
 public:
  static MissionGenerater* getInstance();
  // The installed sources, else the game's parts.
  static const MissionSources& sources();
  static MissionSources defaultSources();
  // Not owned; null puts the game's parts back.
  static void setSources(const MissionSources* sources);

  // Installs the daily renewal into the game configuration; start-up calls it before anything
  // makes the first Game_Config.
  static void install();
  // Replaces the record's missions when it has none or the day has changed.
  static void refreshDailyMissions();

  // A fresh map of up to three missions; sets the record's mission date to today.
  std::map<int, MissionEntity> generateMission();
  // True (and today stored as the record's date) when the stored date is empty or not today.
  bool isANewDay();
  std::string getMissionJsonStr();
  std::map<int, MissionEntity> parseMIssionJsonStr(const std::string& text);

  // "%02d_%02d" of the local month (1 to 12) and day of the month of a time of day.
  static std::string dayMark(int64_t unixSeconds);

  static constexpr long long kRichPearls = 500000;
  static constexpr long long kPearlListPearls = 1000;
  // Price bound for the reward arithmetic (5 x price stays far inside an int).
  static constexpr int kMaxPrice = 2000000;

  // Working state of the last generateMission (kept for tests and the curious).
  std::vector<int> unlockList;   // unlocked scene ids without scene 0
  std::vector<int> lockList;     // locked scene ids
  std::vector<int> pearlList;    // scenes whose price suits the pearls
  std::vector<int> fallbackList; // 2 to 8
  int mission1StageId = -1;      // -1 while no mission 1 is noted

 private:
  using Kinds = std::vector<MissionSources::Kind>;
  const Kinds& fishOf(int sceneId);
  bool hasKind(int sceneId, int low, int high);
  bool hasPrice(int sceneId) const;
  int priceOf(int sceneId) const;
  // The list narrowed to the scenes a mission with these bounds can be made in.
  std::vector<int> usable(const std::vector<int>& ids, int low, int high, bool needPrice);
  // Fills the fish, count-free part of a mission in scene s; false when s has no such kind.
  bool pickFish(MissionEntity& m, int sceneId, int low, int high, int& value);

  bool makeMission0(MissionEntity& m);
  bool makeMission1(MissionEntity& m);
  bool makeMission2(MissionEntity& m);
  bool chooseMission2Scene(int& scene, int& locked);
  bool chooseFromFallback(int& scene, int& locked);

  std::map<int, Kinds> fishCache_;
  std::map<int, int> prices_;
};
