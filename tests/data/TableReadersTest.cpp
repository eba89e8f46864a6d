// Readers of the scene, fish, task/boss, lock and skill tables over real files.
#include <gtest/gtest.h>

#include <set>

#include "TempResources.h"
#include "data/BaoZouReader.h"
#include "data/FishReader.h"
#include "data/FishTaskReader.h"
#include "data/Lock_Reader.h"
#include "data/Scene_Reader.h"
#include "engine/base/Random.h"

namespace {

TEST(SceneReader, ReadsRowsCountedFromZero) {
  TempResources res;
  res.write("toll.conf",
            "\xEF\xBB\xBF[1]\nTOLL_GATE_BACKGROUND = 3, ,1,,2\nTOLL_GATE_CON_TIME = 590\n"
            "TOLL_LOCK_AGAIN = 86400\nOTHER = 1\n[2]\n[3]\nOTHER = 5\n[01]\nTOLL_GATE_BACKGROUND = 7\n"
            "TOLL_LOCK_AGAIN = 5\n");
  Scene_Reader* r = Scene_Reader::getInstance();
  ASSERT_TRUE(r->read());
  // "01" is handed over before "1": its background comes first, the later "1" sets the numbers.
  ASSERT_NE(r->getSceneInfo(0), nullptr);
  // The 7 of [01] gives 6, then "3, ,1,,2" adds 2, 0, 1: blank pieces are skipped, each number
  // drops by one, and the lists of both sections are joined.
  EXPECT_EQ(r->getSceneInfo(0)->backgrounds, (std::vector<int>{6, 2, 0, 1}));
  EXPECT_EQ(r->getSceneInfo(0)->conTime, 590);
  // This overwrites the 5 set by [01]: single values are replaced where lists grow.
  EXPECT_EQ(r->getSceneInfo(0)->lockAgain, 86400);
  EXPECT_EQ(r->getSceneInfo(1), nullptr);  // a section with no pairs makes no row
  ASSERT_NE(r->getSceneInfo(2), nullptr);  // an unknown key still makes one
  EXPECT_TRUE(r->getSceneInfo(2)->backgrounds.empty());
  EXPECT_EQ(r->sceneInfos.size(), 2u);

  res.write("toll.conf", "[2]\nTOLL_GATE_BACKGROUND=1\n");
  ASSERT_TRUE(r->read());  // a second read starts afresh
  EXPECT_EQ(r->sceneInfos.size(), 1u);
  EXPECT_EQ(r->getSceneInfo(1)->backgrounds, (std::vector<int>{0}));
}

TEST(SceneReader, MissingFileGivesEmptyTable) {
  // No toll.conf is written. The failed read must still drop any rows the shared reader holds from
  // before.
  TempResources res;
  Scene_Reader* r = Scene_Reader::getInstance();
  EXPECT_FALSE(r->read());
  EXPECT_TRUE(r->sceneInfos.empty());
}

// Pools depend on the value as well as the flag: kind 24, worth exactly 100, stays big, while kind
// 22 has the same flag 1 but counts as huge for its range of 20 to 40.
const char* kFishTable =
    "[1]\nLIFE_GOLD_VALUE = 5\nPLIST_NAME = fish1.plist\nANIM_NAME = fish1_swim\nFRAME_PREFIX = 101\n"
    "ROTATION = 1\nMIN_FREE = 2\nMAX_FREE = 3\n"
    "[2]\nLIFE_GOLD_VALUE = 15\n"
    "[3]\nLIFE_GOLD_VALUE = 10\n"
    "[4]\nLIFE_GOLD_VALUE = 20\n"
    "[20]\nIF_BIG_FISH = 1\nLIFE_GOLD_VALUE = 20\n"
    "[21]\nIF_BIG_FISH = 2\nLIFE_GOLD_VALUE = 150\n"
    "[22]\nIF_BIG_FISH = 1\nLIFE_GOLD_VALUE = 20, 40\n"
    "[23]\nIF_BIG_FISH = 1\nLIFE_GOLD_VALUE = 30\n"   // boss of scene 1
    "[24]\nIF_BIG_FISH = 1\nLIFE_GOLD_VALUE = 100\n"
    "[30]\nPLIST_NAME = special.plist\n";              // no value: made only by number

TEST(FishReader, SortsKindsIntoPools) {
  TempResources res;
  res.write("toll1_fish.conf", kFishTable);
  res.write("task.conf", "[1]\nopen = 6\nfish6 = 23\n[2]\nfish12 = 20\n");
  FishReader* r = GetFishReader();
  ASSERT_TRUE(r->Init(1));

  auto ids = [](const std::vector<FishInfo>& pool) {
    std::vector<int> v;
    for (const auto& f : pool) v.push_back(f.id);
    return v;
  };
  EXPECT_EQ(ids(r->smallPool), (std::vector<int>{1, 2, 3, 4}));
  // Kind 23 is worth 30 and flagged big, but fish6 of scene 1 names it a boss, which takes it out
  // of the pool.
  EXPECT_EQ(ids(r->bigPool), (std::vector<int>{20, 24}));   // 20 is a boss of scene 2 only
  EXPECT_EQ(ids(r->hugePool), (std::vector<int>{21, 22}));  // above 100, or a range

  FishInfo one = r->GetFish(1);
  EXPECT_EQ(one.plistName, "fish1.plist");
  EXPECT_EQ(one.animName, "fish1_swim");
  EXPECT_EQ(one.framePrefix, "101");
  EXPECT_TRUE(one.rotation);
  EXPECT_EQ(one.minFree, 2);
  EXPECT_EQ(one.maxFree, 3);
  EXPECT_EQ(one.minLifeGold, 5);
  EXPECT_EQ(one.maxLifeGold, 5);
  FishInfo range = r->GetFish(22);
  // A range leaves the single value at 0, so code that needs the worth of a kind must use the two
  // ends; for a plain value such as 5 both ends are equal.
  EXPECT_EQ(range.lifeGoldValue, 0);
  EXPECT_EQ(range.minLifeGold, 20);
  EXPECT_EQ(range.maxLifeGold, 40);
  EXPECT_TRUE(r->IsFishExist(30));  // in no pool, still found by number
  EXPECT_EQ(r->GetFish(30).plistName, "special.plist");

  // An unknown number yields a blank record and not an error; the id of -1 tells it from a real
  // kind.
  FishInfo none = r->GetFish(99);
  EXPECT_EQ(none.id, -1);
  EXPECT_FALSE(none.isBigFish);
  EXPECT_TRUE(none.plistName.empty());
  EXPECT_EQ(none.maxLifeGold, 0);
  EXPECT_FALSE(r->IsFishExist(99));
}

TEST(FishReader, RandomDrawsStayInTheirPools) {
  TempResources res;
  res.write("toll1_fish.conf", kFishTable);
  // There is no "open" line here and kind 23 still stays out of the big pool, so a boss need not
  // belong to an open task.
  res.write("task.conf", "[1]\nfish6 = 23\n");
  FishReader* r = GetFishReader();
  ASSERT_TRUE(r->Init(1));
  engine::Random::seed(7);
  std::set<int> small, big, huge, daily;
  // The largest pool has four kinds; with equal odds, 400 draws leave practically no chance that
  // one never turns up, so the sets can be compared whole.
  for (int i = 0; i < 400; ++i) {
    small.insert(r->GetRandomSmallFish());
    big.insert(r->GetRandomBigFish());
    huge.insert(r->GetRandomHugeFish());
    daily.insert(r->GetRandomEveryDayTaskFish(10, 20));
  }
  EXPECT_EQ(small, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(big, (std::set<int>{20, 24}));
  EXPECT_EQ(huge, (std::set<int>{21, 22}));
  EXPECT_EQ(daily, (std::set<int>{2}));  // 10 and 20 are outside "strictly between"
  // Kind 21 is worth 150 and is still not picked: the daily draw does not reach into the huge
  // pool.
  EXPECT_EQ(r->GetRandomEveryDayTaskFish(100, 200), -1);
}

TEST(FishReader, NextSceneReplacesEverythingAndMissingFileEmpties) {
  TempResources res;
  res.write("toll1_fish.conf", kFishTable);
  res.write("toll2_fish.conf", "[7]\nLIFE_GOLD_VALUE = 3\n");
  FishReader* r = GetFishReader();
  ASSERT_TRUE(r->Init(1));  // no task.conf: no bosses, kind 23 stays in the big pool
  EXPECT_EQ(r->bigPool.size(), 3u);
  ASSERT_TRUE(r->Init(2));
  EXPECT_EQ(r->fishMap.size(), 1u);
  EXPECT_EQ(r->smallPool.size(), 1u);
  EXPECT_TRUE(r->bigPool.empty());
  EXPECT_TRUE(r->hugePool.empty());
  EXPECT_FALSE(r->IsFishExist(1));

  // No toll3_fish.conf exists. The failed Init leaves the pools empty, and draws from them answer
  // -1.
  EXPECT_FALSE(r->Init(3));
  EXPECT_TRUE(r->fishMap.empty());
  EXPECT_EQ(r->GetRandomSmallFish(), -1);
  EXPECT_EQ(r->GetRandomBigFish(), -1);
  EXPECT_EQ(r->GetRandomHugeFish(), -1);
}

TEST(FishIDManager, IdsRun0To2048ThenWrap) {
  struct Record {
    int id = -1;
  } fish;
  FishIDManager* m = FishIDManager::getInstance();
  // The manager is shared, so its count is put back to the start before the first id is checked.
  m->reset();
  std::vector<int> seen;
  // Both ends count, so 0 to 2048 takes 2049 calls; the set below shows that none repeats on the
  // way.
  for (int i = 0; i < 2049; ++i) {
    m->setFishID(&fish);
    seen.push_back(fish.id);
  }
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 2048);
  EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), 2049u);
  m->setFishID(&fish);
  // From here on numbers come round again, so an id is unique only within 2049 assignments in a
  // row.
  EXPECT_EQ(fish.id, 0);
  m->setFishID(&fish);
  EXPECT_EQ(fish.id, 1);
}

TEST(FishTaskReader, ReadsOneSceneTasksInOpenOrder) {
  TempResources res;
  res.write("task.conf",
            "[1]\nopen = 12, 0 ,8\ntime12 = 63\nrate12 = 60\nfish12 = 25, 26\ntime0 = 70\n"
            "[2]\nopen = 1\n[3]\ntime1 = 5\n");
  // The vector starts with a leftover entry to show that read replaces the contents and does not
  // append.
  std::vector<FishTaskInfo> tasks{FishTaskInfo{}};
  ASSERT_TRUE(FishTaskReader::read(tasks, 1));
  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_EQ(tasks[0].taskType, 12);
  EXPECT_EQ(tasks[0].time, 63);
  EXPECT_EQ(tasks[0].rate, 60);
  EXPECT_EQ(tasks[0].fishList, (std::vector<int>{25, 26}));
  EXPECT_EQ(tasks[1].taskType, 0);
  EXPECT_EQ(tasks[1].rate, 100);  // default chance
  EXPECT_EQ(tasks[2].taskType, 8);
  // Type 8 has no keys of its own; being listed in "open" is enough to make the task, with its
  // other fields at their defaults.
  EXPECT_EQ(tasks[2].time, 0);
  EXPECT_TRUE(tasks[2].fishList.empty());

  ASSERT_TRUE(FishTaskReader::read(tasks, 3));  // no "open": no tasks
  EXPECT_TRUE(tasks.empty());
  // A scene with no section still reads successfully, so true does not mean that tasks were found.
  ASSERT_TRUE(FishTaskReader::read(tasks, 9));
  EXPECT_TRUE(tasks.empty());
}

TEST(BossReader, CollectsBossListsPerScene) {
  TempResources res;
  res.write("task.conf",
            "[1]\nfish6 = 40\nfish12 = 41, 42\nfish1 = 3\nfish60 = 9\n"
            "[2]\nfish1 = 5\n"
            "[3]\nfish13 = 50\nfish11 = 51\n");
  BossReader bosses;
  ASSERT_TRUE(bosses.Init());
  ASSERT_NE(bosses.GetBossList(1), nullptr);
  // Keys compare as text, so "fish12" comes before "fish6" and its 41 and 42 lead, though the file
  // lists 40 first.
  EXPECT_EQ(*bosses.GetBossList(1), (std::vector<int>{41, 42, 40}));  // key order
  // A scene without boss keys gets no list at all, so callers must check for null before using it.
  EXPECT_EQ(bosses.GetBossList(2), nullptr);
  EXPECT_EQ(*bosses.GetBossList(3), (std::vector<int>{51, 50}));
  EXPECT_TRUE(bosses.IsBoss(1, 40));
  EXPECT_FALSE(bosses.IsBoss(1, 3));
  // The whole key has to match: "fish60" begins with "fish6" and "fish1" begins "fish12", yet
  // neither makes a boss.
  EXPECT_FALSE(bosses.IsBoss(1, 9));
  EXPECT_FALSE(bosses.IsBoss(2, 40));
}

TEST(LockReader, ReadsLadderAndScenes) {
  TempResources res;
  res.write("lock.conf",
            "[CANNON]\n0 = 1, 0, 0\n1 = 10, 2, 30\n2 = 50\n[SCENE]\n1 = 0, 1\n2 = 200,10\n[OTHER]\n5=5\n");
  Lock_Reader* r = Lock_Reader::getInstance();
  ASSERT_TRUE(r->read());
  ASSERT_EQ(r->cannonInfos.size(), 3u);
  EXPECT_EQ(r->getCannonInfo(1)->beishu, 10);
  EXPECT_EQ(r->getCannonInfo(1)->needLevel, 2);
  EXPECT_EQ(r->getCannonInfo(1)->pearl, 30);
  EXPECT_EQ(r->getCannonInfo(2)->beishu, 50);
  EXPECT_EQ(r->getCannonInfo(2)->pearl, 0);  // missing pieces stay 0
  EXPECT_EQ(r->getCannonInfo(3), nullptr);
  EXPECT_EQ(r->sceneInfos.size(), 2u);
  // Key 2 of [SCENE] becomes index 1, while the [CANNON] keys already start at 0 and are used as
  // they stand.
  EXPECT_EQ(r->getSceneInfo(1)->pearl, 200);  // scene 2 counted from 0
  EXPECT_EQ(r->getSceneInfo(1)->minBeishu, 10);

  // An empty file counts as a failed read, and the old rows go all the same.
  res.write("lock.conf", "");
  EXPECT_FALSE(r->read());
  EXPECT_TRUE(r->cannonInfos.empty());
  EXPECT_TRUE(r->sceneInfos.empty());
}

// The login reward is found by its day column; the key only numbers the row.
TEST(BaoZouReader, LoginRewardIsTheFirstRowOfItsDay) {
  TempResources res;
  res.write("fish_baozou.conf", "[LoginReward]\n1 = 3, 5000, 0\n2 = 1, 700, 0\n3 = 3, 9999, 0\n");
  BaoZouReader* r = BaoZouReader::getInstance();
  ASSERT_TRUE(r->read());
  ASSERT_NE(r->getLoginReward(3), nullptr);
  // Keys 1 and 3 both carry day 3; the first one answers, so the gold is 5000 and not 9999.
  EXPECT_EQ(r->getLoginReward(3)->gold, 5000);
  ASSERT_NE(r->getLoginReward(1), nullptr);
  EXPECT_EQ(r->getLoginReward(1)->gold, 700);
  // Key 2 exists, but its day column says 1, so nothing is found for day 2.
  EXPECT_EQ(r->getLoginReward(2), nullptr);
}

TEST(BaoZouReader, ReadsEverySection) {
  TempResources res;
  res.write("fish_baozou.conf",
            "[Skill]\n1 = 30, 10\n5 = 20\n01 = 99, 99\n"
            "[UpGrade]\n1 = 100, 500, 1\n2 = 0, 0, 0\n"
            "[BasicLiving]\n1 = 1, 1000\n"
            "[LoginReward]\n1 = 1, 2000, 0\n7 = 7, 9000, 1\n"
            "[ReliefGold]\naidlimit_gold = 100\naid_time = 300\naid_gold = 500\n");
  BaoZouReader* r = BaoZouReader::getInstance();
  ASSERT_TRUE(r->read());
  ASSERT_NE(r->getSkill(BaoZouReader::kLockFish), nullptr);
  // This is the reverse of the scene table, where the later "1" overwrites the numbers of "01":
  // here the first row stays and 30, 10 is ignored.
  EXPECT_EQ(r->getSkill(1)->duration, 99);  // "01" comes first and is kept
  EXPECT_EQ(r->getSkill(5)->duration, 20);
  EXPECT_EQ(r->getSkill(5)->price, 0);
  EXPECT_EQ(r->getSkill(2), nullptr);
  EXPECT_EQ(r->getUpGrade(1)->exp, 100);
  EXPECT_EQ(r->getUpGrade(1)->gold, 500);
  EXPECT_EQ(r->getUpGrade(1)->pearl, 1);
  // The row of zeros still counts as a row.
  EXPECT_EQ(r->upGrades.size(), 2u);
  EXPECT_EQ(r->getBasicLiving(1)->gold, 1000);
  EXPECT_EQ(r->getLoginReward(7)->gold, 9000);
  EXPECT_EQ(r->getLoginReward(2), nullptr);
  EXPECT_EQ(r->aidlimitGold, 100);
  EXPECT_EQ(r->aidTime, 300);
  EXPECT_EQ(r->aidGold, 500);

  // The new file has no [ReliefGold], so the single values must fall back to 0 along with the
  // emptied tables.
  res.write("fish_baozou.conf", "[Skill]\n3 = 1, 1\n");
  ASSERT_TRUE(r->read());  // reading empties every table first
  EXPECT_EQ(r->skills.size(), 1u);
  EXPECT_TRUE(r->upGrades.empty());
  EXPECT_EQ(r->aidGold, 0);
}

}  // namespace
