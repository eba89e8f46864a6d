// Track, group, line-up and swatch files, and the draw-without-repetition track bags.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "TempResources.h"
#include "data/PathMgr.h"
#include "engine/base/Random.h"

namespace {

// Loads a small set of path files with PathMgr and checks both the tables it builds and the random
// draws from them. SetUp writes list files, which name the data files, and the data files
// themselves, mixing good lines with malformed ones; a test then makes its own PathMgr and calls
// Init, which reads them all. Tests that need further files write them before Init. Draws are
// seeded first wherever the outcome depends on chance.
class PathFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    res.write("path/tracksmall.dat", "track/small/1.txt\n  track/small/2.txt  \nnoslash.txt\n\ntrack/small/3.txt");
    // This file exists and holds a valid point for kind 5, so its absence from the results comes
    // from its name in the list, which has no folder and no number.
    res.write("path/noslash.txt", "5\n(0,0,0,0)\n");
    // The byte order mark must be skipped for kind 5 to be read. Extra values and text after the
    // closing bracket do no harm, while a line with fewer than four values is no point.
    res.write("path/track/small/1.txt",
              "\xEF\xBB\xBF" "5, 6\n(1100, 660, 90, 0)\n(550,330,45)\n  (0, 0, 180, 1, 99) trailing\nno parens\n");
    res.write("path/track/small/2.txt", "5\r\n(110,66,10,0)\r\n");
    res.write("path/track/small/3.txt", "5,5\n(1,2,3)\n");  // no valid point, kind named twice
    res.write("path/trackbig.dat", "track/big/10.txt\n");
    res.write("path/track/big/10.txt", "7\n(0,0,0,0)\n");
    res.write("path/script.dat", "script/8.txt\nscript/9.txt\n");
    // The first line has brackets and six fields like a node, so it shows that the header is
    // skipped by position and not by its look.
    res.write("path/script/8.txt", "(header line, 1, 2, 3, 4, 5)\n(1,2,3,4,5,6)\n(1,2,3)\n(7, 8, 9, 4, -5, 6, 0)\n");
    res.write("path/script/9.txt", "only a header\n");
    res.write("path/LineUp.dat", "lineup/3.txt\nlineup/4.txt\n");
    res.write("path/lineup/3.txt", "(8, 0)\n(9)\n{----}\n(8, 25)\n(9,50,extra)\n{x}\n{}\n");
    res.write("path/lineup/4.txt", "(1, 2)\n");
    res.write("path/randSwatch.dat", "swatch/1.txt\nswatch/2.txt\n");
    // The first line here would pass as an entry too, and is likewise skipped for being first.
    res.write("path/swatch/1.txt", "(100,0,8,-1,0,0)\n(100,0,8,4,0,0)\n(50,1,9,4,0,0)\n(100,0,0,4,0,0)\n(100,0,8,4)\n");
    res.write("path/swatch/2.txt", "header\n(100,0,0,1,0,0)\n");
  }
  TempResources res;
};

TEST_F(PathFiles, TrackGrammar) {
  PathMgr m;
  m.Init();
  std::vector<Move_Point> t1 = m.GetTrack(1);
  ASSERT_EQ(t1.size(), 2u);  // the three-number line is not a point
  EXPECT_FLOAT_EQ(t1[0].point.x, 800.f);  // authoring 1100 x 660 -> 800 x 480
  EXPECT_FLOAT_EQ(t1[0].point.y, 480.f);
  EXPECT_FLOAT_EQ(t1[0].angle, 90.f);
  EXPECT_FLOAT_EQ(t1[1].angle, 180.f);
  std::vector<Move_Point> t2 = m.GetTrack(2);
  ASSERT_EQ(t2.size(), 1u);
  EXPECT_FLOAT_EQ(t2[0].point.x, 80.f);
  EXPECT_FLOAT_EQ(t2[0].point.y, 48.f);
  EXPECT_TRUE(m.GetTrack(3).empty());  // named for kind 5, but no valid point
  EXPECT_EQ(m.tracks.count(3), 0u);

  // Track 3 appears twice because its first line names kind 5 twice, and it stays listed although
  // no points were stored for it.
  EXPECT_EQ(m.pathsByKind[0][5], (std::vector<int>{1, 2, 3, 3}));
  EXPECT_EQ(m.pathsByKind[0][6], (std::vector<int>{1}));
  EXPECT_EQ(m.pathsByKind[1][7], (std::vector<int>{10}));
  EXPECT_EQ(m.GetTrack(10).size(), 1u);
  EXPECT_TRUE(m.pathsByKind[2].empty());  // list file missing
}

TEST_F(PathFiles, GroupsLineUpsAndSwatches) {
  PathMgr m;
  m.Init();
  ASSERT_EQ(m.groups.count(8), 1u);
  EXPECT_EQ(m.groups.count(9), 0u);  // no node, not stored
  std::vector<GroupNodeInfo> all = m.GetGroup(8, -1);
  ASSERT_EQ(all.size(), 2u);  // header line ignored, short line skipped
  EXPECT_EQ(all[1].kindLow, 7);
  EXPECT_EQ(all[1].kindHigh, 8);
  EXPECT_EQ(all[1].startTick, 9);
  EXPECT_EQ(all[1].trackId, 4);
  EXPECT_EQ(all[1].offsetX, -5);
  EXPECT_EQ(all[1].offsetY, 6);
  // Both nodes of group 8 use track 4, so filtering by 4 keeps both and by 5 keeps none; -1 above
  // means no filter.
  EXPECT_EQ(m.GetGroup(8, 4).size(), 2u);
  EXPECT_TRUE(m.GetGroup(8, 5).empty());
  EXPECT_TRUE(m.GetGroup(77, -1).empty());

  // File 3: the second separator replaces 31, "{}" is no separator, the end stores 32 empty.
  ASSERT_EQ(m.lineUps.size(), 3u);
  ASSERT_EQ(m.lineUps[31].size(), 2u);
  EXPECT_EQ(m.lineUps[31][0].groupId, 8);
  EXPECT_EQ(m.lineUps[31][0].delayTick, 25);
  EXPECT_EQ(m.lineUps[31][1].groupId, 9);
  EXPECT_EQ(m.lineUps[31][1].delayTick, 50);
  EXPECT_TRUE(m.lineUps[32].empty());
  EXPECT_EQ(m.lineUps.count(41), 0u);  // no separator: only number x 10 + 2
  ASSERT_EQ(m.lineUps[42].size(), 1u);

  ASSERT_EQ(m.randSwatches[1].size(), 2u);  // first line ignored, group 0 and short lines dropped
  EXPECT_EQ(m.randSwatches[1][0].trackFilter, 4);
  EXPECT_EQ(m.randSwatches[1][1].rate, 50);
  EXPECT_EQ(m.randSwatches[1][1].reserved, 1);
  EXPECT_EQ(m.randSwatches[1][1].groupId, 9);
  EXPECT_EQ(m.randSwatches[1][1].trackFilter, 4);
  EXPECT_TRUE(m.randSwatches[2].empty());
  // A swatch file without a usable entry and a number that was not listed give the same answer, a
  // node with groupId -1.
  EXPECT_EQ(m.GetRandSwatchNode(2).groupId, -1);
  EXPECT_EQ(m.GetRandSwatchNode(5).groupId, -1);
  engine::Random::seed(3);
  bool sawRate50 = false;
  // Entry two is the only one with rate 50, so seeing it once in 100 draws shows that draws are
  // not stuck on the first entry.
  for (int i = 0; i < 100; ++i) sawRate50 |= m.GetRandSwatchNode(1).rate == 50;
  EXPECT_TRUE(sawRate50);
}

TEST_F(PathFiles, LongLinesAreReadWhole) {
  // The padding puts more than 1200 characters on both the kind line and the point line. The x
  // value 550 sits behind it and scales to 550 * 800 / 1100 = 400.
  std::string pad(1200, ' ');
  res.write("path/tracktask.dat", "track/task/5.txt\n");
  res.write("path/track/task/5.txt", "22" + pad + "\n(" + pad + "550, 330, 45, 0)\n");
  PathMgr m;
  m.Init();
  ASSERT_EQ(m.GetTrack(5).size(), 1u);
  EXPECT_FLOAT_EQ(m.GetTrack(5)[0].point.x, 400.f);
  EXPECT_EQ(m.pathsByKind[2][22], (std::vector<int>{5}));
}

TEST_F(PathFiles, InitTwiceGivesTheSameTables) {
  PathMgr m;
  m.Init();
  auto tracks = m.tracks.size();
  auto kinds = m.pathsByKind[0];
  auto groups = m.groups.size();
  auto lineUps = m.lineUps.size();
  m.Init();
  EXPECT_EQ(m.tracks.size(), tracks);
  // Compared by content, since a second Init that appended to the lists would give {1, 2, 3, 3, 1,
  // 2, 3, 3} under the same key.
  EXPECT_EQ(m.pathsByKind[0], kinds);
  EXPECT_EQ(m.groups.size(), groups);
  EXPECT_EQ(m.lineUps.size(), lineUps);
}

TEST_F(PathFiles, BagsHandOutEveryTrackOncePerCycle) {
  PathMgr m;
  m.Init();
  engine::Random::seed(11);
  for (int cycle = 0; cycle < 5; ++cycle) {
    std::vector<int> drawn;
    // Kind 5 has four entries, so four draws empty the bag exactly and the next cycle starts from
    // a full one. The order is random, hence the sort; track 3 comes twice because it is listed
    // twice.
    for (int i = 0; i < 4; ++i) drawn.push_back(m.GetTrackIdByFishType(5, 0));
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 3})) << "cycle " << cycle;
  }
  EXPECT_EQ(m.GetTrackIdByFishType(6, 0), 1);
  // A bag with a single track is refilled at once and hands out the same track again.
  EXPECT_EQ(m.GetTrackIdByFishType(6, 0), 1);
  // -1 covers an unknown kind, a list whose file is absent (2) and list numbers outside 0 to 2.
  EXPECT_EQ(m.GetTrackIdByFishType(9, 0), -1);
  EXPECT_EQ(m.GetTrackIdByFishType(5, 2), -1);
  EXPECT_EQ(m.GetTrackIdByFishType(5, 3), -1);
  EXPECT_EQ(m.GetTrackIdByFishType(5, -1), -1);
}

TEST_F(PathFiles, RandomLineUpCoversEveryKey) {
  PathMgr m;
  m.Init();
  engine::Random::seed(5);
  std::map<size_t, int> sizes;
  // The three stored line-ups have different sizes, so the size alone tells which one was drawn.
  for (int i = 0; i < 200; ++i) ++sizes[m.GetRandomLineUp().size()];
  EXPECT_EQ(sizes.size(), 3u);  // 2 nodes (31), 0 (32), 1 (42)
  // Without Init there is nothing to draw from, and the result is an empty line-up.
  PathMgr empty;
  EXPECT_TRUE(empty.GetRandomLineUp().empty());
}

}  // namespace
