// The scene unlock panel: which scenes it lists, where it scrolls for a chosen scene, the
// purchases it refuses, the one it makes (saved at once, its notices posted), the timed
// relock, and the tap that starts play on a bought scene.
#include <cstdio>

#include "UnlockFixture.h"
#include "data/Lock_Reader.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "frontend/FrontPanels.h"
#include "widgets/NoEnoughNoticeLayer.h"
#include "widgets/PointScrollSprite.h"
#include "progress/CannonUnlockLayer.h"
#include "progress/SceneUnlockCell.h"
#include "progress/SceneUnlockLayer.h"

using engine::Vec2;

namespace {

constexpr long long kOneShort = -1;  // a case's pearls: one short of the scene's price

// The price in the real table, so the cases follow the table's tuning.
long long price(int sceneId) {
  const LockSceneInfo* row = Lock_Reader::getInstance()->getSceneInfo(sceneId);
  return row ? row->pearl : -1;
}

class ScenePanelTest : public UnlockTest {
 protected:
  SceneUnlockLayer* open() {
    SceneUnlockLayer* p = SceneUnlockLayer::create();
    EXPECT_NE(p, nullptr);
    scene->addChild(p, 100);
    frames(1);
    return p;
  }
  SceneUnlockCell* cardOf(SceneUnlockLayer* p, int sceneId) {
    for (unsigned i = 0; i < p->lockSceneIds.size(); ++i)
      if (p->lockSceneIds[i] == sceneId) return dynamic_cast<SceneUnlockCell*>(p->tableView->cellAtIndex(i));
    return nullptr;
  }
  // Where the card of a scene is on the screen at the panel's current offset.
  Vec2 centreOf(SceneUnlockCell* c) { return c->convertToWorldSpace(Vec2(90, 122)); }
};

TEST_F(ScenePanelTest, ListsTheLockedScenesThatHaveAPriceAndHighlightsTheFirst) {
  SceneUnlockLayer* p = open();
  // Scenes 1 to 9 of the ten the game has; the record's room for thirty lists none beyond.
  ASSERT_EQ(p->lockSceneIds.size(), 9u);
  EXPECT_EQ(p->lockSceneIds.front(), 1);
  EXPECT_EQ(p->lockSceneIds.back(), 9);
  EXPECT_EQ(p->getCurrentSelectSceneId(), 1);
  EXPECT_EQ(p->pointScroll->getPointCount(), 3);  // 9 cards of 180 over a view of 540
  EXPECT_EQ(p->tableView->getPosition(), Vec2(130, 240 - 112.7f));
  EXPECT_FLOAT_EQ(p->pointScroll->getPositionY(), 240 - 112.7f - 17);
  SceneUnlockCell* first = cardOf(p, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->highlight->isVisible());
  EXPECT_TRUE(first->lock->isVisible());
  EXPECT_EQ(first->priceLabel->getString(), std::to_string(price(1)));  // [SCENE] 2
  SceneUnlockCell* third = cardOf(p, 3);
  ASSERT_NE(third, nullptr);
  EXPECT_FALSE(third->highlight->isVisible());
  EXPECT_EQ(third->beishuLabel->getString(), "10");
  // The caption follows the digits: 13 points a character from x 70.
  EXPECT_FLOAT_EQ(third->beishuCaption->getPositionX(), 70 + 26);
  // The highlight pulses between 100 and 255.
  int low = 255, high = 0;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    low = std::min<int>(low, first->highlight->getOpacity());
    high = std::max<int>(high, first->highlight->getOpacity());
  }
  EXPECT_LE(low, 115);
  EXPECT_GE(high, 245);
  shot("unlock_scene_panel.png");
}

TEST_F(ScenePanelTest, SelectingAScrollsToItsOffsetAndHighlightsOnlyItsCard) {
  struct Case {
    int lockedFrom;  // scenes lockedFrom .. 9 locked
    int pick;        // the list index chosen
    float offset;
    int dot;
  };
  // 9 locked: the end of the row is 540 - 1620 = -1080 and 3 dots; 8 locked: 540 - 1440 = -900
  // and 2 dots. The dot is the offset's share of the row times the dot count.
  const Case cases[] = {
      {1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, -180, 0}, {1, 4, -540, 1}, {1, 6, -900, 1}, {1, 7, -1080, 2},
      {1, 8, -1080, 2}, {2, 4, -540, 0}, {2, 7, -900, 1}, {8, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "locked from " << c.lockedFrom << ", index " << c.pick);
    user->resetToStartValues();
    for (int s = 1; s < c.lockedFrom; ++s) user->sceneMap[s] = -1;
    NoticeRecorder notices;
    SceneUnlockLayer* p = open();
    const int id = p->lockSceneIds.at(c.pick);
    p->setCurrentSelectSceneId(id);
    frames(1);
    EXPECT_FLOAT_EQ(p->tableView->getContentOffset().x, c.offset);
    EXPECT_EQ(p->pointScroll->getCurrentIndex(), c.dot);
    EXPECT_EQ(notices.heard.back(), std::string(unlock_notice::kSceneRefreshCell) + " " + std::to_string(id));
    for (unsigned i = 0; i < p->lockSceneIds.size(); ++i) {
      auto* card = dynamic_cast<SceneUnlockCell*>(p->tableView->cellAtIndex(i));
      if (!card) continue;
      EXPECT_EQ(card->highlight->isVisible(), card->getSceneId() == id) << "card of scene " << card->getSceneId();
    }
    p->removeFromParent();
  }
}

TEST_F(ScenePanelTest, TheFrontScreensOpenItOnTheSceneTheyName) {
  struct Case {
    int scene;
    int selected;
    float offset;
  };
  for (const Case& c : {Case{-1, 1, 0}, Case{5, 5, -540}}) {
    SCOPED_TRACE(c.scene);
    auto* p = dynamic_cast<SceneUnlockLayer*>(front_panels::sceneUnlock(c.scene));
    ASSERT_NE(p, nullptr);
    scene->addChild(p, 100);
    frames(1);
    EXPECT_EQ(p->getCurrentSelectSceneId(), c.selected);
    EXPECT_FLOAT_EQ(p->tableView->getContentOffset().x, c.offset);
    p->removeFromParent();
  }
  engine::Node* cannons = front_panels::cannonUnlock();
  EXPECT_NE(dynamic_cast<CannonUnlockLayer*>(cannons), nullptr);
}

TEST_F(ScenePanelTest, RefusesWithoutTheMultiplierOrThePearlsAndChangesNothing) {
  struct Case {
    const char* name;
    int scene;
    int maxBeishu;
    long long pearls;
    const char* dialog;  // null: the pearl notice instead
  };
  const Case cases[] = {
      {"scene 8 needs 100, the cannon reaches 50", 7, 50, 100000, "请先解锁100倍炮"},
      {"scene 3 needs 5, the cannon reaches 4", 2, 4, 100000, "请先解锁5倍炮"},
      {"one pearl short of the price", 2, 5, kOneShort, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user->resetToStartValues();
    openCannonsUpTo(c.maxBeishu);
    const long long pearls = c.pearls == kOneShort ? price(c.scene) - 1 : c.pearls;
    setPearls(pearls);
    SceneUnlockLayer* p = open();
    p->setCurrentSelectSceneId(c.scene);
    frames(1);
    SceneUnlockCell* card = cardOf(p, c.scene);
    ASSERT_NE(card, nullptr);
    tapAndStep(centreOf(card));
    EXPECT_EQ(p->getCurrentSelectSceneId(), c.scene);
    if (c.dialog) {
      EXPECT_EQ(takeDialog(), c.dialog);
      EXPECT_EQ(p->getChildByTag(SceneUnlockLayer::kTagPearlNotice), nullptr);
    } else {
      EXPECT_EQ(takeDialog(), "");
      EXPECT_NE(dynamic_cast<NoEnoughNoticeLayer*>(p->getChildByTag(SceneUnlockLayer::kTagPearlNotice)), nullptr);
    }
    EXPECT_EQ(user->getPearl(), pearls);
    EXPECT_EQ(user->sceneMap[c.scene], 0);
    EXPECT_TRUE(card->lock->isVisible());
    EXPECT_FALSE(saveExists());
    p->removeFromParent();
  }
}

TEST_F(ScenePanelTest, APurchaseIsPaidSavedAtOnceAndOpensPlayOnTheNextTap) {
  openCannonsUpTo(5);
  setPearls(price(2) + 140);
  MissionEntity m;
  m.stageId = 2;
  m.isLocked = 1;
  user->missionMap[2] = m;
  NoticeRecorder notices;
  SceneUnlockLayer* p = open();
  p->setCurrentSelectSceneId(2);
  SceneUnlockCell* card = cardOf(p, 2);
  ASSERT_NE(card, nullptr);
  notices.heard.clear();
  tapAndStep(centreOf(card));

  EXPECT_EQ(user->getPearl(), 140);
  EXPECT_EQ(user->sceneMap[2], clock.unixSeconds());
  EXPECT_EQ(user->missionMap[2].isLocked, 0);
  EXPECT_FALSE(card->lock->isVisible());
  EXPECT_TRUE(card->unlockAnimation->isVisible());
  const std::vector<std::string> atOnce = {std::string(unlock_notice::kSceneRefreshCell) + " 2",
                                           unlock_notice::kSceneBeforeAnimation,
                                           unlock_notice::kSceneSelectRefreshTable};
  EXPECT_EQ(notices.heard, atOnce);
  // The save holds the purchase before any periodic save could have run.
  User fresh;
  ASSERT_TRUE(reread(fresh));
  EXPECT_EQ(fresh.getPearl(), 140);
  EXPECT_EQ(fresh.sceneMap[2], user->sceneMap[2]);
  EXPECT_EQ(fresh.missionMap[2].isLocked, 0);
  frames(12);
  shot("unlock_scene_opening.png");

  // Two frames of 0.15 s three times, then the panel reloads at the same offset.
  frames(12);
  EXPECT_EQ(notices.count(unlock_notice::kSceneRefreshTable), 1);
  SceneUnlockCell* reloaded = cardOf(p, 2);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_FALSE(reloaded->lock->isVisible());
  EXPECT_FALSE(reloaded->unlockAnimation->isVisible());
  EXPECT_EQ(p->lockSceneIds.size(), 9u);  // the bought scene keeps its card

  engine::RefPtr<SceneUnlockLayer> keep(p);  // the switch of screen drops the scene it is on
  tapAndStep(centreOf(reloaded));
  EXPECT_EQ(Game_Config::getGameConfig()->sceneId, 3);
  EXPECT_EQ(SceneManager::getInstance()->getCurrentSceneType(), kPlayLoading);
  EXPECT_FALSE(p->tableView->isTouchEnabled());
  EXPECT_EQ(user->getPearl(), 140);
}

TEST_F(ScenePanelTest, ATimedUnlockLapsesAndCanBeBoughtAgain) {
  // Scene 4 reopens for 86400 s ([4] TOLL_LOCK_AGAIN); scene 5 for good.
  openCannonsUpTo(20);
  const long long start = 2 * price(3) + price(4) + 100;
  setPearls(start);
  SceneUnlockLayer* p = open();
  for (int id : {3, 4}) {
    p->setCurrentSelectSceneId(id);
    frames(1);
    tapAndStep(centreOf(cardOf(p, id)));
    frames(25);
  }
  EXPECT_EQ(user->getPearl(), start - price(3) - price(4));
  const long long bought = user->sceneMap[3];
  p->removeFromParent();
  frames(1);

  struct Case {
    long long later;
    bool scene3Listed;
  };
  for (const Case& c : {Case{86399, false}, Case{86400, true}}) {
    SCOPED_TRACE(c.later);
    clock.setUnixSeconds(bought + c.later);
    SceneUnlockLayer* again = open();
    const auto& ids = again->lockSceneIds;
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 3), c.scene3Listed ? 1 : 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 4), 0);
    if (c.scene3Listed) {
      SceneUnlockCell* card = cardOf(again, 3);
      ASSERT_NE(card, nullptr);
      EXPECT_TRUE(card->lock->isVisible());
      tapAndStep(centreOf(card));  // locked again: a second purchase, not a play
      EXPECT_EQ(user->getPearl(), start - price(3) - price(4) - price(3));
      EXPECT_EQ(user->sceneMap[3], bought + c.later);
      EXPECT_EQ(Game_Config::getGameConfig()->sceneId, 1);
    }
    again->removeFromParent();
    frames(1);
  }
}

}  // namespace
