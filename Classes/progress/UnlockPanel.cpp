/*
 * Builds the sideways card row of an unlock panel and keeps its page dots in step with scrolling.
 * The table is loaded before the dots are made, because their count comes from its content width.
 * Later scrolls only move the current dot, while a reload that changes the width needs
 * recountPoints again.
 */
#include "progress/UnlockPanel.h"

#include <algorithm>
#include <cmath>

#include "widgets/NoEnoughNoticeLayer.h"
#include "widgets/PointScrollSprite.h"

bool UnlockPanel::initWithTitle(const char* titleFrame) {
  if (!BaseMenuLayer::init()) return false;
  titleFrameName = titleFrame;
  titleHeight += 5;
  setLabelTitle();
  setTouchEnabled(true);
  return true;
}

void UnlockPanel::buildRow() {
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
}

engine::Size UnlockPanel::cellSizeForTable(engine::TableView*) { return engine::Size(kCellWidth, kTableHeight); }

void UnlockPanel::recountPoints() {
  const float content = tableView->getContentSize().width;
  // A partial view adds no dot: seven cards are 1260 wide, 1260 / 540 is 2.33, so two dots.
  pointScroll->initWithPointCount(std::max(static_cast<int>(content / kTableWidth), 1));
  updatePoint();
}

void UnlockPanel::updatePoint() {
  const float content = tableView->getContentSize().width;
  if (content <= 0) return;
  // Scrolling towards later cards makes the offset negative; at -720 of those 1260, 720 / 1260 * 2
  // is 1.14, index 1.
  const float at = -tableView->getContentOffset().x / content * pointScroll->getPointCount();
  pointScroll->setCurrentIndex(static_cast<int>(std::floor(at)));
}

void UnlockPanel::scrollViewDidScroll(engine::ScrollView*) {
  // The delegate is set before the dots exist, so a scroll reported during buildRow's reload must
  // be skipped.
  if (pointScroll) updatePoint();
}

void UnlockPanel::openPearlNotice() {
  // The tag keeps repeated calls from stacking notices.
  if (getChildByTag(kTagPearlNotice)) return;
  if (NoEnoughNoticeLayer* notice = NoEnoughNoticeLayer::createFromLayout()) {
    addChild(notice, 100, kTagPearlNotice);
    notice->showPearlNotice();
  }
}
