/*
 * Runs the panel on which locked cannon rungs are bought. The row is derived from the player's
 * cannon map, the table callbacks turn it into cards, and a touch ends in cannonTouched(), where
 * the transaction decides and the common refusals become messages. After a purchase lockRungs
 * stays as it was until the card has played its opening; the card's notification then calls
 * refreshTable(), which drops the rung from the row.
 */
#include "progress/CannonUnlockLayer.h"

#include <algorithm>
#include <cstdio>

#include "data/Lock_Reader.h"
#include "engine/base/NotificationCenter.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/CommonDialog.h"
#include "widgets/StrokeLabelTTF.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "progress/CannonUnlockCell.h"
#include "progress/Transactions.h"
#include "progress/UnlockNotices.h"
#include "progress/User.h"
#include "core/Singleton.h"
#include "sound/SoundManager.h"

using engine::Vec2;

CannonUnlockLayer* CannonUnlockLayer::create() { return engine::createAndInit<CannonUnlockLayer>(); }

bool CannonUnlockLayer::init() {
  if (!initWithTitle("BulletUnlock_Title.png")) return false;
  // Comes before buildRow() because the table callbacks count and fill their cells from lockRungs.
  rebuildList();
  buildRow();

  engine::NotificationCenter::getInstance()->addObserver(
      this, [this](engine::Ref*) { refreshTable(); }, unlock_notice::kCannonRefreshTable);
  return true;
}

void CannonUnlockLayer::keyBackClicked() {
  if (CommonDialog::isShow || Singleton<ActivityIndicator>::instance()->isShowing()) return;
  if (closeCallback) {
    engine::RefPtr<CannonUnlockLayer> keep(this);
    // Moved out and cleared before the call, so the callback runs at most once even if it leads
    // back here.
    engine::MenuCallback cb = std::move(closeCallback);
    closeCallback = nullptr;
    closeTarget = nullptr;
    cb(this);
  }
  BaseMenuLayer::keyBackClicked();
}

void CannonUnlockLayer::rebuildList() {
  lockRungs.clear();
  // A rung of an older ladder kept in the save has no row to show.
  for (const auto& kv : User::sharedUser()->cannonMap)
    if (kv.second == 0 && Lock_Reader::getInstance()->getCannonInfo(kv.first)) lockRungs.push_back(kv.first);
  calculateMinLockCannon();
}

void CannonUnlockLayer::calculateMinLockCannon() {
  minLockCannon = transactions::lowestLockedMultiplier(*User::sharedUser());
}

// The list and the lowest multiplier have to be renewed before reloadData(), since
// tableCellAtIndex() reads both.
void CannonUnlockLayer::refreshTable() {
  rebuildList();
  tableView->reloadData();
  recountPoints();
}

unsigned CannonUnlockLayer::numberOfCellsInTableView(engine::TableView*) {
  return static_cast<unsigned>(lockRungs.size());
}

engine::TableViewCell* CannonUnlockLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
  // A reused cell still carries its former rung; setCannonId() resets it. An index past the end of
  // the list leaves the cell unfilled.
  auto* cell = dynamic_cast<CannonUnlockCell*>(table->dequeueCell());
  if (!cell) cell = CannonUnlockCell::create();
  if (idx < lockRungs.size()) cell->setCannonId(lockRungs[idx], minLockCannon, static_cast<int>(idx));
  return cell;
}

void CannonUnlockLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
  auto* card = dynamic_cast<CannonUnlockCell*>(cell);
  // A card that is opening is already bought but still in the row, so touches on it are ignored.
  if (!card || card->isAnimating()) return;
  cannonTouched(card->getRung());
}

// The purchase is settled before anything is shown. What `need` means depends on the refusal: a
// player level for LevelTooLow, the multiplier to unlock first for OutOfOrder.
void CannonUnlockLayer::cannonTouched(int rung) {
  const transactions::Result bought = transactions::unlockCannonRung(*User::sharedUser(), rung);
  char text[64];
  switch (bought.refusal) {
    case transactions::Refusal::LevelTooLow:
      std::snprintf(text, sizeof text, "等级不够，需要%d级", static_cast<int>(bought.need));
      CommonDialog::show("提示", text);
      return;
    case transactions::Refusal::OutOfOrder:
      std::snprintf(text, sizeof text, "请先解锁%u倍炮", static_cast<unsigned>(bought.need));
      CommonDialog::show("提示", text);
      return;
    case transactions::Refusal::NotEnoughPearls:
      openPearlNotice();
      return;
    case transactions::Refusal::None:
      break;
    // Other refusals end without a message.
    default:
      return;
  }
  SoundManager::sharedManager()->playUnlockPressed();
  if (bought_) bought_();
  for (unsigned i = 0; i < lockRungs.size(); ++i)
    if (lockRungs[i] == rung)
      if (auto* card = dynamic_cast<CannonUnlockCell*>(tableView->cellAtIndex(i))) card->startUnlockAnimation();
  // lockRungs still holds the bought rung here, but the minimum is taken from the player's record
  // and so already names the next one to buy.
  calculateMinLockCannon();
  showBoughtNotice(User::sharedUser()->getMaxCannonLevel());
}

void CannonUnlockLayer::showBoughtNotice(int multiplier) {
  // A second purchase within two seconds would otherwise lay its notice over the first.
  removeChildByTag(kTagBoughtNotice);
  char text[64];
  std::snprintf(text, sizeof text, kBoughtText, multiplier);
  StrokeLabelTTF* label = StrokeLabelTTF::create(text, "Helvetica-Bold", 26, 2.0f, engine::Color3B(90, 45, 10),
                                                 engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
  if (!label) return;
  label->setColor(engine::Color3B(255, 226, 90));
  // Between the page dots and the panel's lower edge, clear of the cards.
  label->setPosition(Vec2(winWidth / 2.0f, tableView->getPositionY() - 45));
  label->setScale(0.6f);
  label->setCascadeOpacityEnabled(true);
  addChild(label, 20, kTagBoughtNotice);
  // The steps add up to kBoughtSeconds: 0.25 growing, 2.0 - 0.75 = 1.25 standing, 0.5 fading. The
  // constant therefore has to stay above 0.75.
  label->runAction(engine::Sequence::create(
      {engine::EaseOut::create(engine::ScaleTo::create(0.25f, 1.0f), 2.0f), engine::DelayTime::create(kBoughtSeconds - 0.75f),
       engine::FadeOut::create(0.5f), engine::RemoveSelf::create()}));
}
