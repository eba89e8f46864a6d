/*
 * Builds the contact rows from one table of picture names and ties each row's button to a handler.
 * init does all the layout once, and the handlers read the contact from Settings at the moment of
 * the press.
 */
#include "frontend/KefuLayer.h"

#include <vector>

#include "bridge/PlatformSupport.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "widgets/PanelArt.h"
#include "widgets/TouchLadder.h"
#include "online/Settings.h"

KefuLayer* KefuLayer::create() { return engine::createAndInit<KefuLayer>(); }

bool KefuLayer::init() {
  if (!BaseMenuLayer::init()) return false;
  // The title's name and height are set first because setLabelTitle() takes no arguments and has
  // to find them in the members.
  titleFrameName = "kefuLabel.png";
  titleHeight += 5;
  setLabelTitle();

  // Entry i belongs to row i of kFrames, so both tables must keep the same order.
  const engine::MenuCallback actions[kRowCount] = {
      [this](engine::Ref* s) { qq_func_back(s); },
      [this](engine::Ref* s) { weixin_func_back(s); },
      [this](engine::Ref* s) { email_func_back(s); },
      [this](engine::Ref* s) { tel_func_back(s); },
  };
  // Label, button and hint of each row, top to bottom.
  static const char* const kFrames[kRowCount][3] = {
      {"kefuLabel_1_1.png", "kefuLabel_1_2.png", "kefuLabel_1_3.png"},
      {"kefuLabel_2_1.png", "kefuLabel_2_2.png", "kefuLabel_2_3.png"},
      {"kefuLabel_3_1.png", "kefuLabel_3_2.png", "kefuLabel_3_3.png"},
      {"kefuLabel_4_1.png", "kefuLabel_4_2.png", "kefuLabel_4_3.png"},
  };
  std::vector<engine::MenuItem*> items;
  for (int i = 0; i < kRowCount; ++i) {
    // Rows step downwards at y 330, 275, 220 and 165. The label ends at this point and the button
    // begins there.
    const engine::Vec2 at(kFirstRowX, kFirstRowY - kRowStep * i);
    engine::Sprite* label = panelPicture(kFrames[i][0]);
    label->setAnchorPoint(engine::Vec2(1, 0.5f));
    label->setPosition(at);
    addChild(label);
    rowLabels[i] = label;

    const char* button = kFrames[i][1];
    // Each button state gets a sprite of its own, since a node can have only one parent.
    engine::MenuItem* item =
        engine::MenuItemSprite::create(panelPicture(button), panelPicture(button), panelPicture(button), actions[i]);
    item->setAnchorPoint(engine::Vec2(0, 0.5f));
    item->setPosition(at);
    items.push_back(item);
    rowButtons[i] = item;

    engine::Sprite* hint = panelPicture(kFrames[i][2]);
    hint->setAnchorPoint(engine::Vec2(0, 0.5f));
    // The hint starts 5 past the button's right edge: a button 120 wide puts it at 320 + 120 + 5 =
    // 445.
    hint->setPosition(at.x + item->getContentSize().width + 5, at.y);
    addChild(hint);
    rowHints[i] = hint;
  }
  buttonMenu = engine::Menu::createWithArray(items);
  // With the menu at the origin, the items use the same coordinates as the labels and hints.
  buttonMenu->setPosition(0, 0);
  buttonMenu->setTouchPriority(touch_ladder::kPanelClose);
  addChild(buttonMenu);
  return true;
}

void KefuLayer::qq_func_back(engine::Ref*) { PlatformSupport::clipBoardCopy(Settings::getInstance()->contactQQ()); }

void KefuLayer::weixin_func_back(engine::Ref*) {
  PlatformSupport::clipBoardCopy(Settings::getInstance()->contactWeixin());
}

void KefuLayer::email_func_back(engine::Ref*) {
  PlatformSupport::clipBoardCopy(Settings::getInstance()->contactEmail());
}

void KefuLayer::tel_func_back(engine::Ref*) { PlatformSupport::phoneCallNumber(Settings::getInstance()->contactTel()); }
