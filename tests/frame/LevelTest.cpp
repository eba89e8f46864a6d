// The level rule: level-ups with their rewards and announcements, the last level, the bar.
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"

namespace {

// Feeds refreshLevel a table, a level and an experience total, then checks the level reached, the
// gold and pearls credited, the announcements and the bar, whose full width is 132. Credits are
// compared as differences, so the starting purse does not matter. Further tests cover the static
// rules for experience per shot and level pictures, and how long an announcement stays.
struct LevelCase {
  const char* name;
  std::vector<UpGrade> rows;
  int level;
  long long exp;
  int wantLevel;
  std::string wantLabel;
  float wantBar;
  long long wantGold;   // credited
  long long wantPearl;  // credited
  std::vector<std::pair<std::string, std::string>> shown;  // gold and pearls of each announcement
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class Levels : public FrameTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(Levels, FollowExperience) {
  const LevelCase& c = GetParam();
  setLevelTable(c.rows);
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  // Set after entering, so that the level-ups fall in the refreshLevel call below, once gold0 and
  // pearl0 have been read.
  user->setLevel(c.level);
  setExp(c.exp);
  const long long gold0 = user->getGold(), pearl0 = user->getPearl();
  f->refreshLevel(false);

  EXPECT_EQ(user->getLevel(), c.wantLevel);
  EXPECT_EQ(f->level_num->getString(), c.wantLabel);
  EXPECT_FLOAT_EQ(f->level_pro->getContentSize().width, c.wantBar);
  if (c.wantBar > 0) {
    EXPECT_FLOAT_EQ(f->level_pro->getContentSize().height, f->level_num->getContentSize().height);
  }
  EXPECT_EQ(user->getGold() - gold0, c.wantGold);
  EXPECT_EQ(user->getPearl() - pearl0, c.wantPearl);
  auto shown = announcements(f);
  // Has to stop the test on a mismatch, because the loop indexes c.shown by the size of shown.
  ASSERT_EQ(shown.size(), c.shown.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    ASSERT_NE(shown[i]->goldNum, nullptr);
    EXPECT_EQ(shown[i]->goldNum->getString(), c.shown[i].first);
    EXPECT_EQ(shown[i]->pearlNum->getString(), c.shown[i].second);
  }
  if (!c.shown.empty()) {
    int want = Frame_Layer::levelNameIndex(c.wantLevel);
    EXPECT_TRUE(f->levelName->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(
        "levelname_" + std::to_string(want) + ".png")));
  }
}

// A row is the experience to exceed, then gold, then pearls: level 2 ends above 300 and earns 800
// gold and 1 pearl.
const std::vector<UpGrade> kTwo = {{100, 500, 0}, {300, 800, 1}};
// The all-zero row makes level 3 the last one, which shows a full bar.
const std::vector<UpGrade> kThree = {{100, 500, 0}, {300, 800, 1}, {0, 0, 0}};
const std::vector<UpGrade> kWide = {{1000, 10, 0}, {3000, 20, 0}, {9000, 30, 0}};

// A level ends only above its threshold, so 100 stays at level 1. TwoAtOnce passes 100 and 300 in
// one call and earns 500 + 800 = 1300 gold. NarrowSpan, WideSpan and NoRowForLevel gain no level,
// and their label is expected to stay at "1" although the level was set to 2 or 7.
INSTANTIATE_TEST_SUITE_P(
    Frame, Levels,
    ::testing::Values(
        // (101 - 100) / (200 / 132) = 1
        LevelCase{"OneAbove", kTwo, 1, 101, 2, "2", 1, 500, 0, {{"500", "0"}}},
        LevelCase{"AtThreshold", kTwo, 1, 100, 1, "1", 100, 0, 0, {}},
        LevelCase{"TwoAtOnce", kThree, 1, 301, 3, "3", 132, 1300, 1, {{"500", "0"}, {"800", "1"}}},
        LevelCase{"LastLevel", kThree, 3, 5000, 3, "3", 132, 0, 0, {}},
        // a span narrower than 132 steps by 1: the bar is the experience gained in the level
        LevelCase{"NarrowSpan", kTwo, 2, 150, 2, "1", 50, 0, 0, {}},
        // (1500 - 1000) / (2000 / 132 = 15) = 33
        LevelCase{"WideSpan", kWide, 2, 1500, 2, "1", 33, 0, 0, {}},
        LevelCase{"NoRowForLevel", kTwo, 7, 9999, 7, "1", 0, 0, 0, {}}),
    [](const ::testing::TestParamInfo<LevelCase>& i) { return std::string(i.param.name); });

TEST(LevelRule, ExperiencePerShotAndLevelNames) {
  struct {
    int level, cannon, exp;
  } shots[] = {{1, 1, 100}, {2, 1, 100}, {3, 1, 66}, {4, 1, 50}, {7, 1, 28}, {200, 1, 1}, {3, 2, 100}};
  // The rows fit 200 * cannon / level, cut to a whole number and capped at 100: level 3 gives 66,
  // and with cannon 2 the 133 becomes 100.
  for (auto& s : shots) EXPECT_EQ(Frame_Layer::expPerShot(s.level, s.cannon), s.exp) << s.level;
  struct {
    int level, picture;
  } names[] = {{1, 1}, {5, 5}, {6, 6}, {7, 6}, {8, 7}, {10, 7}, {19, 10}, {20, 11}, {29, 14},
               {32, 14}, {33, 15}, {40, 16}, {41, 17}, {45, 17}};
  // Low levels have a picture each, while higher ones share: 6 and 7 both show 6, and 41 and 45
  // both show 17.
  for (auto& n : names) EXPECT_EQ(Frame_Layer::levelNameIndex(n.level), n.picture) << n.level;
}

// Entering the stage shows the record's level; the announcement takes itself away.
TEST_F(FrameTest, EnteringShowsTheLevelAndAnnouncementsGoAway) {
  setLevelTable({{100, 500, 0}, {300, 800, 1}, {0, 0, 0}});
  user->setLevel(2);
  setExp(200);
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->level_num->getString(), "2");
  EXPECT_FLOAT_EQ(f->level_pro->getContentSize().width, 100);  // (200 - 100) / (200 / 132 = 1)
  setExp(301);
  f->refreshLevel(false);
  ASSERT_EQ(announcements(f).size(), 1u);
  frames(30);  // the burst, then the panel grows
  shot("frame_levelup.png");
  // With the 30 frames before, 70 frames of 0.04 s make 2.8 s, past the announcement's end.
  frames(40);  // about 2.3 s in all
  EXPECT_TRUE(announcements(f).empty());
}

}  // namespace
