#include "progress/SceneUnlockLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/NotificationCenter.h"
#include "engine/sprite/SpriteFrame.h"
#include "frontend/CommonDialog.h"
#include "frontend/NoEnoughNoticeLayer.h"
#include "frontend/PointScrollSprite.h"
#include "frontend/TouchLadder.h"
#include "progress/SceneUnlockCell.h"
#include "progress/UnlockNotices.h"
#include "progress/User.h"
#include "shell/Game_Config.h"
#include "shell/SceneManager.h"
#include "shell/TextureManager.h"
#include "sound/SoundManager.h"
#include "data/Lock_Reader.h"

using engine::Vec2;

SceneUnlockLayer* SceneUnlockLayer::create() {
  auto* made = new SceneUnlockLayer();
  if (!made->init()) {
    delete made;
    return nullptr;
  }
  made->autorelease();
  return made;
}

bool SceneUnlockLayer::init() {
  if (!BaseMenuLayer::init()) return false;
  titleFrameName = "SceneUnlock_Title.png";
  titleHeight += 5;
  setLabelTitle();
  setTouchEnabled(true);
  // The scene pictures live in the scene-selection sheet; the mission board may open the
  // panel before that screen has loaded it.
  if (!engine::SpriteFrameCache::getInstance()->spriteFrameByName("sceneIco_01.png"))
    TextureManager::getInstance()->addTextureToMemory("SceneSelect.plist", kGameTypeMenu);

  // Only scenes the game has a price for: the record keeps room for more scenes than it has.
  for (int id : User::sharedUser()->getLockSceneIds())
    if (Lock_Reader::getInstance()->getSceneInfo(id)) lockSceneIds.push_back(id);
  selectedSceneId = lockSceneIds.empty() ? -1 : lockSceneIds.front();

  tableView = engine::TableView::create(this, engine::Size(kTableWidth, kTableHeight));
  tableView->setDirection(engine::ScrollView::Direction::HORIZONTAL);
  tableView->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TOP_DOWN);
  tableView->setDelegate(this);
  tableView->setPosition((winWidth - kTableWidth) / 2, winHeight / 2.0f - 112.7f);
  tableView->setTouchPriority(getTouchPriority() - 1);
  addChild(tableView, 1);
  tableView->reloadData();

  pointScroll = PointScrollSprite::create();
  pointScroll->setPosition(winWidth / 2.0f, tableView->getPositionY() - 17);
  addChild(pointScroll, 1);
  recountPoints();

  engine::NotificationCenter::getInstance()->addObserver(
      this, [this](engine::Ref*) { refreshTable(); }, unlock_notice::kSceneRefreshTable);
  return true;
}

void SceneUnlockLayer::onEnter() {
  BaseMenuLayer::onEnter();
  // Asked before the panel and its close button, so a card's touch is the table's.
  tableView->setTouchPriority(getTouchPriority() - 10);
}

engine::Size SceneUnlockLayer::cellSizeForTable(engine::TableView*) {
  return engine::Size(kCellWidth, kTableHeight);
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

void SceneUnlockLayer::recountPoints() {
  const float content = tableView->getContentSize().width;
  int count = static_cast<int>(content / kTableWidth);
  pointScroll->initWithPointCount(std::max(count, 1));
  updatePoint();
}

void SceneUnlockLayer::updatePoint() {
  const float content = tableView->getContentSize().width;
  if (content <= 0) return;
  const float at = -tableView->getContentOffset().x / content * pointScroll->getPointCount();
  pointScroll->setCurrentIndex(static_cast<int>(std::floor(at)));
}

void SceneUnlockLayer::scrollViewDidScroll(engine::ScrollView*) {
  if (pointScroll) updatePoint();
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
  User* user = User::sharedUser();
  const std::vector<int> open = user->getUnlockSceneIds();
  if (std::find(open.begin(), open.end(), sceneId) != open.end()) {
    SoundManager::sharedManager()->playButtonPressed();
    tableView->setTouchEnabled(false);
    Game_Config::getGameConfig()->sceneId = sceneId + 1;
    SceneManager::getInstance()->setCurrentSceneType(kPlayLoading);
    return;
  }
  const LockSceneInfo* row = Lock_Reader::getInstance()->getSceneInfo(sceneId);
  if (!row) return;  // a scene without its price cannot be bought
  if (user->getMaxCannonLevel() < row->minBeishu) {
    char text[64];
    std::snprintf(text, sizeof text, kNeedCannonFormat, row->minBeishu);
    CommonDialog::show("提示", text);
    return;
  }
  const long long price = std::max(row->pearl, 0);
  auto entry = user->sceneMap.find(sceneId);
  if (user->getPearl() >= price && entry != user->sceneMap.end()) {
    SoundManager::sharedManager()->playUnlockPressed();
    user->reducePearl(price);
    // A stamp of 0 reads as locked: a clock at the epoch still records an unlock.
    entry->second = static_cast<int>(std::max<long long>(User::hooks().nowSeconds(), 1));
    // Before the animation tells the mission board, and before the save, so both see it.
    user->updateMissonSceneLockState(sceneId, false);
    for (unsigned i = 0; i < lockSceneIds.size(); ++i)
      if (lockSceneIds[i] == sceneId)
        if (auto* card = dynamic_cast<SceneUnlockCell*>(tableView->cellAtIndex(i))) card->startUnlockAnimation();
    user->saveFileToDisk();
    engine::NotificationCenter::getInstance()->postNotification(unlock_notice::kSceneSelectRefreshTable);
    return;
  }
  if (entry == user->sceneMap.end()) return;
  if (getChildByTag(kTagPearlNotice)) return;
  if (NoEnoughNoticeLayer* notice = NoEnoughNoticeLayer::createFromLayout()) {
    addChild(notice, 100, kTagPearlNotice);
    notice->showPearlNotice();
  }
}
