/*
 * Narrows a menu's touch handling so it can sit on a scrolling list. A touch reaches the base menu
 * only while a selection layer exists and, if that layer names a list area, only inside it. The
 * start point is kept in beganAt_, and the end of the touch is measured against it to press or
 * cancel.
 */
#include "widgets/MyMenu.h"

#include <cmath>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/node/Layer.h"
#include "widgets/TouchLadder.h"
#include "shell/SceneManager.h"

MyMenu* MyMenu::create(std::initializer_list<engine::MenuItem*> items) { return createWithItems(items); }

MyMenu* MyMenu::createWithItems(std::initializer_list<engine::MenuItem*> items) {
  std::vector<engine::MenuItem*> list;
  for (engine::MenuItem* it : items) {
    if (!it) break;  // the list ends at the first null, as the variadic form promises
    list.push_back(it);
  }
  auto* m = new MyMenu();
  if (!m->initWithArray(list)) {
    delete m;
    return nullptr;
  }
  m->setTouchPriority(touch_ladder::kMyMenu);
  m->setSwallowsTouches(false);
  m->autorelease();
  return m;
}

bool MyMenu::onTouchBegan(engine::Touch* touch) {
  engine::Layer* select = SceneManager::getInstance()->getSceneSelectLayer();
  if (!select) return false;
  if (auto* owner = dynamic_cast<ListAreaOwner*>(select)) {
    if (engine::Node* area = owner->getListArea()) {
      engine::Vec2 p = touch->getLocation();
      // boundingBox is in the space of the area's parent, so the point has to be converted there
      // first.
      if (engine::Node* ap = area->getParent()) p = ap->convertToNodeSpace(p);
      if (!area->boundingBox().containsPoint(p)) return false;
    }
  }
  beganAt_ = touch->getLocation();
  return engine::Menu::onTouchBegan(touch);
}

void MyMenu::onTouchEnded(engine::Touch* touch) {
  // Only the net vertical distance counts: from y 100, ending at 103 presses and 104 cancels,
  // while sideways travel is ignored.
  if (std::fabs(touch->getLocation().y - beganAt_.y) <= kDragSlop)
    engine::Menu::onTouchEnded(touch);
  else
    cancelTracking();
}
