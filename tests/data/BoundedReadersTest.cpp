// Table and path files with numbers beyond what the game can use: every reader bounds them
// where it reads them, so the arithmetic after (row number - 1, file number * 10 + 2, start tick
// plus delay) stays in range. The sanitizer build aborts on any overflow here.
#include <gtest/gtest.h>

#include "TempResources.h"
#include "data/BaoZouReader.h"
#include "data/FishReader.h"
#include "data/FishTaskReader.h"
#include "data/Lock_Reader.h"
#include "data/PathMgr.h"
#include "data/Scene_Reader.h"

namespace {

// Feeds the readers numbers past the range of int and float and checks what they store. Each test
// writes small files through TempResources, lets one reader or PathMgr load them, then compares
// keys and fields with the limit, negated for negative input. The limit is 1073741823, so two
// bounded numbers add up to at most 2147483646 and still fit an int. Keys that readers store as
// row number minus one show up as kMax - 1 and -kMax - 1, which proves the bound came before the
// subtraction.
constexpr int kMax = kCfgMaxNumber;

// Keys come out in the container's own order; the expected lists are written in ascending order to
// match.
template <class M>
std::vector<int> keys(const M& m) {
  std::vector<int> k;
  for (const auto& kv : m) k.push_back(kv.first);
  return k;
}

TEST(BoundedReaders, RowNumbersAtTheLimitsKeepTheirRowsInRange) {
  TempResources res;
  res.write("fish_baozou.conf",
            "[UpGrade]\n2147483647 = 2147483647, 1e300, -99999999999\n-2147483648 = 1,2,3\n"
            "[BasicLiving]\n99999999999999999999 = 5, 2147483648\n"
            "[ReliefGold]\naidlimit_gold = 99999999999\naid_time = -99999999999\n");
  BaoZouReader* b = BaoZouReader::getInstance();
  ASSERT_TRUE(b->read());
  EXPECT_EQ(keys(b->upGrades), (std::vector<int>{-kMax - 1, kMax - 1}));
  EXPECT_EQ(b->upGrades[kMax - 1].exp, kMax);
  EXPECT_EQ(b->upGrades[kMax - 1].gold, 1);  // "1e300": the leading digits
  EXPECT_EQ(b->upGrades[kMax - 1].pearl, -kMax);
  // The getter takes the number as the row gave it after bounding, kMax, although the stored key
  // is kMax - 1.
  ASSERT_NE(b->getUpGrade(kMax), nullptr);
  // The row number has twenty digits, more than 64 bits can hold, and still lands on kMax. Gold is
  // the second value of the row.
  EXPECT_EQ(b->getBasicLiving(kMax)->gold, kMax);
  EXPECT_EQ(b->aidlimitGold, kMax);
  EXPECT_EQ(b->aidTime, -kMax);

  res.write("lock.conf", "[CANNON]\n2147483647 = 2147483647, 1, 2\n[SCENE]\n-2147483648 = 99999999999, 1\n");
  Lock_Reader* l = Lock_Reader::getInstance();
  ASSERT_TRUE(l->read());
  // Cannon rows keep their number as the key, while scene rows below are stored one lower.
  EXPECT_EQ(keys(l->cannonInfos), std::vector<int>{kMax});
  EXPECT_EQ(l->cannonInfos[kMax].beishu, kMax);
  EXPECT_EQ(keys(l->sceneInfos), std::vector<int>{-kMax - 1});
  EXPECT_EQ(l->sceneInfos[-kMax - 1].pearl, kMax);

  res.write("toll.conf", "[2147483648]\nTOLL_GATE_BACKGROUND = -2147483648, 2147483647\n"
                         "TOLL_LOCK_AGAIN = 99999999999\n");
  Scene_Reader* s = Scene_Reader::getInstance();
  ASSERT_TRUE(s->read());
  ASSERT_NE(s->getSceneInfo(kMax - 1), nullptr);
  // Background numbers are shifted down by one like the section number; lockAgain is not.
  EXPECT_EQ(s->getSceneInfo(kMax - 1)->backgrounds, (std::vector<int>{-kMax - 1, kMax - 1}));
  EXPECT_EQ(s->getSceneInfo(kMax - 1)->lockAgain, kMax);

  res.write("task.conf", "[1]\nopen = 2147483647, -2147483648\ntime2147483647 = 1e300\n");
  std::vector<FishTaskInfo> tasks;
  ASSERT_TRUE(FishTaskReader::read(tasks, 1));
  // The two values of open make the two tasks. No expectation names the time line, whose key also
  // carries a huge number; the read only has to succeed with it present.
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks[0].taskType, kMax);
  EXPECT_EQ(tasks[1].taskType, -kMax);

  res.write("toll1_fish.conf", "[2147483647]\nLIFE_GOLD_VALUE = 99999999999, -99999999999\n");
  FishReader* f = GetFishReader();
  ASSERT_TRUE(f->Init(1));
  // Each end of the range is bounded by itself, so a minimum above the maximum is kept as written.
  EXPECT_EQ(f->GetFish(kMax).minLifeGold, kMax);
  EXPECT_EQ(f->GetFish(kMax).maxLifeGold, -kMax);
}

class BoundedPaths : public ::testing::Test {
 protected:
  TempResources res;
};

TEST_F(BoundedPaths, FileNumbersBeyondTheLimitAreSkipped) {
  res.write("path/LineUp.dat", "lineup/2147483647.txt\nlineup/100000001.txt\nlineup/100000000.txt\nlineup/-2147483648.txt\n");
  // All four files exist, so a number absent from the keys was dropped for its size and not for
  // want of a file.
  for (const char* n : {"2147483647", "100000001", "100000000", "-2147483648"})
    res.write(std::string("path/lineup/") + n + ".txt", "(1, 2)\n{sep}\n(3, 4)\n");
  res.write("path/randSwatch.dat", "swatch/99999999999.txt\n");
  res.write("path/swatch/99999999999.txt", "h\n(100,0,8,4,0,0)\n");
  PathMgr m;
  m.Init();
  // 100000000 is the largest file number taken here: times 10 plus 1 for the part closed by the
  // separator, plus 2 for the rest. 100000001 is already skipped.
  EXPECT_EQ(keys(m.lineUps), (std::vector<int>{1000000001, 1000000002}));
  EXPECT_TRUE(m.randSwatches.empty());
}

TEST_F(BoundedPaths, NumbersInsideTheFilesAreBounded) {
  res.write("path/tracksmall.dat", "t/1.txt\n");
  res.write("path/t/1.txt", "2147483647\n(1e300, -1e300, nan, 0)\n(inf, 5, 1e-300, 0)\n");
  res.write("path/script.dat", "g/4.txt\n");
  res.write("path/g/4.txt", "h\n(99999999999, -99999999999, 2147483647, 1, 2147483647, -2147483648)\n");
  PathMgr m;
  m.Init();
  std::vector<Move_Point> t = m.GetTrack(1);
  ASSERT_EQ(t.size(), 2u);
  // The value is bounded first and scaled from 1100 x 660 to 800 x 480 afterwards, so the stored
  // coordinate is below the limit.
  EXPECT_FLOAT_EQ(t[0].point.x, kCfgMaxFloat * 800.f / 1100.f);
  EXPECT_FLOAT_EQ(t[0].point.y, -kCfgMaxFloat * 480.f / 660.f);
  EXPECT_EQ(t[0].angle, 0.f);  // not a number reads 0
  EXPECT_FLOAT_EQ(t[1].point.x, kCfgMaxFloat * 800.f / 1100.f);
  // The kind on the track file's first line is bounded as well, and the track is filed under kMax.
  EXPECT_EQ(m.pathsByKind[0][kMax], std::vector<int>{1});
  std::vector<GroupNodeInfo> g = m.GetGroup(4, -1);
  ASSERT_EQ(g.size(), 1u);
  EXPECT_EQ(g[0].kindLow, kMax);
  EXPECT_EQ(g[0].kindHigh, -kMax);
  EXPECT_EQ(g[0].startTick, kMax);
  EXPECT_GT(g[0].startTick + kMax, 0) << "a start tick plus a delay still fits";
  EXPECT_EQ(g[0].offsetY, -kMax);
}

// A line-up or swatch list naming files that are not there adds nothing: every stored line-up
// is one a file holds, so no random draw comes back empty for a missing file.
TEST_F(BoundedPaths, MissingDataFilesAddNothing) {
  res.write("path/LineUp.dat", "lineup/3.txt\nlineup/4.txt\nlineup/5.txt\n");
  res.write("path/lineup/4.txt", "(1, 2)\n");
  res.write("path/randSwatch.dat", "swatch/1.txt\nswatch/2.txt\n");
  res.write("path/swatch/2.txt", "h\n(100,0,8,4,0,0)\n");
  res.write("path/tracksmall.dat", "t/1.txt\nt/2.txt\n");
  res.write("path/t/2.txt", "5\n(0,0,0,0)\n");
  PathMgr m;
  m.Init();
  // Only file 4 exists and it has no separator, so its single key is 4 * 10 + 2.
  EXPECT_EQ(keys(m.lineUps), std::vector<int>{42});
  EXPECT_EQ(keys(m.randSwatches), std::vector<int>{2});
  EXPECT_EQ(keys(m.tracks), std::vector<int>{2});
  EXPECT_EQ(m.pathsByKind[0][5], std::vector<int>{2});
  // With one stored line-up each draw must return it; an empty entry left by file 3 or 5 would
  // turn up in some of the draws.
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(m.GetRandomLineUp().empty());
}

}  // namespace
