// The record's purchases and claims, called without a panel: each refusal leaves the record and
// the disk alone; a purchase is charged, stamped and handed to the save writer once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "data/BaoZouReader.h"
#include "data/Lock_Reader.h"
#include "data/Scene_Reader.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "progress/DayClock.h"
#include "progress/SaveWriter.h"
#include "progress/Transactions.h"
#include "progress/User.h"
#include "progress/WriterGate.h"

namespace fs = std::filesystem;
using transactions::Refusal;

namespace {

// Drives the purchase and claim functions against a real record, the real price tables and a save
// folder made for each test. Table-driven cases set up a fresh record, make one call, then compare
// the refusal, the balances and the maps with the expected row. Deals that must save go through
// run(), which counts hand-overs to the shared SaveWriter and reloads the file into a second
// record. Mission calls are made directly, because they must hand nothing over. The writer and the
// engine objects are process-wide, so SetUp and TearDown drain and restore them around each test.
class Transactions : public ::testing::Test {
 protected:
  void SetUp() override {
    // A save still queued by an earlier test must finish first, or it would disturb the counters
    // and files checked here.
    SaveWriter::instance().flush();
    // mkdtemp fills in the XXXXXX in place, so this has to be a writable array and not a pointer
    // to a literal.
    char tmpl[] = "/tmp/seabrisk-deals-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = std::string(tmpl) + "/";
    auto* fu = engine::FileUtils::getInstance();
    oldWritable_ = fu->getWritablePath();
    oldPaths_ = fu->getSearchPaths();
    fu->setWritablePath(dir_);
    // The readers below look their files up by search path, so the resource folder has to be set
    // before they read.
    fu->setSearchPaths({SEABRISK_RESOURCES_DIR});
    ASSERT_TRUE(Lock_Reader::getInstance()->read());
    ASSERT_TRUE(BaoZouReader::getInstance()->read());
    ASSERT_TRUE(Scene_Reader::getInstance()->read());  // how long a bought scene stays open
    userHooks_ = User::defaultHooks();
    User::setHooks(&userHooks_);
    userHooks_.deviceId = [] { return std::string("device-T"); };
    engine::Clock::setCurrent(&day_);
    // With no periodic save, the hand-overs that the tests count come from the transaction under
    // test alone.
    userHooks_.periodicSave = nullptr;
    engine::Director::getInstance();  // the game's frames: saves go to the writer
  }
  void TearDown() override {
    // The writer has to be idle before the writable path changes back and the folder is deleted.
    SaveWriter::instance().flush();
    // The hooks live in this fixture, so they are detached before it is destroyed; the same goes
    // for the day clock on the next line.
    User::setHooks(nullptr);
    engine::Clock::setCurrent(nullptr);
    auto* fu = engine::FileUtils::getInstance();
    fu->setWritablePath(oldWritable_);
    fu->setSearchPaths(oldPaths_);
    engine::Director::getInstance()->reset();
    fs::remove_all(dir_);
  }

  // Runs a transaction and checks what the disk saw: nothing for a refusal, one hand-over to
  // the writer (the caller does not write) for a purchase, whose save holds it.
  transactions::Result run(User& u, const std::function<transactions::Result(User&)>& deal, User& reread) {
    // The check for a missing file on a refusal only works if no earlier save is left in the
    // folder, so callers that loop over cases delete the file before each one. On a refusal reread
    // is left untouched; on success it holds what was read back from disk.
    SaveWriter& w = SaveWriter::instance();
    const uint64_t before = w.submitted(), writtenBefore = w.written();
    const transactions::Result r = deal(u);
    // Taken before the flush, so it shows that the deal itself handed the save over before it
    // returned.
    const bool handedOver = w.submitted() == before + 1;
    if (!r.done()) {
      EXPECT_EQ(w.submitted(), before);
      EXPECT_FALSE(fs::exists(User::saveFilePath()));
      return r;
    }
    EXPECT_TRUE(handedOver) << "a purchase is saved once, through the writer";
    w.flush();
    // Exactly one write: the save was neither split in two nor replaced by a newer one.
    EXPECT_EQ(w.written(), writtenBefore + 1);
    EXPECT_TRUE(reread.loadFileFromDisk());
    return r;
  }

  std::string dir_, oldWritable_;
  std::vector<std::string> oldPaths_;
  UserHooks userHooks_;
  // day_ is initialized from steady_ and today_, and members are built in declaration order, so
  // both must stay above it.
  const long long today_ = 777000;
  engine::ManualClock steady_;
  DayClock day_{steady_, today_};
};

}  // namespace

TEST_F(Transactions, UnlockSceneRefusesOrPaysExactlyThePrice) {
  // lock.conf (a row's key is the scene id plus one): scene 1 costs 90 pearls at multiplier 1,
  // scene 2 costs 100 at multiplier 5.
  struct Case {
    const char* what;
    // maxCannon is the record's highest cannon multiplier, which is compared with the multiplier
    // the scene asks for.
    int scene, maxCannon;
    long long pearls;
    Refusal refusal;
    // What the refusal reports as required: the multiplier for CannonTooLow (5 for scene 2), the
    // price for NotEnoughPearls (90 for scene 1), and 0 otherwise.
    long long need;
  };
  // Each refusal row fails on one condition only. Scenes 29 and 30 get ample cannon and pearls, so
  // nothing but the missing price or the missing record entry can refuse them. Scene 2 with cannon
  // 4 has 1000 pearls, so only the multiplier stands in the way.
  const Case cases[] = {
      {"open from the start", 0, 1, 1000, Refusal::AlreadyOwned, 0},
      {"no price in the table", 29, 1000, 100000, Refusal::Unknown, 0},
      {"not in the record", 30, 1000, 100000, Refusal::Unknown, 0},
      {"cannon too low", 2, 4, 1000, Refusal::CannonTooLow, 5},
      {"one pearl short", 1, 1, 89, Refusal::NotEnoughPearls, 90},
      {"exactly the price", 1, 1, 90, Refusal::None, 0},
      {"the cannon just reaches it", 2, 5, 150, Refusal::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file written by an earlier successful case would make the next refusal look as if it had
    // saved.
    fs::remove(User::saveFilePath());
    User u, back;
    u.setMaxCannonLevel(c.maxCannon);
    // Adding the difference sets the balance exactly, whatever a fresh record starts with: from 50
    // pearls, a case of 89 adds 39.
    u.addPearl(c.pearls - u.getPearl());
    // A locked mission on the scene being bought. Its map key, 7, differs from the scene id, so
    // the unlock has to find it through stageId.
    MissionEntity m;
    m.stageId = c.scene;
    m.isLocked = 1;
    u.missionMap[7] = m;
    const std::map<int, int> scenesBefore = u.sceneMap;
    const transactions::Result r = run(u, [&](User& x) { return transactions::unlockScene(x, c.scene); }, back);
    EXPECT_EQ(r.refusal, c.refusal);
    EXPECT_EQ(r.need, c.need);
    // A refusal must leave the pearls, the scene map and the mission's lock as they were.
    if (!r.done()) {
      EXPECT_EQ(u.getPearl(), c.pearls);
      EXPECT_EQ(u.sceneMap, scenesBefore);
      EXPECT_EQ(u.missionMap[7].isLocked, 1);
      continue;
    }
    // The price comes from the table and not from the case, so the charge is checked against the
    // data: scene 1 leaves 90 - 90 = 0 pearls, scene 2 leaves 150 - 100 = 50.
    const long long price = Lock_Reader::getInstance()->getSceneInfo(c.scene)->pearl;
    EXPECT_EQ(r.amount, price);
    EXPECT_EQ(u.getPearl(), c.pearls - price);
    // The stamp is the fixture's current time. The scene's relock period is counted from it, so
    // the scene must be open at that same moment.
    EXPECT_EQ(u.sceneMap[c.scene], 777000);
    EXPECT_FALSE(u.isSceneLocked(c.scene, 777000));
    EXPECT_EQ(u.missionMap[7].isLocked, 0);
    // The reloaded record has to agree, which shows that the save was taken after the charge and
    // the stamp, not between them.
    EXPECT_EQ(back.getPearl(), u.getPearl());
    EXPECT_EQ(back.sceneMap, u.sceneMap);
    EXPECT_EQ(back.missionMap[7].isLocked, 0);
    // Bought once: a second touch finds it open and charges nothing.
    EXPECT_EQ(transactions::unlockScene(u, c.scene).refusal, Refusal::AlreadyOwned);
    EXPECT_EQ(u.getPearl(), c.pearls - price);
  }
}

TEST_F(Transactions, UnlockCannonRungRefusesOrPaysExactlyThePriceInOrder) {
  // lock.conf: rung 1 is multiplier 2 at level 2 for 5 pearls, rung 2 multiplier 3 at level 3.
  struct Case {
    const char* what;
    int rung, level;
    long long pearls;
    bool rung1Bought;
    Refusal refusal;
    // For the level refusal this is the level required, for the pearl refusal the price.
    long long need;
  };
  // The out-of-order row has level 9 and 1000 pearls, so only the locked rung 1 can refuse rung 2.
  // The last row is the same purchase with rung 1 bought, and there level 3 is just enough.
  const Case cases[] = {
      {"bought from the start", 0, 9, 1000, false, Refusal::AlreadyOwned, 0},
      {"not on the ladder", 999, 9, 1000, false, Refusal::Unknown, 0},
      {"level too low", 1, 1, 1000, false, Refusal::LevelTooLow, 2},
      {"a lower rung is locked", 2, 9, 1000, false, Refusal::OutOfOrder, 2},
      {"one pearl short", 1, 2, 4, false, Refusal::NotEnoughPearls, 5},
      {"exactly the price", 1, 2, 5, false, Refusal::None, 0},
      {"the next rung once the lower is bought", 2, 3, 5, true, Refusal::None, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(User::saveFilePath());
    User u, back;
    u.setLevel(c.level);
    // Mirrors what buying rung 1 leaves behind: the rung marked 1 and the highest multiplier
    // raised to 2. Setting only one of them would give a record that no purchase produces.
    if (c.rung1Bought) {
      u.cannonMap[1] = 1;
      u.setMaxCannonLevel(2);
    }
    u.addPearl(c.pearls - u.getPearl());
    const std::map<int, int> rungsBefore = u.cannonMap;
    const int maxBefore = u.getMaxCannonLevel();
    const transactions::Result r = run(u, [&](User& x) { return transactions::unlockCannonRung(x, c.rung); }, back);
    EXPECT_EQ(r.refusal, c.refusal);
    EXPECT_EQ(r.need, c.need);
    // The highest multiplier is compared as well as the map, since a purchase changes both and a
    // refusal must change neither.
    if (!r.done()) {
      EXPECT_EQ(u.getPearl(), c.pearls);
      EXPECT_EQ(u.cannonMap, rungsBefore);
      EXPECT_EQ(u.getMaxCannonLevel(), maxBefore);
      continue;
    }
    const LockCannonInfo* row = Lock_Reader::getInstance()->getCannonInfo(c.rung);
    EXPECT_EQ(r.amount, row->pearl);
    EXPECT_EQ(u.getPearl(), c.pearls - row->pearl);
    EXPECT_EQ(u.cannonMap[c.rung], 1);
    // The highest cannon becomes the rung's multiplier, not its index: rung 1 gives 2, rung 2
    // gives 3.
    EXPECT_EQ(u.getMaxCannonLevel(), row->beishu);
    EXPECT_EQ(back.cannonMap, u.cannonMap);
    EXPECT_EQ(back.getMaxCannonLevel(), row->beishu);
    EXPECT_EQ(back.getPearl(), u.getPearl());
    // The rungs bought here are followed by one that is a single multiplier higher. After rung 1
    // (multiplier 2) the lowest locked one is 3, after rung 2 it is 4.
    EXPECT_EQ(transactions::lowestLockedMultiplier(u), static_cast<unsigned>(row->beishu + 1));
    EXPECT_EQ(transactions::unlockCannonRung(u, c.rung).refusal, Refusal::AlreadyOwned);
  }
}

TEST_F(Transactions, CreditLoginRewardPaysTheDaysGoldAndNothingOutsideTheWeek) {
  // fish_baozou.conf [LoginReward]: 500, 800, ... 5000 gold for days 1 to 7.
  const struct {
    int day;
    // Also decides the expected refusal below: a row with 0 gold must come back as Unknown.
    long long gold;  // 0: no such day
  } cases[] = {{0, 0}, {1, 500}, {4, 1500}, {7, 5000}, {8, 0}, {-3, 0}};
  // Days 1 and 7 are the edges that pay; 0, 8 and -3 lie outside on both sides and must leave the
  // gold unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.day);
    fs::remove(User::saveFilePath());
    User u, back;
    const long long start = u.getGold();
    const transactions::Result r = run(u, [&](User& x) { return transactions::creditLoginReward(x, c.day); }, back);
    EXPECT_EQ(r.refusal, c.gold ? Refusal::None : Refusal::Unknown);
    EXPECT_EQ(r.amount, c.gold);
    EXPECT_EQ(u.getGold(), start + c.gold);
    if (r.done()) {
      EXPECT_EQ(back.getGold(), start + c.gold);
    }
  }
}

TEST_F(Transactions, APurchasesSaveLeavesTheFrameFreeAndLandsASecondOfPlayLater) {
  engine::Director* d = engine::Director::getInstance();
  engine::ManualClock clock;
  // Play time moves only when the test advances this clock, so the measured wait does not depend
  // on how fast the machine is.
  d->setClock(&clock);
  d->setAnimationInterval(0.04);
  d->startAnimation();
  SaveWriter& w = SaveWriter::instance();
  // The gate has to be in place before the purchase, or the writer could finish the save before a
  // frame had any reason to wait.
  Gate gate;
  gate.install();
  User u;
  // Exactly the price of scene 1, so the reloaded record must show 0 pearls.
  u.addPearl(90 - u.getPearl());
  const uint64_t before = w.submitted();
  ASSERT_TRUE(transactions::unlockScene(u, 1).done());  // returns with the writer held
  ASSERT_EQ(w.submitted(), before + 1);
  // Frames are counted only once the writer is inside the held write.
  gate.waitForWriter(1);
  // Frames of 0.04 s until one waits for the writer (a watchdog lets it go after 0.5 s).
  const double waitedAt = playTimeOfTheFrameThatWaits(gate, 60, 0.04, [&] {
    clock.advance(0.04);
    d->mainLoop();
  });
  // The tolerance of 0.1 s is two and a half frames, since a wait can only begin on a frame
  // boundary.
  EXPECT_NEAR(waitedAt, User::kSaveLandsWithin, 0.1);
  // The flush waits for the write in progress, so the gate is opened first.
  gate.open();
  w.flush();
  User back;
  ASSERT_TRUE(back.loadFileFromDisk());
  EXPECT_EQ(back.getPearl(), 0);
}

TEST_F(Transactions, PayMissionPaysTheRecordsMissionOnceAndLeavesTheSaveToThePeriodicOne) {
  const struct {
    const char* what;
    bool inRecord;
    int paidBefore;
    Refusal refusal;
  } cases[] = {
      {"no such mission", false, 0, Refusal::Unknown},
      {"paid before", true, 1, Refusal::AlreadyOwned},
      {"finished, unpaid", true, 0, Refusal::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    User u;
    if (c.inRecord) {
      MissionEntity m;
      m.missionType = 2;
      m.rewardGold = 750;
      m.fishCount = 4;
      // The count stands at 3 of 4 and the payment is still expected: payMission goes by
      // hasGetGold and does not compare the progress with the target.
      m.missionProgress = 3;
      m.hasGetGold = c.paidBefore;
      u.missionMap[2] = m;
    }
    const long long gold = u.getGold();
    const uint64_t handedOver = SaveWriter::instance().submitted();
    const transactions::Result r = transactions::payMission(u, 2);
    EXPECT_EQ(r.refusal, c.refusal);
    // Holds for payments as well as refusals: the gold changes in memory and no save is handed
    // over.
    EXPECT_EQ(SaveWriter::instance().submitted(), handedOver);
    EXPECT_FALSE(fs::exists(User::saveFilePath()));
    if (!r.done()) {
      EXPECT_EQ(u.getGold(), gold);
      if (c.inRecord) {
        EXPECT_EQ(u.missionMap[2].hasGetGold, 1);
      }
      continue;
    }
    EXPECT_EQ(r.amount, 750);
    EXPECT_EQ(u.getGold(), gold + 750);
    EXPECT_EQ(u.missionMap[2].hasGetGold, 1);
    // hasGetGold is what stops a second payment, so the gold must stay the same after this call.
    EXPECT_EQ(transactions::payMission(u, 2).refusal, Refusal::AlreadyOwned);
    EXPECT_EQ(u.getGold(), gold + 750);
  }
}

// The one count of a mission: the record's, and the catch that reaches the target is counted
// and paid at once, the save left to the 3-second one.
TEST_F(Transactions, CountMissionCatchCountsOnTheRecordAndTheCompletingCatchPaysOnce) {
  const struct {
    const char* what;
    bool inRecord;
    int progress, paidBefore;
    Refusal refusal;
    int wantProgress;
    bool completed;
  } cases[] = {
      {"no such mission", false, 0, 0, Refusal::Unknown, 0, false},
      {"paid before", true, 3, 1, Refusal::AlreadyOwned, 3, false},
      {"counting", true, 1, 0, Refusal::None, 2, false},
      {"the completing catch shows the full count", true, 2, 0, Refusal::None, 3, true},
      {"a save already at the target", true, 5, 0, Refusal::None, 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    User u;
    if (c.inRecord) {
      MissionEntity m;
      m.missionType = 1;
      m.rewardGold = 640;
      m.fishCount = 3;
      m.missionProgress = c.progress;
      m.hasGetGold = c.paidBefore;
      u.missionMap[1] = m;
    }
    const long long gold = u.getGold();
    const uint64_t handedOver = SaveWriter::instance().submitted();
    const transactions::MissionCatch r = transactions::countMissionCatch(u, 1);
    EXPECT_EQ(r.refusal, c.refusal);
    EXPECT_EQ(r.completed, c.completed);
    EXPECT_EQ(SaveWriter::instance().submitted(), handedOver);
    EXPECT_FALSE(fs::exists(User::saveFilePath()));
    if (!c.inRecord) {
      // The lookup must not insert an empty mission. The loop then moves on, because the indexing
      // below would insert one itself.
      EXPECT_TRUE(u.missionMap.empty());
      continue;
    }
    EXPECT_EQ(r.progress, c.wantProgress);
    EXPECT_EQ(u.missionMap[1].missionProgress, c.wantProgress);
    // Completeness depends on the count alone, so the mission paid before, at 3 of 3, is complete
    // too.
    EXPECT_EQ(transactions::isMissionComplete(u, 1), c.wantProgress >= 3);
    const long long paid = c.completed ? 640 : 0;
    EXPECT_EQ(r.paid, paid);
    EXPECT_EQ(u.getGold(), gold + paid);
    EXPECT_EQ(u.missionMap[1].hasGetGold, c.completed || c.paidBefore ? 1 : 0);
    // Nothing more once paid: neither the count nor the gold.
    if (c.completed) {
      EXPECT_EQ(transactions::countMissionCatch(u, 1).refusal, Refusal::AlreadyOwned);
      EXPECT_EQ(u.missionMap[1].missionProgress, c.wantProgress);
      EXPECT_EQ(u.getGold(), gold + paid);
    }
  }
}

TEST_F(Transactions, CreditReliefPaysTheLevelsRowOnceAndSavesItThroughTheWriter) {
  // fish_baozou.conf [BasicLiving]: rows 1 to 8 pay 200, 300, 400, 500, 600, 800, 1000, 1200.
  const struct {
    const char* what;
    int level;
    bool more;
    int freeBefore;
    Refusal refusal;
    long long gold, nextGold;
    bool freeRampage;
    int nextLevel;
  } cases[] = {
      {"the first claim with more to come", 0, true, 1, Refusal::None, 200, 300, true, 1},
      {"the first claim, the last of the day", 0, false, 1, Refusal::None, 200, 300, false, 0},
      {"the free rampages are full", 0, true, User::kMaxFreeBaozou, Refusal::None, 200, 300, false, 1},
      {"a later claim", 3, true, 1, Refusal::None, 500, 600, false, 4},
      {"the last row", 7, true, 1, Refusal::None, 1200, 0, false, 8},
      {"below the table reads as level 0", -5, false, 1, Refusal::None, 200, 300, false, 0},
      {"past the table", 8, true, 1, Refusal::Unknown, 0, 0, false, 8},
      {"far past every table", 1 << 30, true, 1, Refusal::Unknown, 0, 0, false,
       transactions::kMaxReliefLevel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(User::saveFilePath());
    User u, back;
    u.setFreeBaozouCountUnsaved(c.freeBefore);
    const long long start = u.getGold();
    transactions::ReliefClaim claim;
    // A ReliefClaim is not a Result, so the lambda keeps the claim for the checks below and passes
    // on only its refusal, which is all run() needs to pick its disk checks.
    run(
        u,
        [&](User& x) {
          claim = transactions::creditRelief(x, c.level, c.more);
          transactions::Result r;
          r.refusal = claim.refusal;
          return r;
        },
        back);
    EXPECT_EQ(claim.refusal, c.refusal);
    EXPECT_EQ(claim.gold, c.gold);
    EXPECT_EQ(claim.nextGold, c.nextGold);
    EXPECT_EQ(claim.freeRampage, c.freeRampage);
    EXPECT_EQ(claim.nextLevel, c.nextLevel);
    EXPECT_EQ(u.getGold(), start + c.gold);
    // The count rises only together with the flag; a record at the maximum still gets the gold but
    // no extra rampage.
    EXPECT_EQ(u.getFreeBaozouCount(), c.freeBefore + (c.freeRampage ? 1 : 0));
    if (claim.done()) {
      EXPECT_EQ(back.getGold(), u.getGold());
      EXPECT_EQ(back.getFreeBaozouCount(), u.getFreeBaozouCount());
    }
  }
}
