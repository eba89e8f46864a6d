/*
 * Builds the pressable nodes of a menu and keeps what they show in step with their state. State
 * changes arrive through selected, unselected and setEnabled: the sprite kinds answer by choosing
 * which child look is visible, the label kind by scaling itself and recolouring its child.
 * Pressing ends in activate, which runs the stored callback. Looks and labels are added as
 * children, and the raw pointers kept beside them serve only to find them again.
 */
#include "engine/ui/MenuItem.h"

#include "engine/render/Sprite.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/text/LabelTTF.h"

namespace engine {

Node* makeSpriteForName(const std::string& name) {
  // An empty name means no look, and the null flows on to the setters, which leave that slot
  // empty.
  if (name.empty()) return nullptr;
  if (SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
    return Sprite::createWithSpriteFrameName(name);
  return Sprite::create(name);
}

MenuItem* MenuItem::create(const MenuCallback& cb) {
  auto* m = new MenuItem();
  if (m->initWithCallback(cb)) {
    m->autorelease();
    return m;
  }
  // Nothing has been autoreleased yet, so a failed init is undone by a plain delete.
  delete m;
  return nullptr;
}

bool MenuItem::initWithCallback(const MenuCallback& cb) {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  callback_ = cb;
  return true;
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // The callback may release the last other reference to us (a panel closing itself).
  RefPtr<MenuItem> keep(this);
  // Runs a copy, since the callback may call setCallback on this item and replace the function
  // while it is still executing.
  MenuCallback cb = callback_;
  cb(this);
}

// Backs off from the position by the anchor's share of the size: at (100, 50), sized 40 by 20 with
// a centred anchor, the box starts at (80, 40). Scale is not read, so a label enlarged by
// selection keeps the same box.
Rect MenuItem::rect() const {
  const Vec2& p = getPosition();
  const Size& s = getContentSize();
  const Vec2& a = getAnchorPoint();
  return Rect(p.x - s.width * a.x, p.y - s.height * a.y, s.width, s.height);
}

// --- MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const MenuCallback& cb) {
  auto* m = new MenuItemSprite();
  if (m->initWithNormalSprite(normal, selected, disabled, cb)) {
    m->autorelease();
    return m;
  }
  delete m;
  return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const MenuCallback& cb) {
  if (!initWithCallback(cb)) return false;
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  return true;
}

void MenuItemSprite::replaceLook(Node*& slot, Node* n) {
  // Setting the same node again must stop here, or it would be removed, and perhaps freed, before
  // being added back.
  if (slot == n) return;
  if (slot) removeChild(slot, true);
  slot = n;
  if (n) {
    n->setAnchorPoint(Vec2(0, 0));
    n->setPosition(Vec2(0, 0));
    addChild(n);
  }
}

void MenuItemSprite::setNormalImage(Node* n) {
  replaceLook(normal_, n);
  // Only the normal look sizes the item; a null one leaves the previous size in place.
  if (n) setContentSize(n->getContentSize());
  updateLooks();
}

void MenuItemSprite::setSelectedImage(Node* n) {
  replaceLook(selectedImage_, n);
  updateLooks();
}

void MenuItemSprite::setDisabledImage(Node* n) {
  replaceLook(disabled_, n);
  updateLooks();
}

// Disabled shows the disabled look (else the normal one); selected the selected look (else normal).
void MenuItemSprite::updateLooks() {
  // Starts from the normal look and departs from it only if the wanted look exists. A disabled
  // item without a disabled look shows the normal one, even while selected_ is true.
  Node* show = normal_;
  if (!enabled_) {
    if (disabled_) show = disabled_;
  } else if (selected_ && selectedImage_) {
    show = selectedImage_;
  }
  for (Node* n : {normal_, selectedImage_, disabled_})
    if (n) n->setVisible(n == show);
}

void MenuItemSprite::selected() {
  // The base call sets the flag that updateLooks reads, so it comes first.
  MenuItem::selected();
  updateLooks();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateLooks();
}

void MenuItemSprite::setEnabled(bool e) {
  MenuItem::setEnabled(e);
  updateLooks();
}

void MenuItemSprite::setOpacity(uint8_t o) {
  Node::setOpacity(o);
  for (Node* n : {normal_, selectedImage_, disabled_})
    if (n) n->setOpacity(o);
}

void MenuItemSprite::setColor(const Color3B& c) {
  Node::setColor(c);
  for (Node* n : {normal_, selectedImage_, disabled_})
    if (n) n->setColor(c);
}

// --- MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const MenuCallback& cb) {
  auto* m = new MenuItemImage();
  if (m->initWithNormalSprite(makeSpriteForName(normal), makeSpriteForName(selected),
                              makeSpriteForName(disabled), cb)) {
    m->autorelease();
    return m;
  }
  delete m;
  return nullptr;
}

void MenuItemImage::setNormalSpriteFrameName(const std::string& name) { setNormalImage(makeSpriteForName(name)); }
void MenuItemImage::setSelectedSpriteFrameName(const std::string& name) { setSelectedImage(makeSpriteForName(name)); }
void MenuItemImage::setDisabledSpriteFrameName(const std::string& name) { setDisabledImage(makeSpriteForName(name)); }
void MenuItemImage::setNormalSpriteFrame(SpriteFrame* f) { setNormalImage(f ? Sprite::createWithSpriteFrame(f) : nullptr); }
void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* f) { setSelectedImage(f ? Sprite::createWithSpriteFrame(f) : nullptr); }
void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* f) { setDisabledImage(f ? Sprite::createWithSpriteFrame(f) : nullptr); }

// --- MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label, const MenuCallback& cb) {
  auto* m = new MenuItemLabel();
  if (m->initWithLabel(label, cb)) {
    m->autorelease();
    return m;
  }
  delete m;
  return nullptr;
}

bool MenuItemLabel::initWithLabel(Node* label, const MenuCallback& cb) {
  if (!initWithCallback(cb)) return false;
  setLabel(label);
  return true;
}

void MenuItemLabel::setLabel(Node* label) {
  if (label_) removeChild(label_, true);
  label_ = label;
  if (label_) {
    label_->setAnchorPoint(Vec2(0, 0));
    label_->setPosition(Vec2(0, 0));
    addChild(label_);
    setContentSize(label_->getContentSize());
    // Recorded here as well as on disabling, so a label attached to a disabled item gets its own
    // colour back on enabling, not its predecessor's.
    colorBackup_ = label_->getColor();
  }
}

void MenuItemLabel::selected() {
  if (!enabled_) return;
  MenuItem::selected();
  setScale(1.2f);
}

void MenuItemLabel::unselected() {
  if (!enabled_) return;
  MenuItem::unselected();
  setScale(1.0f);
}

void MenuItemLabel::setEnabled(bool e) {
  // Acts only on a real change: a second disabling would otherwise save the disabled colour as the
  // backup. The base call comes last because this test needs the old flag.
  if (enabled_ != e && label_) {
    if (!e) {
      colorBackup_ = label_->getColor();
      label_->setColor(disabledColor_);
    } else {
      label_->setColor(colorBackup_);
    }
  }
  MenuItem::setEnabled(e);
}

}  // namespace engine
