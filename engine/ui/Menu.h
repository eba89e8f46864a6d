// A menu: a layer that owns menu items and takes touches for them with the usual
// press-inside, release-inside rule. The item under the finger is selected while it stays
// there; releasing on the same item activates it; moving off unselects it; a cancelled
// touch activates nothing. The menu swallows the touches it claims, at its own priority.
#pragma once
#include <initializer_list>
#include <vector>

#include "engine/node/Layer.h"
#include "engine/ui/MenuItem.h"

namespace engine {

class Touch;

class Menu : public Layer {
 public:
  enum class State { WAITING, TRACKING_TOUCH };
  static constexpr int kDefaultTouchPriority = -128;

  static Menu* create();
  static Menu* create(std::initializer_list<MenuItem*> items);
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  bool initWithArray(const std::vector<MenuItem*>& items);

  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  State getState() const { return state_; }
  MenuItem* getSelectedItem() const { return selectedItem_.get(); }

  void alignItemsVertically(float padding = 5);
  void alignItemsHorizontally(float padding = 5);
  void alignItemsVerticallyWithPadding(float padding) { alignItemsVertically(padding); }
  void alignItemsHorizontallyWithPadding(float padding) { alignItemsHorizontally(padding); }

  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;
  void onExit() override;

  // Drops the touch being tracked without activating anything (MyMenu's drag rule).
  void cancelTracking();
  // The enabled, visible item whose box holds a point given in world (design) coordinates.
  MenuItem* itemForLocation(const Vec2& worldPoint);

 protected:
  Menu() = default;
  State state_ = State::WAITING;
  RefPtr<MenuItem> selectedItem_;  // kept alive: a callback may remove it mid-touch
  bool enabled_ = true;
};

}  // namespace engine
