// The mission of the scene: which one the frame takes, how it shows it, and the catch that
// completes it paying once.
#include <map>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/MenuItem.h"
#include "progress/Transactions.h"

namespace {

// Builds an unlocked mission row. The stage counts from 0 where scene ids count from 1, so stage 0
// belongs to scene 1, the one SetUp selects. A paid value of 1 goes into hasGetGold and takes the
// mission out of the choice. A test that sets another fishPreIndex must first register a frame for
// it, as the picture is looked up by that number.
MissionEntity mission(int type, int stage, int paid, int count = 5, int reward = 300, int progress = 0) {
  MissionEntity m;
  m.missionType = type;
  m.stageId = stage;
  m.isLocked = 0;
  m.hasGetGold = paid;
  m.fishPreIndex = 3;
  m.fishType = 4;
  m.fishCount = count;
  m.rewardGold = reward;
  m.missionProgress = progress;
  return m;
}

// One row of the choice table. In PaidOneSkipped, scene 3 looks for stage 2; type 1 fits but is
// paid, so type 2 is taken. Scene 0 goes by type 0 whatever its stage: a type 0 mission of stage 7
// is taken, and once type 0 is paid nothing else replaces it.
struct ChoiceCase {
  const char* name;
  int sceneId;
  std::vector<MissionEntity> missions;
  int wantType;  // -1: the mission frame is hidden
};
// GoogleTest finds this by argument type when it prints a parameter; without it a failing case
// would be shown as raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class MissionChoice : public FrameTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(MissionChoice, TakesTheSceneUnpaidMission) {
  const ChoiceCase& c = GetParam();
  // The map is keyed by type, so two missions of one type in a case would overwrite each other.
  // Missions and scene id must both be in place before enterFrame, because the frame picks its
  // mission on the way in.
  for (auto& m : c.missions) user->missionMap[m.missionType] = m;
  Game_Config::getGameConfig()->sceneId = c.sceneId;
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  Game_Config* config = Game_Config::getGameConfig();
  EXPECT_EQ(config->currentMission.missionType, c.wantType);
  if (c.wantType < 0) {
    EXPECT_EQ(f->missionprogress, nullptr);
    EXPECT_EQ(f->missonbg, nullptr);
    // catches are not counted without a mission frame
    transactions::countMissionCatch(*user, config->currentMission.missionType);
    // Called although missionprogress is null here, so the update has to cope with a frame that
    // shows no mission.
    f->updateMissionProgress();
    // The cases that want -1 all start their missions at progress 0, so any other number means a
    // catch was counted. A new case of this sort must start at 0 too.
    for (auto& [type, m] : user->missionMap) EXPECT_EQ(m.missionProgress, 0) << type;
    return;
  }
  // A reference into the record, not a copy, so the label is compared with what the record holds
  // now: "2/5" for PaidOneSkipped.
  const MissionEntity& m = user->missionMap[c.wantType];
  ASSERT_NE(f->missionprogress, nullptr);
  EXPECT_EQ(f->missionprogress->getString(), std::to_string(m.missionProgress) + "/" + std::to_string(m.fishCount));
  EXPECT_EQ(user->missionMap[config->currentMission.missionType].missionProgress, m.missionProgress);
  EXPECT_EQ(f->missionGoldNum->getString(), std::to_string(m.rewardGold));
  EXPECT_FALSE(f->missiongold->isVisible());
  EXPECT_EQ(f->missionGoldNum->getParent(), f->missonbg);
  EXPECT_FLOAT_EQ(f->missionfish->getRotation(), -90);
}

// The case name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Frame, MissionChoice,
    ::testing::Values(
        ChoiceCase{"PaidOneSkipped", 3, {mission(1, 2, 1), mission(2, 2, 0, 5, 300, 2)}, 2},
        ChoiceCase{"FirstUnpaidInTypeOrder", 2, {mission(0, 1, 0), mission(1, 1, 0)}, 0},
        ChoiceCase{"OtherSceneOnly", 4, {mission(0, 1, 0), mission(1, 2, 0)}, -1},
        ChoiceCase{"AllPaid", 2, {mission(0, 1, 1), mission(2, 1, 1)}, -1},
        ChoiceCase{"FreshStart", 1, {}, -1},
        ChoiceCase{"SceneZeroTakesTypeZero", 0, {mission(1, 5, 0), mission(0, 7, 0)}, 0},
        ChoiceCase{"SceneZeroTypeZeroPaid", 0, {mission(0, 0, 1), mission(1, 0, 0)}, -1}),
    [](const ::testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

// The reward number shrinks for six digits; the fish picture fits a 36-point slot.
TEST_F(FrameTest, RewardScaleAndFishPictureFit) {
  // A picture 30 wide fits and keeps its size. One 72 wide is scaled on each axis by itself: 36 /
  // 72 = 0.5 across and 74 / 40 = 1.85 up, so its proportions change. Both pictures are 40 high,
  // so the width decides. The rewards sit on either side of the step to six digits.
  struct {
    int reward;
    float scale;
    float fishWidth;
    float wantSx, wantSy;
  } cases[] = {{100000, 0.6f, 30, 1, 1}, {99999, 1.0f, 72, 0.5f, 74.0f / 40}};
  engine::Texture2D* tex = engine::Sprite::createWithSpriteFrameName("mission_gold01.png")->getTexture();
  for (auto& c : cases) {
    SCOPED_TRACE(c.reward);
    // Registers a picture of the case's width under the name that fishPreIndex 93 leads to. The
    // second pass reuses the name, so its frame has to replace the first one's, and it must happen
    // before enterFrame.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(tex, engine::Rect(0, 0, c.fishWidth, 40)), "93_01.png");
    MissionEntity m = mission(0, 0, 0, 5, c.reward);
    m.fishPreIndex = 93;
    user->missionMap = {{0, m}};
    Game_Config::getGameConfig()->sceneId = 1;
    Frame_Layer* f = enterFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_FLOAT_EQ(f->missionGoldNum->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(f->missionfish->getContentSize().width, c.fishWidth);
    EXPECT_FLOAT_EQ(f->missionfish->getScaleX(), c.wantSx);
    EXPECT_FLOAT_EQ(f->missionfish->getScaleY(), c.wantSy);
    f->removeFromParent();
    frames(1);
  }
}

// Catches as the fish layer reports them: it counts on the record, then tells the frame.
TEST_F(FrameTest, TheCompletingCatchPaysOnceAndHidesTheFrame) {
  // Type 1 for scene 1, already at 1 of 3 and worth 700, so the second catch from here completes
  // it.
  user->missionMap = {{1, mission(1, 0, 0, 3, 700, 1)}};
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  Game_Config* config = Game_Config::getGameConfig();
  const long long gold0 = user->getGold();
  // Record first, then frame, since the update reads the count it shows and pays on. The null
  // check matters from the third call on: the completing catch takes the label away.
  auto catchOne = [&] {
    transactions::countMissionCatch(*user, config->currentMission.missionType);
    if (f->missionprogress) f->updateMissionProgress();
  };
  catchOne();
  EXPECT_EQ(f->missionprogress->getString(), "2/3");
  EXPECT_EQ(user->missionMap[1].missionProgress, 2);
  EXPECT_EQ(user->getGold(), gold0);
  catchOne();
  EXPECT_EQ(user->getGold(), gold0 + 700);
  EXPECT_EQ(user->missionMap[1].hasGetGold, 1);
  EXPECT_EQ(user->missionMap[1].missionProgress, 3);  // the completing catch is counted too
  EXPECT_EQ(f->missionprogress, nullptr);
  EXPECT_EQ(f->missonbg, nullptr);
  EXPECT_NE(f->getChildByTag(Frame_Layer::kTagMissionFinished), nullptr);
  catchOne();
  f->updateMissionProgress();  // even when called regardless
  EXPECT_EQ(user->getGold(), gold0 + 700);
  frames(8);  // the gold rain starts after 0.2 s
  EXPECT_NE(f->getChildByTag(Frame_Layer::kTagMissionGold), nullptr);
  // Eleven frames, 0.44 s, have now passed since the catch, so the picture has the gold rain under
  // way.
  frames(3);
  shot("frame_mission_finished.png");
  frames(150);  // 6 s: every coin has fallen and the announcement is gone
  EXPECT_EQ(f->getChildByTag(Frame_Layer::kTagMissionGold), nullptr);
  EXPECT_EQ(f->getChildByTag(Frame_Layer::kTagMissionFinished), nullptr);
}

TEST_F(FrameTest, MissionButtonPaysACompleteMissionOnce) {
  user->missionMap = {{2, mission(2, 0, 0, 4, 250, 1)}};
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->menuItem_mission, nullptr);
  EXPECT_EQ(f->menuItem_mission->getTag(), Frame_Layer::kMissionButtonTag);
  const long long gold0 = user->getGold();
  engine::MenuItemImage* button = f->menuItem_mission;
  // Paying takes the mission frame down, and the button may go with it. The extra reference keeps
  // the pointer valid for the second press and is given back at the end.
  button->retain();
  f->missionOp(button);  // not complete yet
  EXPECT_EQ(user->getGold(), gold0);
  // Written straight to the record without telling the frame, so the 250 can come from the button
  // press alone and not from the catch path.
  user->missionMap[2].missionProgress = 4;
  f->missionOp(button);
  f->missionOp(button);
  EXPECT_EQ(user->getGold(), gold0 + 250);
  EXPECT_EQ(user->missionMap[2].hasGetGold, 1);
  EXPECT_EQ(f->missonbg, nullptr);
  EXPECT_EQ(f->getChildByTag(Frame_Layer::kTagMissionFinished), nullptr);  // no announcement
  button->release();
}

TEST_F(FrameTest, ScreenshotWithAMission) {
  setLevelTable({{2500, 210, 5}, {5300, 270, 5}, {0, 0, 0}});
  setExp(1200);
  user->missionMap = {{0, mission(0, 0, 0, 20, 5000, 7)}};
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Gold.plist");  // as the play loading does
  Frame_Layer* f = enterFrame();
  ASSERT_NE(f, nullptr);
  frames(2);
  shot("frame_mission.png");
  EXPECT_EQ(f->missionprogress->getString(), "7/20");
  // The reward figure sits beside a coin, as on the mission board, not beside a warning dot.
  ASSERT_NE(f->label_jiangli, nullptr);
  EXPECT_TRUE(f->label_jiangli->isFrameDisplayed(
      engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("1_coin_01.png")));
}

}  // namespace
