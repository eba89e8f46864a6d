// The mission board read from its layout: the rows, their locks following the unlocks, and
// where a touch on a row leads.
#include "MissionsFixture.h"
#include "engine/base/NotificationCenter.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "panels/MissonLayer.h"
#include "panels/MissonTabelCell.h"
#include "panels/SceneUnlockLayer.h"
#include "shell/SceneManager.h"

namespace {

MissionEntity mission(int type, int stage, int picture, int count, int progress, int reward, int locked,
                      int paid = 0) {
  MissionEntity m;
  m.missionType = type;
  m.stageId = stage;
  m.fishPreIndex = picture;
  m.fishType = picture;
  m.fishCount = count;
  m.missionProgress = progress;
  m.rewardGold = reward;
  m.isLocked = locked;
  m.hasGetGold = paid;
  return m;
}

}  // namespace

class BoardTest : public MissionsTest {
 protected:
  void SetUp() override {
    MissionsTest::SetUp();
    user->sceneMap[2] = -1;  // scene 3 open for good, scene 6 locked
    user->missionMap = {{0, mission(0, 0, 3, 25, 3, 512, 0)},
                        {1, mission(1, 2, 8, 30, 0, 1200, 1)},  // stale lock: the board recomputes it
                        {2, mission(2, 5, 14, 12, 0, 900, 0)}};
  }
  void open() {
    board = MissonLayer::createFromLayout();
    ASSERT_NE(board, nullptr);
    board->setMissionData(user->missionMap);
    scene->addChild(board, MissonLayer::kDepth, MissonLayer::kTag);
    frames(2);
    ASSERT_NE(board->tableView, nullptr);
  }
  MissonTabelCell* row(unsigned i) { return dynamic_cast<MissonTabelCell*>(board->tableView->cellAtIndex(i)); }
  // The middle of a row's part that the view shows.
  engine::Vec2 rowPoint(unsigned i) {
    engine::Rect view = board->tableView->getViewRect();
    engine::Vec2 corner = row(i)->convertToWorldSpace(engine::Vec2(0, 0));
    float lo = std::max(corner.y, view.getMinY()), hi = std::min(corner.y + MissonLayer::kRowHeight, view.getMaxY());
    return engine::Vec2(corner.x + MissonLayer::kRowWidth / 2, (lo + hi) / 2);
  }

  // The scenes of the unlock panels open on the board.
  std::vector<int> opened() {
    std::vector<int> out;
    for (engine::Node* c : board->getChildren())
      if (auto* u = dynamic_cast<SceneUnlockLayer*>(c)) {
        EXPECT_EQ(u->getZOrder(), MissonLayer::kDepth);
        out.push_back(u->getCurrentSelectSceneId());
      }
    return out;
  }

  MissonLayer* board = nullptr;
};

TEST_F(BoardTest, RowsShowTheMissionsAndTheTableSitsWhereTheBoardSays) {
  open();
  engine::Rect view = board->tableView->getViewRect();
  EXPECT_NEAR(view.getMinX(), 141, 0.01);
  EXPECT_NEAR(view.getMinY(), 104, 0.01);
  EXPECT_NEAR(view.size.width, 518, 0.01);
  EXPECT_NEAR(view.size.height, 271.6, 0.01);
  EXPECT_EQ(board->tableView->numberOfCells(), 3u);
  EXPECT_EQ(scene->getChildByTag(302), board);

  struct Want {
    const char* progress;
    const char* reward;
    const char* text;
    bool lock;
  };
  const Want want[] = {{"3/25", "512", "任务描述:在任务场景中捕获25条任务鱼", false},
                       {"0/30", "1200", "任务描述:在任务场景中捕获30条任务鱼", false},
                       {"0/12", "900", "任务描述:在任务场景中捕获12条任务鱼", true}};
  for (unsigned i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    MissonTabelCell* r = row(i);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ttf_fishnumber->getString(), want[i].progress);
    EXPECT_EQ(r->ttf_rewardgold->getString(), want[i].reward);
    EXPECT_EQ(r->ttf_missiondes->getString(), want[i].text);
    EXPECT_EQ(r->missionlock->isVisible(), want[i].lock);
    // the fish stands mirrored across the diagonal inside its 36 by 74 slot
    EXPECT_FLOAT_EQ(r->sp_fishpic->getRotationX(), 90);
    EXPECT_FLOAT_EQ(r->sp_fishpic->getRotationY(), 270);
    engine::Rect box = r->sp_fishpic->getBoundingBox();
    EXPECT_LE(box.size.width, MissonTabelCell::kFishSlotWidth + 0.01);
    EXPECT_LE(box.size.height, MissonTabelCell::kFishSlotHeight + 0.01);
    EXPECT_FLOAT_EQ(r->sp_fishpic->getScaleX(), r->sp_fishpic->getScaleY());  // not squashed
    EXPECT_TRUE(box.size.width > MissonTabelCell::kFishSlotWidth - 0.01 ||
                box.size.height > MissonTabelCell::kFishSlotHeight - 0.01);  // fills the slot one way
  }
  const std::string shown[] = {"sceneIco_01.png", "sceneIco_03.png", "sceneIco_06.png"};
  for (unsigned i = 0; i < 3; ++i)
    EXPECT_EQ(row(i)->sp_stagepic->displayFrame(),
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(shown[i]));
  shot("missions_board.png");
}

TEST_F(BoardTest, LocksFollowTheUnlockedScenes) {
  open();
  EXPECT_EQ(board->missionData().at(1).isLocked, 0);
  EXPECT_EQ(board->missionData().at(2).isLocked, 1);
  user->sceneMap[5] = -1;
  engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_UNLOCKSCENE_BEFOREANIMATION");
  frames(1);
  EXPECT_EQ(board->missionData().at(2).isLocked, 0);
  EXPECT_FALSE(row(2)->missionlock->isVisible());
  // the first mission's lock is never recomputed (scene 1 is always open)
  EXPECT_EQ(board->missionData().at(0).isLocked, 0);
}

TEST_F(BoardTest, ARowOpensTheUnlockPanelOrItsSceneAndAPaidRowNothing) {
  user->missionMap[0].hasGetGold = 1;
  open();
  EXPECT_EQ(row(0)->ttf_fishnumber->getString(), "已完成");

  tap(rowPoint(0));  // paid
  EXPECT_TRUE(opened().empty());
  EXPECT_NE(SceneManager::getInstance()->getCurrentSceneType(), kPlayLoading);

  tap(rowPoint(2));  // scene 6 locked
  EXPECT_EQ(opened(), std::vector<int>{5});
  frames(2);
  shot("missions_board_unlock.png");
  // The board's rows beneath the panel hear nothing: with the scene bought, a tap on the panel
  // below its cards, over that row, neither plays the scene nor opens a second panel.
  user->sceneMap[5] = -1;
  engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_UNLOCKSCENE_BEFOREANIMATION");
  tap(engine::Vec2(400, 112));
  EXPECT_EQ(opened(), std::vector<int>{5});
  EXPECT_NE(SceneManager::getInstance()->getCurrentSceneType(), kPlayLoading);
  user->sceneMap[5] = 0;
  engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_UNLOCKSCENE_BEFOREANIMATION");
  for (engine::Node* c : std::vector<engine::Node*>(board->getChildren()))
    if (auto* u = dynamic_cast<SceneUnlockLayer*>(c)) u->remove();
  frames(1);
  EXPECT_NE(SceneManager::getInstance()->getCurrentSceneType(), kPlayLoading);

  tap(rowPoint(1));  // scene 3 open: play it
  EXPECT_TRUE(opened().empty());  // no second panel
  EXPECT_EQ(Game_Config::getGameConfig()->sceneId, 3);
  EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneType(), kPlayLoading);
}

// A mission the generator could not make leaves its row empty, and a touch there does nothing.
TEST_F(BoardTest, AMissingMissionLeavesAnEmptyRow) {
  user->missionMap.erase(1);
  open();
  EXPECT_FALSE(row(1)->isVisible());
  EXPECT_TRUE(row(0)->isVisible());
  const SceneType before = SceneManager::getInstance()->getCurrentSceneType();
  tap(rowPoint(1));
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneType(), before);
}
