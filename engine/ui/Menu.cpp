/*
 * Follows one touch at a time across the child items and activates the one under the finger on
 * release. The state goes from waiting to tracking when a touch lands on a usable item, and back
 * on end, cancel or exit; while tracking, selectedItem_ is the highlighted item, or null when the
 * finger is off them all. Two helpers lay the children out in a centred column or row.
 */
#include "engine/ui/Menu.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/input/Touch.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
  return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  auto* m = new Menu();
  if (m->initWithArray(items)) {
    m->autorelease();
    return m;
  }
  delete m;
  return nullptr;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  setTouchPriority(kDefaultTouchPriority);
  setTouchEnabled(true);
  // A menu covers the window and sits at its centre, so items placed at (0, 0) are centred.
  Size win = Director::getInstance()->getWinSize();
  setContentSize(win);
  setPosition(Vec2(win.width / 2, win.height / 2));
  // Rising z puts later items on top, matching the reverse search in itemForLocation. Null entries
  // are skipped and use up no z.
  int z = 0;
  for (MenuItem* it : items)
    if (it) addChild(it, z++);
  return true;
}

MenuItem* Menu::itemForLocation(const Vec2& worldPoint) {
  Vec2 local = convertToNodeSpace(worldPoint);
  // Later children draw on top, so they are asked first.
  const auto& kids = getChildren();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
  // A second touch is refused while one is being tracked.
  if (state_ != State::WAITING || !isVisible() || !enabled_) return false;
  // A hidden ancestor hides the menu without changing its own flag, so the whole chain is checked.
  for (Node* p = getParent(); p; p = p->getParent())
    if (!p->isVisible()) return false;
  MenuItem* item = itemForLocation(touch->getLocation());
  if (!item) return false;
  selectedItem_ = item;
  item->selected();
  state_ = State::TRACKING_TOUCH;
  return true;
}

void Menu::onTouchMoved(Touch* touch) {
  if (state_ != State::TRACKING_TOUCH) return;
  MenuItem* item = itemForLocation(touch->getLocation());
  if (item == selectedItem_.get()) return;
  if (selectedItem_) selectedItem_->unselected();
  // May become null when the finger slides off; tracking goes on, so sliding back selects an item
  // again.
  selectedItem_ = item;
  if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
  if (state_ != State::TRACKING_TOUCH) return;
  // The release point decides, even when no move reported the way there.
  onTouchMoved(touch);
  // State and selection are reset before activate, so if the action takes the menu off the scene,
  // onExit finds nothing left to cancel. The local reference keeps the item alive meanwhile.
  state_ = State::WAITING;
  RefPtr<MenuItem> item = selectedItem_;
  selectedItem_.reset();
  if (item) {
    item->unselected();
    item->activate();
  }
}

void Menu::onTouchCancelled(Touch* /*touch*/) { cancelTracking(); }

void Menu::cancelTracking() {
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_.reset();
  state_ = State::WAITING;
}

void Menu::onExit() {
  // Without this, a menu removed mid-touch would stay in tracking and refuse every later touch.
  cancelTracking();
  Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
  std::vector<Node*> items(getChildren().begin(), getChildren().end());
  // Starting at -padding cancels the one gap too many. Heights 40 and 60 with padding 10 give 110,
  // so y starts at 55 and the items land at 35 and -25.
  float h = -padding;
  for (Node* n : items) h += n->getContentSize().height * n->getScaleY() + padding;
  float y = h / 2;
  for (Node* n : items) {
    float ih = n->getContentSize().height * n->getScaleY();
    n->setPosition(Vec2(0, y - ih / 2));
    y -= ih + padding;
  }
}

void Menu::alignItemsHorizontally(float padding) {
  std::vector<Node*> items(getChildren().begin(), getChildren().end());
  // Same sum as for the column, but running from the left edge at -w / 2 towards the right.
  float w = -padding;
  for (Node* n : items) w += n->getContentSize().width * n->getScaleX() + padding;
  float x = -w / 2;
  for (Node* n : items) {
    float iw = n->getContentSize().width * n->getScaleX();
    n->setPosition(Vec2(x + iw / 2, 0));
    x += iw + padding;
  }
}

}  // namespace engine
