// The scene icons' menu on the scroll list: it never swallows, so the list under it still
// scrolls, and a touch that travelled more than 3 points up or down presses nothing.
#pragma once
#include <initializer_list>

#include "engine/ui/Menu.h"

// A screen with a scrolling list area says where it is; MyMenu takes touches only inside it.
class ListAreaOwner {
 public:
  virtual ~ListAreaOwner() = default;
  virtual engine::Node* getListArea() const = 0;  // null while the screen has none
};

class MyMenu : public engine::Menu {
 public:
  static constexpr float kDragSlop = 3.0f;

  static MyMenu* create(std::initializer_list<engine::MenuItem*> items);
  // The null-terminated form: MyMenu::create(a, b, nullptr).
  template <class... Items>
  static MyMenu* create(engine::MenuItem* first, Items... rest) {
    return createWithItems({first, static_cast<engine::MenuItem*>(rest)...});
  }

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

 protected:
  MyMenu() = default;
  static MyMenu* createWithItems(std::initializer_list<engine::MenuItem*> items);
  engine::Vec2 beganAt_;
};
