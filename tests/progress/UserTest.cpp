// The player record: start values, limits, pool shares, missions and the scene lock rule.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "progress/DayClock.h"
#include "progress/User.h"

namespace {

// Points the record's hooks at a small scene table and restores them afterwards.
class UserRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    userHooks_ = User::defaultHooks();
    User::setHooks(&userHooks_);
    // Must be set before a User is built, because the constructor fills cannonMap from these
    // rungs.
    userHooks_.ladderRungs = [] { return std::vector<int>{0, 1, 2, 3}; };
    // Reads relock_ at the time of the call, so a test can fill the table after SetUp. Returning
    // false means that the scene has no row, which is not the same as a relock time of 0.
    userHooks_.sceneRelock = [this](int id, int& r) {
      auto it = relock_.find(id);
      if (it == relock_.end()) return false;
      r = it->second;
      return true;
    };
    engine::Clock::setCurrent(&day_);
  }
  void TearDown() override {
    // The hooks and the lambda's captured pointer refer to this fixture, so they are detached
    // before it is destroyed.
    User::setHooks(nullptr);
    engine::Clock::setCurrent(nullptr);
  }

  UserHooks userHooks_;
  std::map<int, int> relock_;
  long long now_ = 5000;
  // day_ is built from steady_ and now_, so both must be declared before it.
  engine::ManualClock steady_;
  DayClock day_{steady_, now_};
};

TEST_F(UserRecord, FreshRecordHasTheStartValues) {
  User u;
  EXPECT_EQ(u.getGold(), 200);
  EXPECT_EQ(u.getPearl(), 50);
  EXPECT_EQ(u.getExp(), 0);
  EXPECT_EQ(u.getLevel(), 1);
  EXPECT_EQ(u.getMaxCannonLevel(), 1);
  EXPECT_EQ(u.getMinCannonLevel(), 0);
  EXPECT_EQ(u.getCurrentCannonLevel(), 1);
  EXPECT_EQ(u.getFireCount(), 0);
  EXPECT_EQ(u.getFreeBaozouCount(), 1);
  EXPECT_FALSE(u.dailyRewardChecked);
  for (float p : u.taskGoldPools) EXPECT_FLOAT_EQ(p, 100.0f);
  EXPECT_FLOAT_EQ(u.getPersonalGoldWarehouseGlobal(), -1000.0f);
  EXPECT_FLOAT_EQ(u.getPersonalPearlWarehouseGlobal(), 1.0f);
  EXPECT_TRUE(u.missionMap.empty());
  EXPECT_TRUE(u.missionDate.empty());
  // The size is asserted before the indexing below, which would otherwise insert missing scenes as
  // 0 and hide a gap.
  ASSERT_EQ(u.sceneMap.size(), 30u);
  // A negative entry means open for good and 0 means never unlocked; a positive one is the time of
  // the unlock. So scene 0 alone is open at the start.
  EXPECT_EQ(u.sceneMap[0], -1);
  for (int i = 1; i < 30; ++i) EXPECT_EQ(u.sceneMap[i], 0) << i;
  EXPECT_EQ(u.getUnlockSceneIds(), std::vector<int>{0});
  EXPECT_EQ(u.getLockSceneIds().size(), 29u);
  EXPECT_EQ(u.cannonMap, (std::map<int, int>{{0, 1}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST_F(UserRecord, ReduceGoldLimitsFloorAndShares) {
  struct Case {
    long long start, amount, gold;
    // A spend is split 95% off the warehouse and 2%, 2% and 1% into the three pools. Spending 100
    // gives -95, +2, +2 and +1.
    float warehouseDelta, pool0, pool1, pool2;
  } cases[] = {
      {2000000, 1000001, 2000000, 0, 100, 100, 100},                       // over the limit: nothing
      {2000000, 1000000, 1000000, -950000, 20100, 20100, 10100},           // at the limit: taken
      {300, 500, 0, -475, 110, 110, 105},                                  // floored at 0, shares whole
      {200, 0, 200, 0, 100, 100, 100},                                     // zero spend
      {200, -5, 200, 0, 100, 100, 100},                                    // negative: ignored
      {200, 100, 100, -95, 102, 102, 101},
  };
  for (const auto& c : cases) {
    User u;
    // An uncounted add has no size limit and leaves the warehouse alone, so it can set any
    // starting balance.
    u.addGold(c.start - u.getGold(), true);
    // A fresh record starts at -1000; from 0 the value read back is the change itself.
    u.setPersonalGoldWarehouseGlobal(0);
    for (float& p : u.taskGoldPools) p = 100;
    u.reduceGold(c.amount);
    EXPECT_EQ(u.getGold(), c.gold) << c.amount;
    EXPECT_FLOAT_EQ(u.getPersonalGoldWarehouseGlobal(), c.warehouseDelta) << c.amount;
    EXPECT_FLOAT_EQ(u.taskGoldPools[0], c.pool0) << c.amount;
    EXPECT_FLOAT_EQ(u.taskGoldPools[1], c.pool1) << c.amount;
    EXPECT_FLOAT_EQ(u.taskGoldPools[2], c.pool2) << c.amount;
  }
}

TEST_F(UserRecord, AddGoldLimitsAndWarehouse) {
  struct Case {
    long long amount;
    bool uncounted;
    long long gold;
    float warehouse;
  } cases[] = {
      {10000001, false, 200, -1000},
      {10000000, false, 10000200, 9999000},
      {-1, false, 200, -1000},
      {500, false, 700, -500},
      {20000000, true, 20000200, -1000},  // uncounted: any size, warehouse untouched
      {-50, true, 150, -1000},
  };
  for (const auto& c : cases) {
    User u;
    u.addGold(c.amount, c.uncounted);
    EXPECT_EQ(u.getGold(), c.gold) << c.amount;
    EXPECT_FLOAT_EQ(u.getPersonalGoldWarehouseGlobal(), c.warehouse) << c.amount;
  }
}

TEST_F(UserRecord, PearlsAndExperience) {
  User u;
  u.addPearl(30, false);
  EXPECT_EQ(u.getPearl(), 80);
  u.reducePearl(100);
  EXPECT_EQ(u.getPearl(), -20) << "no floor: callers check the balance";
  // Larger than a 32-bit integer can hold, so a narrower type anywhere on the way would show.
  u.addExp(5000000000LL);
  EXPECT_EQ(u.getExp(), 5000000000LL);
}

TEST_F(UserRecord, PearlWarehouseCapAndClear) {
  User u;
  u.addPersonalPearlWarehouseGlobal(500);
  EXPECT_FLOAT_EQ(u.getPersonalPearlWarehouseGlobal(), 501);
  // 501 + 600 would be 1101, and the cap holds it at 1000.
  u.addPersonalPearlWarehouseGlobal(600);
  EXPECT_FLOAT_EQ(u.getPersonalPearlWarehouseGlobal(), 1000);
  u.clearPersonalPearlWarehouseGlobal();
  // Clearing goes back to the start value of 1, not to 0.
  EXPECT_FLOAT_EQ(u.getPersonalPearlWarehouseGlobal(), 1.0f);
}

TEST_F(UserRecord, TaskTypesMapToTheirPools) {
  // Maps each task type to a pool index, with -1 for types that have no pool. The types just
  // outside the range, -1 and 23, are included.
  const std::map<int, int> expected = {
      {-1, -1}, {0, 2},   {1, 0},   {2, 1},   {3, 0},   {4, 0},   {5, 2},   {6, -1},
      {7, -1},  {8, -1},  {9, -1},  {10, 0},  {11, -1}, {12, -1}, {13, -1}, {14, 0},
      {15, 0},  {16, 0},  {17, 0},  {18, 0},  {19, -1}, {20, 0},  {21, 0},  {22, 0},
      {23, -1}};
  for (const auto& kv : expected) {
    User u;
    // Three different amounts, so reading the wrong pool gives a wrong number: pool 0 holds 10,
    // pool 1 holds 20 and pool 2 holds 30.
    u.taskGoldPools[0] = 10;
    u.taskGoldPools[1] = 20;
    u.taskGoldPools[2] = 30;
    int type = kv.first, pool = kv.second;
    EXPECT_EQ(u.isNormalTaskFish(type), pool >= 0) << type;
    EXPECT_FLOAT_EQ(u.getTaskGoldByTaskType(type), pool < 0 ? 0.0f : 10.0f * (pool + 1)) << type;
    u.addTaskGoldByTaskType(type, 5);
    // 5 is added and 50 taken, a change of -45, so pool 0 ends at 10 - 45 = -35: the pools have no
    // floor at 0. Types without a pool must change none of them.
    u.reduceTaskGoldByTaskType(type, 50);
    for (int p = 0; p < 3; ++p)
      EXPECT_FLOAT_EQ(u.taskGoldPools[p], 10.0f * (p + 1) + (p == pool ? -45.0f : 0.0f))
          << "type " << type << " pool " << p;
  }
  User u;
  u.addTaskGoldByIndex(1, 7);
  // There are three pools, so index 3 is out of range and must be ignored.
  u.addTaskGoldByIndex(3, 7);
  EXPECT_FLOAT_EQ(u.taskGoldPools[1], 107);
  EXPECT_FLOAT_EQ(u.taskGoldPools[0], 100);
}

TEST_F(UserRecord, SceneLockRuleAtItsBoundary) {
  relock_ = {{1, 3600}, {2, 0}, {4, -5}};
  User u;
  u.sceneMap[1] = 100;  // timed unlock
  u.sceneMap[2] = 100;  // relock time 0: open for good
  u.sceneMap[3] = 100;  // no table row: locked
  u.sceneMap[4] = 100;  // negative relock time: open for good
  u.sceneMap[5] = -7;   // bought for good
  struct Case {
    int scene;
    long long t;
    bool locked;
  } cases[] = {{1, 3699, false}, {1, 3700, true}, {1, 99, false}, {2, 1000000, false},
               {3, 101, true},   {4, 1000000, false}, {5, 0, false}, {6, 0, true}, {99, 0, true}};
  for (const auto& c : cases) EXPECT_EQ(u.isSceneLocked(c.scene, c.t), c.locked) << c.scene << "@" << c.t;
  // The two list calls take no time argument and go by the current clock. At 3700 scene 1 has just
  // lapsed and is missing from the open list.
  now_ = 3700;
  for (int id : u.getLockSceneIds()) EXPECT_NE(id, 2);
  std::vector<int> open = u.getUnlockSceneIds();
  EXPECT_EQ(open, (std::vector<int>{0, 2, 4, 5}));
  // Every scene is in exactly one of the two lists: 4 open and 26 locked make 30.
  EXPECT_EQ(open.size() + u.getLockSceneIds().size(), u.sceneMap.size());
}

TEST_F(UserRecord, MissionProgressAndCounts) {
  User u;
  // Counts three missions less the paid ones, so an empty map gives 3 and not 0.
  EXPECT_EQ(u.getUnFinishMissionCount(), 3);
  u.updateMisionPro(0, true);  // no mission: nothing
  EXPECT_TRUE(u.missionMap.empty());

  // One entity serves as the template for all three missions; the map stores copies, so later
  // changes to m do not reach the earlier ones.
  MissionEntity m;
  m.missionType = 0;
  m.stageId = 4;
  m.fishCount = 2;
  u.missionMap[0] = m;
  m.missionType = 1;
  m.stageId = 7;
  u.missionMap[1] = m;
  m.missionType = 2;
  m.stageId = 4;
  u.missionMap[2] = m;

  // With true the call counts one catch. The second catch reaches the target of 2 and also sets
  // hasGetGold.
  u.updateMisionPro(0, true);
  EXPECT_EQ(u.missionMap[0].missionProgress, 1);
  EXPECT_EQ(u.missionMap[0].hasGetGold, 0);
  u.updateMisionPro(0, true);
  EXPECT_EQ(u.missionMap[0].missionProgress, 2);
  EXPECT_EQ(u.missionMap[0].hasGetGold, 1);
  EXPECT_EQ(u.getUnFinishMissionCount(), 2);
  // Only unpaid missions are listed, in key order: mission 1 on scene 7, then mission 2 on scene
  // 4. Mission 0 is also on scene 4 but is already paid.
  EXPECT_EQ(u.getMissionSceneIds(), (std::vector<int>{7, 4}));

  // With false no catch is counted, so the progress stays at 0.
  u.updateMisionPro(1, false);  // paying marks it done at once
  EXPECT_EQ(u.missionMap[1].missionProgress, 0);
  EXPECT_EQ(u.missionMap[1].hasGetGold, 1);
  EXPECT_EQ(u.getMissionSceneIds(), (std::vector<int>{4}));

  // Goes by scene and not by payment: mission 0 is already paid and still gets the new lock state.
  u.updateMissonSceneLockState(4, 1);
  EXPECT_EQ(u.missionMap[0].isLocked, 1);
  EXPECT_EQ(u.missionMap[1].isLocked, 0);
  EXPECT_EQ(u.missionMap[2].isLocked, 1);
  // The getter has to return the record's own map; with a copy, changes made through it would be
  // lost.
  EXPECT_EQ(&u.getMisssionMap(), &u.missionMap);
}

TEST_F(UserRecord, BalancesAreNotHeldInPlainForm) {
  User u;
  // All three balances get the same value, so one search of the object covers them. The start
  // values of 200 gold and 50 pearls are subtracted to reach it exactly.
  const long long marker = 0x5A17C0FFEE42LL;
  u.addGold(marker - 200, true);
  u.addPearl(marker - 50, false);
  u.addExp(marker);
  ASSERT_EQ(u.getGold(), marker);
  const unsigned char* raw = reinterpret_cast<const unsigned char*>(&u);
  // Tries every byte offset, not only aligned ones, and stops where a full eight-byte value would
  // no longer fit in the object.
  for (size_t off = 0; off + sizeof(marker) <= sizeof(User); ++off)
    EXPECT_NE(0, std::memcmp(raw + off, &marker, sizeof(marker))) << "plain value at " << off;
}

TEST(MissionJson, RoundTripAndParsingRules) {
  std::map<int, MissionEntity> missions;
  for (int t = 0; t < 3; ++t) {
    MissionEntity m;
    m.missionType = t;
    m.stageId = t * 3;
    m.isLocked = t == 2;
    m.hasGetGold = t == 1;
    // Each field has its own range of numbers, so two fields swapped on writing or reading would
    // break the comparison.
    m.fishPreIndex = 10 + t;
    m.fishType = 20 + t;
    m.fishCount = 30 + t;
    m.rewardGold = 400 + t;
    m.missionProgress = t;
    missions[t] = m;
  }
  std::string json = MissionEntity::mapToJson(missions);
  EXPECT_EQ(json.find('\n'), std::string::npos) << "compact";
  EXPECT_EQ(MissionEntity::mapFromJson(json), missions);

  // Key from "missionType", isLocked defaults to locked, other members to 0.
  auto parsed = MissionEntity::mapFromJson(
      R"({"missionMap":{"mission_1":{"missionType":2,"fishCount":3} /* note */}})");
  ASSERT_EQ(parsed.size(), 1u);
  // Checked before the indexing below, which would insert a missing mission.
  ASSERT_EQ(parsed.count(2), 1u);
  EXPECT_EQ(parsed[2].isLocked, 1);
  EXPECT_EQ(parsed[2].fishCount, 3);
  EXPECT_EQ(parsed[2].stageId, 0);

  // Empty text, text that is not JSON, and a wrong type at each level of nesting must all give an
  // empty map and not throw.
  for (const char* bad : {"", "<seal broken>", "[1,2]", R"({"missionMap":5})",
                          R"({"missionMap":{"mission_0":7}})"})
    EXPECT_TRUE(MissionEntity::mapFromJson(bad).empty()) << bad;
}

// Members from the save's JSON are bounded where they are read: no cast out of range, no count
// that a catch could push past the int limit, no mission of a type the board does not have.
TEST(Missions, JsonNumbersAreBounded) {
  struct Case {
    const char* members;
    int fishCount, progress, reward, isLocked;
    bool kept;
  } cases[] = {
      {R"("fishCount":1e300,"missionProgress":-1e300,"rewardGold":1e20,"isLocked":1e300)", 1000000000, 0, 1000000000, 1, true},
      {R"("fishCount":2147483647,"missionProgress":2147483647,"rewardGold":-5,"isLocked":-1)", 1000000000, 1000000000, 0, 0, true},
      {R"("fishCount":18446744073709551615,"missionProgress":9223372036854775807,"rewardGold":12.9)", 1000000000, 1000000000, 12, 1, true},
      {R"("fishCount":"7","missionProgress":true)", 0, 0, 0, 1, true},
      {R"("missionType":1e300)", 0, 0, 0, 0, false},
      {R"("missionType":3)", 0, 0, 0, 0, false},
      {R"("missionType":-1)", 0, 0, 0, 1, true},  // taken as type 0
  };
  for (const Case& c : cases) {
    // The first operand is made a std::string because two character arrays cannot be joined with
    // +.
    std::string json = std::string(R"({"missionMap":{"mission_0":{)") + c.members + "}}}";
    auto parsed = MissionEntity::mapFromJson(json);
    ASSERT_EQ(parsed.size(), c.kept ? 1u : 0u) << c.members;
    // A dropped mission leaves the map empty, so begin() must not be dereferenced.
    if (!c.kept) continue;
    const MissionEntity& m = parsed.begin()->second;
    EXPECT_EQ(parsed.begin()->first, 0) << c.members;
    EXPECT_EQ(m.fishCount, c.fishCount) << c.members;
    EXPECT_EQ(m.missionProgress, c.progress) << c.members;
    EXPECT_EQ(m.rewardGold, c.reward) << c.members;
    EXPECT_EQ(m.isLocked, c.isLocked) << c.members;
  }
}

}  // namespace

// The record over the game's own tables.
#include "data/Lock_Reader.h"
#include "data/Scene_Reader.h"

namespace {

TEST(UserTables, LadderAndRelockTimesComeFromTheRealTables) {
  const std::string res = std::string(SEABRISK_SOURCE_DIR) + "/Resources/";
  ASSERT_TRUE(Lock_Reader::getInstance()->readFile(res + "lock.conf"));
  ASSERT_TRUE(Scene_Reader::getInstance()->readFile(res + "toll.conf"));
  // Built after the tables are read, because its ladder is taken from them at construction.
  User u;
  ASSERT_EQ(u.cannonMap.size(), Lock_Reader::getInstance()->cannonInfos.size());
  ASSERT_FALSE(u.cannonMap.empty());
  for (const auto& kv : u.cannonMap) EXPECT_EQ(kv.second, kv.first == 0 ? 1 : 0) << kv.first;

  // A timed unlock lapses after the table's relock time; an unlock of a scene with none lasts.
  int timed = -1, forGood = -1;
  // Scenes are picked by their relock time and not by a fixed id, so the test survives edits to
  // the table. Scene 0 is skipped as the permanent example, since it is open from the start
  // anyway.
  for (const auto& kv : Scene_Reader::getInstance()->sceneInfos) {
    if (kv.second.lockAgain > 0 && timed < 0) timed = kv.first;
    if (kv.second.lockAgain <= 0 && kv.first > 0 && forGood < 0) forGood = kv.first;
  }
  // Both kinds must exist in the table; without a timed scene the lookup below would have no valid
  // id.
  ASSERT_GE(timed, 0);
  ASSERT_GE(forGood, 0);
  const int r = Scene_Reader::getInstance()->getSceneInfo(timed)->lockAgain;
  u.sceneMap[timed] = 1000;
  u.sceneMap[forGood] = 1000;
  // The last open second and the first locked one. With a relock time of 3600, for example, they
  // would be 4599 and 4600.
  EXPECT_FALSE(u.isSceneLocked(timed, 1000 + r - 1));
  EXPECT_TRUE(u.isSceneLocked(timed, 1000 + r));
  EXPECT_FALSE(u.isSceneLocked(forGood, 1000 + 100 * r));
  // Even with an unlock time in the record, a scene without a table row counts as locked.
  u.sceneMap[29] = 1000;  // no table row for scene id 29
  EXPECT_TRUE(u.isSceneLocked(29, 1001));
}

}  // namespace
