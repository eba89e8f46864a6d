// The daily missions: what each mission draws from, the pearl rules of the third, the cases a
// scene cannot serve, and the renewal by day across a restart of the record.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "MissionsFixture.h"
#include "data/FishReader.h"
#include "engine/base/Random.h"

namespace {

using Kind = MissionSources::Kind;

// A small world: the record's scenes and pearls, the price rows and the fish of each scene.
struct World {
  long long pearls = 50;
  std::vector<int> unlocked{0};
  std::vector<int> locked{1, 2, 3, 4, 5, 6, 7, 8, 9};
  std::map<int, int> prices{{0, 0}, {1, 30}, {2, 60}, {3, 100}, {4, 150}, {5, 200},
                            {6, 300}, {7, 400}, {8, 500}, {9, 600}};
  std::map<int, std::vector<Kind>> fish;  // scenes not named get the default kinds
  std::vector<Kind> defaultKinds{{1, 4, 1}, {2, 12, 2}, {3, 30, 3}};
};

// The generator's sources while a test runs (the fixture puts the game's back).
MissionSources g_world;

void install(const World& w) {
  MissionSources& s = g_world;
  MissionGenerater::setSources(&s);
  s.pearls = [w] { return w.pearls; };
  s.unlockedScenes = [w] { return w.unlocked; };
  s.lockedScenes = [w] { return w.locked; };
  s.scenePrices = [w] { return w.prices; };
  s.sceneFish = [w](int scene) {
    auto it = w.fish.find(scene);
    return it == w.fish.end() ? w.defaultKinds : it->second;
  };
}

// Every draw of many seeds, so a rule that holds by luck on one seed still fails.
std::vector<std::map<int, MissionEntity>> draws(int n = 60) {
  std::vector<std::map<int, MissionEntity>> out;
  for (int seed = 1; seed <= n; ++seed) {
    engine::Random::seed(static_cast<uint32_t>(seed * 7919));
    out.push_back(MissionGenerater::getInstance()->generateMission());
  }
  return out;
}

}  // namespace

class GeneratorTest : public MissionsTest {};

// A first start on the real tables: scene 0 open, 50 pearls.
TEST_F(GeneratorTest, FirstStartOnTheRealTables) {
  std::set<int> mission1Scenes;
  for (const auto& map : draws(40)) {
    ASSERT_EQ(map.size(), 3u);
    const MissionEntity& m0 = map.at(0);
    EXPECT_EQ(m0.missionType, 0);
    EXPECT_EQ(m0.stageId, 0);
    EXPECT_EQ(m0.isLocked, 0);
    EXPECT_GE(m0.rewardGold, 400);
    EXPECT_LE(m0.rewardGold, 600);
    FishReader table;
    ASSERT_TRUE(table.Init(1));
    const FishInfo f = table.GetFish(m0.fishType);
    EXPECT_GT(f.lifeGoldValue, 0);
    EXPECT_LT(f.lifeGoldValue, 10);
    EXPECT_EQ(m0.fishCount, 100 / f.lifeGoldValue);
    EXPECT_EQ(m0.fishPreIndex, std::atoi(f.framePrefix.c_str()));
    EXPECT_EQ(m0.missionProgress, 0);
    EXPECT_EQ(m0.hasGetGold, 0);

    // no scene of its own yet: made the third mission's way, from the fixed scenes, locked
    const MissionEntity& m1 = map.at(1);
    EXPECT_EQ(m1.missionType, 1);
    EXPECT_GE(m1.stageId, 2);
    EXPECT_LE(m1.stageId, 8);
    EXPECT_EQ(m1.isLocked, 1);
    mission1Scenes.insert(m1.stageId);

    const MissionEntity& m2 = map.at(2);
    EXPECT_EQ(m2.missionType, 2);
    EXPECT_GE(m2.stageId, 2);
    EXPECT_LE(m2.stageId, 8);
    EXPECT_NE(m2.stageId, m1.stageId);
    EXPECT_EQ(m2.isLocked, 1);
    FishReader t2;
    ASSERT_TRUE(t2.Init(m2.stageId + 1));
    const int v = t2.GetFish(m2.fishType).lifeGoldValue;
    EXPECT_GT(v, 5);
    EXPECT_LT(v, 50);
    EXPECT_GE(m2.fishCount, 150 / v);
    EXPECT_LE(m2.fishCount, 200 / v);
    const int u = Lock_Reader::getInstance()->getSceneInfo(m2.stageId)->pearl;
    EXPECT_GE(m2.rewardGold, 3 * u);
    EXPECT_LE(m2.rewardGold, 5 * u);
  }
  EXPECT_GT(mission1Scenes.size(), 2u);  // drawn, not fixed
  EXPECT_EQ(user->missionDate, MissionGenerater::dayMark(clock.unixSeconds()));
}

TEST_F(GeneratorTest, CountsFollowTheFishValue) {
  World w;
  w.fish[0] = {{7, 4, 11}};
  w.defaultKinds = {{9, 49, 19}};  // mission 2's only kind; too dear for mission 1's bounds
  w.unlocked = {0};
  install(w);
  for (const auto& map : draws(20)) {
    ASSERT_TRUE(map.count(0));
    EXPECT_EQ(map.at(0).fishCount, 25);
    EXPECT_EQ(map.at(0).fishType, 7);
    EXPECT_EQ(map.at(0).fishPreIndex, 11);
    ASSERT_TRUE(map.count(2));
    EXPECT_TRUE(map.at(2).fishCount == 3 || map.at(2).fishCount == 4) << map.at(2).fishCount;
  }
}

// Which scene the third mission goes to, by pearls.
TEST_F(GeneratorTest, ThirdMissionSceneByPearls) {
  struct Case {
    const char* name;
    World world;
    std::set<int> scenes;  // where mission 2 may go
    int locked;
    bool everyOne = false;  // and each of them is drawn
  };
  World dear;  // 2000 pearls: only the 500 price lies within 400 to 1000
  dear.pearls = 2000;
  dear.unlocked = {0, 1};
  dear.locked = {3, 4, 5};
  dear.prices = {{1, 30}, {3, 300}, {4, 500}, {5, 1200}};
  // The 500 scene open already: chosen, unlocked, unless mission 1 took it; then the pearl
  // list is empty and an open scene serves.
  World dearOpen = dear;
  dearOpen.unlocked = {0, 1, 4};
  dearOpen.locked = {3, 5};
  World edges = dear;  // the band's ends are in it: 0.2 and 0.5 of 2000, not a pearl beyond
  edges.locked = {3, 4, 5, 6};
  edges.prices = {{1, 30}, {3, 399}, {4, 400}, {5, 1000}, {6, 1001}};
  World rich;
  rich.pearls = 600000;
  rich.unlocked = {0, 1};
  rich.locked = {5, 9};
  World richNoFish = rich;  // the highest locked scene has nothing within 5 to 50
  richNoFish.fish[9] = {{1, 3, 1}, {2, 60, 2}};
  World richAllOpen = rich;
  richAllOpen.unlocked = {0, 1, 2, 6};
  richAllOpen.locked = {};
  const Case cases[] = {
      {"2000 pearls", dear, {4}, 1},
      {"2000 pearls, that scene open", dearOpen, {1, 4}, 0},
      {"2000 pearls, prices at the band's ends", edges, {4, 5}, 1, true},
      {"600000 pearls", rich, {9}, 1},
      {"600000 pearls, no fish in the highest", richNoFish, {5}, 1},
      {"600000 pearls, nothing locked", richAllOpen, {2, 6}, 0},  // 2 when mission 1 took 6
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install(c.world);
    std::set<int> drawn;
    for (const auto& map : draws(30)) {
      ASSERT_TRUE(map.count(2));
      const MissionEntity& m2 = map.at(2);
      drawn.insert(m2.stageId);
      EXPECT_TRUE(c.scenes.count(m2.stageId)) << m2.stageId;
      EXPECT_EQ(m2.isLocked, c.locked);
      if (map.count(1)) {
        EXPECT_NE(map.at(1).stageId, m2.stageId);
      }
    }
    if (c.everyOne) {
      EXPECT_EQ(drawn, c.scenes);
    }
  }
}

// Scenes that cannot serve a mission are passed over; nothing is drawn from an empty list and
// nothing divides by a value of 0.
TEST_F(GeneratorTest, OpenCasesNeverDrawFromNothing) {
  struct Case {
    const char* name;
    World world;
    std::set<int> keys;         // missions made
    std::set<int> mission2In;   // where mission 2 may go (when made)
  };
  World ranged;  // scene 0's kinds all have ranged values (0): no first mission
  ranged.fish[0] = {{1, 0, 1}, {2, 0, 2}};
  World tooCheap;  // no kind anywhere lies within 5 to 50
  tooCheap.defaultKinds = {{1, 2, 1}, {2, 3, 2}};
  World noPrices = World();  // only scene 7 of the fixed scenes has a price row
  noPrices.prices = {{0, 0}, {7, 400}};
  World onlyMission1Scene;  // pearl list empty and mission 1's scene the only open one
  onlyMission1Scene.pearls = 2000;
  onlyMission1Scene.unlocked = {0, 3};
  onlyMission1Scene.locked = {1, 2, 4, 5, 6, 7, 8};
  onlyMission1Scene.prices = {{1, 30}, {2, 60}, {3, 100}, {4, 150}, {5, 200}, {6, 300}, {7, 100}, {8, 50}};
  World nothing;  // no fish at all, anywhere
  nothing.defaultKinds = {};
  World noSceneTables = World();  // the record knows scenes the tables do not (ids 10 to 29)
  noSceneTables.pearls = 600000;
  noSceneTables.locked = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 29};
  for (int s = 10; s < 30; ++s) noSceneTables.fish[s] = {};
  const Case cases[] = {
      {"ranged values only in scene 0", ranged, {1, 2}, {2, 3, 4, 5, 6, 7, 8}},
      {"no kind within the third's bounds", tooCheap, {0}, {}},
      {"fixed scenes without a price row", noPrices, {0, 1}, {}},
      {"pearl list and open scenes empty", onlyMission1Scene, {0, 1, 2}, {2, 4, 5, 6, 7, 8}},
      {"no fish at all", nothing, {}, {}},
      // mission 1, made the third's way, takes the highest scene with a table (9), mission 2 the next
      {"scenes with no table", noSceneTables, {0, 1, 2}, {8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install(c.world);
    for (const auto& map : draws(30)) {
      std::set<int> keys;
      for (const auto& kv : map) {
        keys.insert(kv.first);
        EXPECT_EQ(kv.second.missionType, kv.first);
        EXPECT_GT(kv.second.fishCount, 0);
      }
      EXPECT_EQ(keys, c.keys);
      if (map.count(2) && !c.mission2In.empty()) {
        EXPECT_TRUE(c.mission2In.count(map.at(2).stageId)) << map.at(2).stageId;
      }
    }
  }
  // With no price row the third mission cannot pay 3 to 5 times a price: only scene 7 serves it,
  // and that scene goes to mission 1 first.
  install(noPrices);
  for (const auto& map : draws(10)) {
    ASSERT_TRUE(map.count(1));
    EXPECT_EQ(map.at(1).stageId, 7);
  }
}

// The same day keeps the missions and their progress across a restart; the next day
// replaces all three.
TEST_F(GeneratorTest, SameDayKeepsProgressNextDayReplaces) {
  engine::Random::seed(5);
  MissionGenerater::refreshDailyMissions();
  ASSERT_EQ(user->missionMap.size(), 3u);
  const std::string today = user->missionDate;
  EXPECT_EQ(today, MissionGenerater::dayMark(clock.unixSeconds()));
  user->missionMap[1].missionProgress = 7;
  user->saveFileToDisk();
  const std::map<int, MissionEntity> before = user->missionMap;

  // restart on the same day, a few hours later
  clock.setUnixSeconds(clock.unixSeconds() + 3 * 3600);
  user->resetToStartValues();
  ASSERT_TRUE(user->loadFileFromDisk());
  MissionGenerater::refreshDailyMissions();
  EXPECT_EQ(user->missionMap, before);
  EXPECT_EQ(user->missionMap.at(1).missionProgress, 7);
  EXPECT_EQ(user->missionDate, today);

  // and the next day
  clock.setUnixSeconds(clock.unixSeconds() + 24 * 3600);
  user->saveFileToDisk();
  user->resetToStartValues();
  ASSERT_TRUE(user->loadFileFromDisk());
  MissionGenerater::refreshDailyMissions();
  ASSERT_EQ(user->missionMap.size(), 3u);
  EXPECT_EQ(user->missionMap.at(1).missionProgress, 0);
  EXPECT_NE(user->missionDate, today);
  EXPECT_EQ(user->missionDate, MissionGenerater::dayMark(clock.unixSeconds()));
}

TEST_F(GeneratorTest, DayMarkAndJsonRoundTrip) {
  // 2026-03-07 12:00 UTC is the 7th of March in any zone within 11 hours of UTC
  EXPECT_EQ(MissionGenerater::dayMark(1772884800), "03_07");
  MissionGenerater* g = MissionGenerater::getInstance();
  user->missionDate.clear();
  EXPECT_TRUE(g->isANewDay());
  EXPECT_FALSE(g->isANewDay());
  user->missionDate = "13_45";
  EXPECT_TRUE(g->isANewDay());

  engine::Random::seed(11);
  user->missionMap = g->generateMission();
  const std::string text = g->getMissionJsonStr();
  EXPECT_EQ(g->parseMIssionJsonStr(text), user->missionMap);
  // a mission filed under another key goes under its own type; a missing lock reads as locked
  auto parsed = g->parseMIssionJsonStr(
      R"({"missionMap":{"mission_1":{"missionType":2,"stageId":4,"fishCount":9}}})");
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed.at(2).stageId, 4);
  EXPECT_EQ(parsed.at(2).isLocked, 1);
  EXPECT_TRUE(g->parseMIssionJsonStr("not json").empty());
}
