// The cannon unlock panel: its cards (the buyable rung highlighted, "???" from the fourth
// price on), the purchases it refuses, the one it makes (saved at once, the list rebuilt
// after the animation), and the panel opened from a locked cannon in play.
#include "UnlockFixture.h"
#include "widgets/StrokeLabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/MenuItem.h"
#include "widgets/BaseMenuLayer.h"
#include "widgets/NoEnoughNoticeLayer.h"
#include "widgets/PointScrollSprite.h"
#include "progress/CannonUnlockCell.h"
#include "progress/CannonUnlockLayer.h"
#include "shooting/Role_Layer.h"

using engine::Vec2;

namespace {

// Fixture for the cannon panel: it opens the panel over the test's scene, fetches a card by its
// place in the row and translates a multiplier into its rung. The tests work on the shared player
// record and read the panel's own members, so a purchase can be checked in the record, the row and
// the save separately.
class CannonPanelTest : public UnlockTest {
 protected:
  CannonUnlockLayer* open() {
    CannonUnlockLayer* p = CannonUnlockLayer::create();
    EXPECT_NE(p, nullptr);
    scene->addChild(p, 100);
    frames(1);
    return p;
  }
  // Null when the table has no cell for the index, since dynamic_cast passes a null through;
  // callers check it with ASSERT_NE.
  CannonUnlockCell* card(CannonUnlockLayer* p, unsigned index) {
    return dynamic_cast<CannonUnlockCell*>(p->tableView->cellAtIndex(index));
  }
  // Looks a multiplier up in the lock table and returns its key, the number that cannonMap and
  // lockRungs use. A multiplier that is not in the table gives -1.
  int rungOf(int beishu) {
    for (const auto& kv : Lock_Reader::getInstance()->cannonInfos)
      if (kv.second.beishu == beishu) return kv.first;
    return -1;
  }
};

TEST_F(CannonPanelTest, ShowsTheLockedRungsWithTheNextOneHighlighted) {
  openCannonsUpTo(10);
  CannonUnlockLayer* p = open();
  // Rungs 10 (multiplier 15) to 35 (1000) are locked.
  ASSERT_EQ(p->lockRungs.size(), 26u);
  EXPECT_EQ(p->lockRungs.front(), rungOf(15));
  EXPECT_EQ(p->getMinLockCannon(), 15u);
  EXPECT_EQ(p->pointScroll->getPointCount(), 8);  // 26 * 180 / 540 = 8.67
  struct Shown {
    unsigned index;
    const char* beishu;
    const char* level;
    bool hiddenPrice;
    bool highlighted;
  };
  for (const Shown& s : {Shown{0, "15", "11", false, true}, Shown{1, "20", "12", false, false},
                         Shown{2, "25", "13", false, false}}) {
    SCOPED_TRACE(s.index);
    CannonUnlockCell* c = card(p, s.index);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->beishuLabel->getString(), s.beishu);
    EXPECT_FLOAT_EQ(c->beishuLabel->getPositionX(), 65 - 14);  // 7 left per character
    EXPECT_FLOAT_EQ(c->beishuCaption->getPositionX(), 65 - 14 + 28);
    EXPECT_EQ(c->levelLabel->getString(), s.level);
    EXPECT_EQ(c->hiddenPrice->isVisible(), s.hiddenPrice);
    EXPECT_EQ(c->priceLabel->isVisible(), !s.hiddenPrice);
    EXPECT_EQ(c->highlight->isVisible(), s.highlighted);
    EXPECT_TRUE(c->lock->isVisible());
    EXPECT_TRUE(c->cannon->isVisible());
  }
  frames(6);
  shot("unlock_cannon_panel.png");
  // The fourth card on shows "???" for its price.
  p->tableView->setContentOffset(Vec2(-540, 0));
  frames(1);
  for (unsigned i : {3u, 4u, 5u}) {
    CannonUnlockCell* c = card(p, i);
    ASSERT_NE(c, nullptr) << i;
    EXPECT_TRUE(c->hiddenPrice->isVisible()) << i;
    EXPECT_FALSE(c->priceLabel->isVisible()) << i;
  }
  // The dot is the offset's share of the row times the dot count: 1080 / 4680 * 8.
  EXPECT_EQ(p->pointScroll->getCurrentIndex(), 0);
  p->tableView->setContentOffset(Vec2(-1080, 0));
  EXPECT_EQ(p->pointScroll->getCurrentIndex(), 1);
}

TEST_F(CannonPanelTest, RefusesALowLevelAnEarlierRungOrTooFewPearls) {
  struct Case {
    const char* name;
    int level;
    long long pearls;
    unsigned index;      // the card touched: 0 is multiplier 2 (level 2, 5 pearls), 1 is 3
    const char* dialog;  // null: the pearl notice
  };
  const Case cases[] = {
      {"level 1 for a rung of level 2", 1, 100, 0, "等级不够，需要2级"},
      {"multiplier 3 before 2", 9, 100, 1, "请先解锁2倍炮"},
      {"4 pearls for a price of 5", 9, 4, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    user->resetToStartValues();
    user->setLevel(c.level);
    setPearls(c.pearls);
    const auto cannonsBefore = user->cannonMap;
    CannonUnlockLayer* p = open();
    ASSERT_EQ(p->getMinLockCannon(), 2u);
    tapAndStep(cardCentre(static_cast<int>(c.index)));
    if (c.dialog) {
      EXPECT_EQ(takeDialog(), c.dialog);
      EXPECT_EQ(p->getChildByTag(CannonUnlockLayer::kTagPearlNotice), nullptr);
    } else {
      EXPECT_EQ(takeDialog(), "");
      EXPECT_NE(dynamic_cast<NoEnoughNoticeLayer*>(p->getChildByTag(CannonUnlockLayer::kTagPearlNotice)), nullptr);
    }
    EXPECT_EQ(user->getPearl(), c.pearls);
    EXPECT_EQ(user->cannonMap, cannonsBefore);
    EXPECT_EQ(user->getMaxCannonLevel(), 1);
    EXPECT_EQ(p->getChildByTag(CannonUnlockLayer::kTagBoughtNotice), nullptr);
    EXPECT_FALSE(saveExists());
    EXPECT_TRUE(card(p, 0)->highlight->isVisible());  // the rung to buy first stays marked
    p->removeFromParent();
  }
}

TEST_F(CannonPanelTest, APurchaseIsPaidSavedAtOnceAndLeavesTheRowAfterItsAnimation) {
  user->setLevel(9);
  setPearls(12);
  NoticeRecorder notices;
  CannonUnlockLayer* p = open();
  const int rung = p->lockRungs.front();
  CannonUnlockCell* c = card(p, 0);
  tapAndStep(cardCentre(0));
  EXPECT_EQ(user->getPearl(), 7);
  EXPECT_EQ(user->cannonMap[rung], 1);
  EXPECT_EQ(user->getMaxCannonLevel(), 2);
  EXPECT_EQ(p->getMinLockCannon(), 3u);
  EXPECT_FALSE(c->lock->isVisible());
  EXPECT_FALSE(c->highlight->isVisible());
  // The purchase says so while its card opens and goes.
  auto* bought = dynamic_cast<StrokeLabelTTF*>(p->getChildByTag(CannonUnlockLayer::kTagBoughtNotice));
  ASSERT_NE(bought, nullptr) << "a bought rung gets a notice";
  EXPECT_EQ(bought->getString(), "成功解锁2倍炮");
  EXPECT_TRUE(bought->getBoundingBox().getMaxY() < p->tableView->getPositionY()) << "under the cards";
  User fresh;
  ASSERT_TRUE(reread(fresh));
  EXPECT_EQ(fresh.getPearl(), 7);
  EXPECT_EQ(fresh.getMaxCannonLevel(), 2);
  EXPECT_EQ(fresh.cannonMap[rung], 1);

  // 0.9 s of lock frames, the card hides, 0.3 s later the list is rebuilt.
  frames(23);
  EXPECT_EQ(notices.count(unlock_notice::kCannonRefreshTable), 0);
  EXPECT_FALSE(c->isVisible());
  EXPECT_NE(p->getChildByTag(CannonUnlockLayer::kTagBoughtNotice), nullptr) << "still saying so as the card goes";
  shot("unlock_cannon_bought.png");
  frames(9);
  EXPECT_EQ(notices.count(unlock_notice::kCannonRefreshTable), 1);
  ASSERT_EQ(p->lockRungs.front(), rung + 1);
  CannonUnlockCell* next = card(p, 0);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->isVisible());
  EXPECT_EQ(next->beishuLabel->getString(), "3");
  EXPECT_TRUE(next->highlight->isVisible());

  frames(20);
  EXPECT_EQ(p->getChildByTag(CannonUnlockLayer::kTagBoughtNotice), nullptr) << "gone after its two seconds";
  tapAndStep(cardCentre(0));  // 5 more pearls: multiplier 3
  EXPECT_EQ(user->getPearl(), 2);
  EXPECT_EQ(user->getMaxCannonLevel(), 3);
}

// Pearls exactly at the price buy the rung, down to none left.
TEST_F(CannonPanelTest, ExactlyThePriceBuysTheRung) {
  user->setLevel(9);
  setPearls(5);  // multiplier 2 costs 5
  CannonUnlockLayer* p = open();
  const int rung = p->lockRungs.front();
  tapAndStep(cardCentre(0));
  EXPECT_EQ(takeDialog(), "");
  EXPECT_EQ(p->getChildByTag(CannonUnlockLayer::kTagPearlNotice), nullptr);
  EXPECT_EQ(user->getPearl(), 0);
  EXPECT_EQ(user->cannonMap[rung], 1);
  EXPECT_EQ(user->getMaxCannonLevel(), 2);
}

TEST_F(CannonPanelTest, TheLockedCannonInPlayOpensThePanelAndTakesTheBoughtRung) {
  user->setLevel(9);
  setPearls(100);
  Role_Layer* role = Role_Layer::create();
  ASSERT_NE(role, nullptr);
  scene->addChild(role, 1);
  frames(1);
  role->set_cannon(2);  // above the player's 1: the lock picture and the unlock button
  ASSERT_TRUE(role->unlockButton->isVisible());
  // The button's position is in its parent's coordinates, while a tap takes a point on the screen.
  tapAndStep(role->unlockButton->getParent()->convertToWorldSpace(role->unlockButton->getPosition()));
  auto* p = dynamic_cast<CannonUnlockLayer*>(scene->getChildByTag(Role_Layer::kTagUnlockPanel));
  ASSERT_NE(p, nullptr) << "the unlock button opened no panel";
  EXPECT_EQ(p->getZOrder(), 100);
  tapAndStep(cardCentre(0));
  EXPECT_EQ(user->getMaxCannonLevel(), 2);
  // Lets the opening animation and the rebuild finish before the panel is closed.
  frames(40);

  struct Close {
    const char* how;
    bool back;
  };
  // Closing by the button or by Back hands the cannon the new top multiplier.
  for (const Close& how : {Close{"close button", false}, Close{"Back", true}}) {
    SCOPED_TRACE(how.how);
    // Puts the cannon back to 1, so the 2 expected at the end can only come from closing the
    // panel.
    role->set_cannon(1);
    // The first pass closes the panel left open by the purchase; the second finds none and opens
    // it again.
    if (!scene->getChildByTag(Role_Layer::kTagUnlockPanel)) role->unlockButtonPressed();
    p = dynamic_cast<CannonUnlockLayer*>(scene->getChildByTag(Role_Layer::kTagUnlockPanel));
    ASSERT_NE(p, nullptr);
    if (how.back) {
      director->getKeypadDispatcher()->dispatchBack();
    } else {
      engine::MenuItem* close = p->closeItem;
      tapAndStep(close->getParent()->convertToWorldSpace(close->getPosition()));
    }
    frames(1);
    EXPECT_EQ(scene->getChildByTag(Role_Layer::kTagUnlockPanel), nullptr);
    EXPECT_EQ(role->getCurrentMultiplier(), 2);
  }
}

}  // namespace
