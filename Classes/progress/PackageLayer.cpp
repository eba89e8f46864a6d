#include "progress/PackageLayer.h"

#include <cstdio>

#include "engine/render/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

// The order is the slot order: entry 0 belongs to "package_stone_1.png", so a new item needs its
// entry, its picture and kItems changed together.
const PackageLayer::Item PackageLayer::kItemTable[PackageLayer::kItems] = {
    {"1级强化石", "深海中常见的资源，蕴含丰富的矿物质和金属元素", "铁矿石，能将武器强化至11级"},
    {"2级强化石", "深海中常见的资源，蕴含丰富的矿物质和金属元素", "铜矿石，能将武器强化至15级"},
};

namespace {
// Tries a loaded sheet frame, then a file, then falls back to an empty sprite; callers use the
// result without a check.
Sprite* picture(const char* name) {
  if (Sprite* s = Sprite::createWithSpriteFrameName(name)) return s;
  if (Sprite* s = Sprite::create(name)) return s;
  return Sprite::create();
}
const Color3B kGreen(0, 255, 0);
}  // namespace

PackageLayer* PackageLayer::create() { return engine::createAndInit<PackageLayer>(); }

bool PackageLayer::init() {
  if (!BaseMenuLayer::init()) return false;
  setTouchEnabled(true);
  titleFrameName = "label_package.png";
  setLabelTitle();
  introOpen_ = false;

  const Size ps = panel->getContentSize();
  std::vector<MenuItem*> buttons;
  float x0 = 0, x = 0, y = 0;
  for (int i = 0; i < kSlots; ++i) {
    Sprite* slot = picture("account_fishbg.png");
    const Size s = slot->getContentSize();
    // Steps are measured in slot sizes. With 60 by 60 slots in a panel 400 high, x runs 108, 198,
    // 288, 378, 468 and the rows sit at y 292, 202 and 112.
    if (i == 0) {
      x0 = x = 1.8f * s.width;
      y = ps.height - 1.8f * s.height;
    } else if (i % kSlotsPerRow == 0) {
      x = x0;
      y -= 1.5f * s.height;
    } else {
      x += 1.5f * s.width;
    }
    slot->setPosition(x, y);
    panel->addChild(slot);
    if (i < kItems) {
      char name[32];
      std::snprintf(name, sizeof name, "package_stone_%d.png", i + 1);
      if (Sprite* stone = Sprite::createWithSpriteFrameName(name)) {
        stone->setPosition(s.width / 2, s.height / 2);
        slot->addChild(stone);
      }
      // Has no picture of its own: it lies over the slot with the slot's size, so a missing stone
      // picture still leaves the slot touchable.
      MenuItem* b = MenuItem::create([this](Ref* sender) { menuCallBack(sender); });
      b->setContentSize(s);
      b->setPosition(x, y);
      b->setTag(i);
      buttons.push_back(b);
    }
  }
  slotMenu_ = Menu::createWithArray(buttons);
  // At the origin, so the buttons' positions mean the same panel coordinates as the slots'.
  slotMenu_->setPosition(Vec2(0, 0));
  slotMenu_->setTouchPriority(getTouchPriority() - 1);
  panel->addChild(slotMenu_, 1);
  return true;
}

void PackageLayer::menuCallBack(Ref* sender) {
  BaseMenuLayer::menuCallBack(sender);
  if (auto* node = dynamic_cast<Node*>(sender)) showPropertyIntro(node->getTag());
}

void PackageLayer::showPropertyIntro(int tag) {
  // While a description is open, a further request is ignored rather than swapping the text. The
  // range test guards the table index.
  if (introOpen_ || tag < 0 || tag >= kItems) return;
  const Item& item = kItemTable[tag];
  intro_ = picture("property_intro_bg.png");
  intro_->setPosition(400, 240);
  const Size bs = intro_->getContentSize();

  LabelTTF* name = LabelTTF::create(item.name, fontName, 22);
  name->setPosition(bs.width / 2, bs.height - name->getContentSize().height);
  intro_->addChild(name);

  auto caption = [&](const char* text, float y) {
    LabelTTF* l = LabelTTF::create(text, fontName, 20);
    l->setPosition(83, y);
    intro_->addChild(l);
  };
  auto body = [&](const char* text, float y) {
    // The fixed 210 by 70 box wraps the long texts, which start at its top left.
    LabelTTF* l = LabelTTF::create(text, fontName, 17, Size(210, 70), TextHAlignment::LEFT, TextVAlignment::TOP);
    l->setColor(kGreen);
    l->setPosition(bs.width / 2, y);
    intro_->addChild(l);
  };
  caption("道具描述:", 220);
  body(item.description, 160);
  caption("物品用途:", 120);
  body(item.use, 60);

  // Added to this layer and not to the panel, so the position above is in the layer's coordinates.
  addChild(intro_, kIntroDepth, kIntroTag);
  introOpen_ = true;
}

void PackageLayer::closeIntro() {
  if (intro_) intro_->removeFromParent();
  intro_ = nullptr;
  introOpen_ = false;
}

bool PackageLayer::onTouchBegan(Touch* touch) {
  // The slot buttons and the close button are asked first; what reaches the panel closes an
  // open description.
  if (introOpen_) closeIntro();
  // The touch that closed a description still goes on to the base class.
  return BaseMenuLayer::onTouchBegan(touch);
}
