// Menu items: a tappable node with normal, selected and disabled looks and a callback.
// MenuItem itself has no look (the game sizes one to the window as a touch catcher);
// MenuItemSprite swaps between given nodes, MenuItemImage makes those from frames or files,
// MenuItemLabel wraps a label.
#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/node/Node.h"

namespace engine {

class SpriteFrame;
using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
 public:
  static MenuItem* create(const MenuCallback& cb = nullptr);
  bool initWithCallback(const MenuCallback& cb);

  virtual void activate();  // runs the callback when enabled
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  virtual void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  void setCallback(const MenuCallback& cb) { callback_ = cb; }
  bool hasCallback() const { return static_cast<bool>(callback_); }
  // The item's box in its parent's space: where a touch presses it.
  Rect rect() const;

 protected:
  MenuItem() = default;
  MenuCallback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

class MenuItemSprite : public MenuItem {
 public:
  static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                const MenuCallback& cb = nullptr);
  static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& cb) {
    return create(normal, selected, nullptr, cb);
  }
  bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& cb);

  void setNormalImage(Node* n);
  void setSelectedImage(Node* n);
  void setDisabledImage(Node* n);
  Node* getNormalImage() const { return normal_; }
  Node* getSelectedImage() const { return selectedImage_; }
  Node* getDisabledImage() const { return disabled_; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool e) override;
  // Opacity and colour go to the looks, which are what is drawn.
  void setOpacity(uint8_t o) override;
  void setColor(const Color3B& c) override;

 protected:
  MenuItemSprite() = default;
  void replaceLook(Node*& slot, Node* n);
  void updateLooks();
  Node* normal_ = nullptr;
  Node* selectedImage_ = nullptr;
  Node* disabled_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
 public:
  // Each name is a frame of the sprite-frame cache, else an image file; "" for none.
  static MenuItemImage* create(const std::string& normal, const std::string& selected,
                               const std::string& disabled, const MenuCallback& cb);
  static MenuItemImage* create(const std::string& normal, const std::string& selected,
                               const MenuCallback& cb = nullptr) {
    return create(normal, selected, "", cb);
  }
  // Used by the layout reader and by callers that change looks by name.
  void setNormalSpriteFrameName(const std::string& name);
  void setSelectedSpriteFrameName(const std::string& name);
  void setDisabledSpriteFrameName(const std::string& name);
  void setNormalSpriteFrame(SpriteFrame* frame);
  void setSelectedSpriteFrame(SpriteFrame* frame);
  void setDisabledSpriteFrame(SpriteFrame* frame);

 protected:
  MenuItemImage() = default;
};

class LabelTTF;

class MenuItemLabel : public MenuItem {
 public:
  static MenuItemLabel* create(Node* label, const MenuCallback& cb = nullptr);
  bool initWithLabel(Node* label, const MenuCallback& cb);
  Node* getLabel() const { return label_; }
  void setLabel(Node* label);
  void selected() override;
  void unselected() override;
  void setEnabled(bool e) override;
  void setDisabledColor(const Color3B& c) { disabledColor_ = c; }

 protected:
  MenuItemLabel() = default;
  Node* label_ = nullptr;
  Color3B colorBackup_ = Color3B::white();
  Color3B disabledColor_ = Color3B(126, 126, 126);
};

// A sprite for a name: the sprite-frame cache first, then an image file; null for neither.
Node* makeSpriteForName(const std::string& name);

}  // namespace engine
