#include "progress/SceneUnlockLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/NotificationCenter.h"
#include "engine/sprite/SpriteFrame.h"
#include "widgets/CommonDialog.h"
#include "widgets/TouchLadder.h"
#include "progress/SceneUnlockCell.h"
#include "progress/Transactions.h"
#include "progress/UnlockNotices.h"
#include "progress/User.h"
#include "core/Game_Config.h"
#include "shell/SceneManager.h"
#include "core/TextureManager.h"
#include "sound/SoundManager.h"
#include "data/Lock_Reader.h"

using engine::Vec2;

SceneUnlockLayer* SceneUnlockLayer::create() { return engine::createAndInit<SceneUnlockLayer>(); }

bool SceneUnlockLayer::init() {
  if (!initWithTitle("SceneUnlock_Title.png")) return false;
  // The scene pictures live in the scene-selection sheet; the mission board may open the
  // panel before that screen has loaded it.
  if (!engine::SpriteFrameCache::getInstance()->spriteFrameByName("sceneIco_01.png"))
    TextureManager::getInstance()->addTextureToMemory("SceneSelect.plist", kGameTypeMenu);

  // Only scenes the game has a price for: the record keeps room for more scenes than it has.
  for (int id : User::sharedUser()->getLockSceneIds())
    if (Lock_Reader::getInstance()->getSceneInfo(id)) lockSceneIds.push_back(id);
  selectedSceneId = lockSceneIds.empty() ? -1 : lockSceneIds.front();

  buildRow();

  engine::NotificationCenter::getInstance()->addObserver(
      this, [this](engine::Ref*) { refreshTable(); }, unlock_notice::kSceneRefreshTable);
  return true;
}

void SceneUnlockLayer::onEnter() {
  BaseMenuLayer::onEnter();
  // Asked before the panel and its close button, so a card's touch is the table's.
  tableView->setTouchPriority(getTouchPriority() - 10);
}

unsigned SceneUnlockLayer::numberOfCellsInTableView(engine::TableView*) {
  return static_cast<unsigned>(lockSceneIds.size());
}

engine::TableViewCell* SceneUnlockLayer::tableCellAtIndex(engine::TableView* table, unsigned idx) {
  auto* cell = dynamic_cast<SceneUnlockCell*>(table->dequeueCell());
  if (!cell) cell = SceneUnlockCell::create();
  if (idx < lockSceneIds.size()) cell->setSceneId(lockSceneIds[idx], selectedSceneId);
  return cell;
}

void SceneUnlockLayer::setCurrentSelectSceneId(int sceneId) {
  selectedSceneId = sceneId;
  auto it = std::find(lockSceneIds.begin(), lockSceneIds.end(), sceneId);
  if (it != lockSceneIds.end()) {
    const int i = static_cast<int>(it - lockSceneIds.begin());
    const int n = static_cast<int>(lockSceneIds.size());
    float x = 0;
    if (i >= 2 && (i < n - 2 || n < 3))
      x = kCellWidth - kCellWidth * static_cast<float>(i);
    else if (i >= 2)
      x = kTableWidth - tableView->getContentSize().width;  // the end of the row
    tableView->setContentOffset(Vec2(x, 0), false);
  }
  updatePoint();
  engine::NotificationCenter::getInstance()->postNotification(unlock_notice::kSceneRefreshCell,
                                                              IdText::create(sceneId));
}

void SceneUnlockLayer::refreshTable() {
  const Vec2 offset = tableView->getContentOffset();
  tableView->reloadData();
  tableView->setContentOffset(offset, false);
  recountPoints();
}

void SceneUnlockLayer::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
  auto* card = dynamic_cast<SceneUnlockCell*>(cell);
  if (!card || card->isAnimating()) return;
  sceneTouched(card->getSceneId());
}

void SceneUnlockLayer::sceneTouched(int sceneId) {
  selectedSceneId = sceneId;
  engine::NotificationCenter::getInstance()->postNotification(unlock_notice::kSceneRefreshCell,
                                                              IdText::create(sceneId));
  const transactions::Result bought = transactions::unlockScene(*User::sharedUser(), sceneId);
  switch (bought.refusal) {
    case transactions::Refusal::AlreadyOwned:
      SoundManager::sharedManager()->playButtonPressed();
      tableView->setTouchEnabled(false);
      Game_Config::getGameConfig()->sceneId = sceneId + 1;
      SceneManager::getInstance()->setCurrentSceneType(kPlayLoading);
      return;
    case transactions::Refusal::CannonTooLow: {
      char text[64];
      std::snprintf(text, sizeof text, kNeedCannonFormat, static_cast<int>(bought.need));
      CommonDialog::show("提示", text);
      return;
    }
    case transactions::Refusal::NotEnoughPearls:
      openPearlNotice();
      return;
    case transactions::Refusal::None:
      SoundManager::sharedManager()->playUnlockPressed();
      for (unsigned i = 0; i < lockSceneIds.size(); ++i)
        if (lockSceneIds[i] == sceneId)
          if (auto* card = dynamic_cast<SceneUnlockCell*>(tableView->cellAtIndex(i))) card->startUnlockAnimation();
      engine::NotificationCenter::getInstance()->postNotification(unlock_notice::kSceneSelectRefreshTable);
      return;
    default:
      return;  // a scene without its price cannot be bought
  }
}
