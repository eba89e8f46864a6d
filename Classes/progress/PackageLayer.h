// The package panel: fifteen item slots, the first two holding strengthening stones whose
// description opens over the panel (depth 1200); a touch elsewhere on the panel closes it.
#pragma once
#include "widgets/BaseMenuLayer.h"

namespace engine {
class Menu;
class Sprite;
}  // namespace engine

class PackageLayer : public BaseMenuLayer {
 public:
  static constexpr int kSlots = 15;
  static constexpr int kSlotsPerRow = 5;
  static constexpr int kItems = 2;  // slots with something in them
  static constexpr int kIntroDepth = 1200;
  static constexpr int kIntroTag = 1201;

  struct Item {
    const char* name;
    const char* description;
    const char* use;
  };
  static const Item kItemTable[kItems];

  static PackageLayer* create();
  bool init() override;

  void menuCallBack(engine::Ref* sender);
  void showPropertyIntro(int tag);
  bool onTouchBegan(engine::Touch* touch) override;

  bool isIntroOpen() const { return introOpen_; }
  engine::Sprite* intro() const { return intro_; }
  engine::Menu* slotMenu() const { return slotMenu_; }

 protected:
  PackageLayer() = default;
  template <class T, class... A>
  friend T* engine::createAndInit(A&&... args);

 private:
  void closeIntro();

  bool introOpen_ = false;
  engine::Sprite* intro_ = nullptr;  // a child of this panel while open
  engine::Menu* slotMenu_ = nullptr;
};
