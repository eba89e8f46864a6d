// The one confirmation dialog: a title, a message and one or two buttons, above everything
// (it asks for touches before any other handler). At most one is on stage at a time; a second
// show while one is up is dropped whole, callbacks included.
#pragma once
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/layout/LayoutReader.h"
#include "engine/node/Layer.h"

namespace engine {
class LabelTTF;
class Menu;
class MenuItemImage;
}  // namespace engine

class CommonDialog : public engine::Layer,
                     public engine::LayoutMemberAssigner,
                     public engine::LayoutSelectorResolver,
                     public engine::NodeLoaderListener {
 public:
  using Callback = std::function<void(engine::Node* dialog)>;
  static constexpr int kTagSure = 402;
  static constexpr int kTagCancel = 401;
  // Over the pop-up panels (z 100) and anything else its parent holds.
  static constexpr int kDialogZ = 10000;
  static constexpr const char* kLayoutFile = "CommonDialog.ccbi";
  static constexpr const char* kConfirmText = "确 定";
  static constexpr const char* kCancelText = "取 消";

  static bool isShow;

  static CommonDialog* create();

  // Each returns the dialog it put on stage, or null when none was shown.
  static CommonDialog* show(const std::string& title, const std::string& message);
  static CommonDialog* show(const std::string& title, const std::string& message, engine::Node* parent,
                            const Callback& confirm);
  static CommonDialog* show(const std::string& title, const std::string& message, engine::Node* parent,
                            const Callback& confirm, const Callback& cancel);
  static CommonDialog* show(const std::string& title, const std::string& message,
                            const std::string& confirmText, const std::string& cancelText,
                            engine::Node* parent, const Callback& confirm, const Callback& cancel);
  static CommonDialog* show(const std::string& title, const std::string& message,
                            const std::string& confirmText, const std::string& cancelText,
                            engine::Node* parent, const Callback& confirm, const Callback& cancel,
                            engine::Ref* target, int tag);

  void menuCallBack(engine::Ref* sender);
  bool onTouchBegan(engine::Touch* touch) override;
  // Back is the dialog's cancel; with no cancel, its one button when that is an answer
  // (backPressesLoneButton); otherwise Back leaves the dialog up.
  void keyBackClicked() override;
  void onExit() override;

  bool onAssignLayoutMember(engine::Ref* target, const std::string& memberName, engine::Node* node) override;
  engine::MenuCallback onResolveLayoutSelector(engine::Ref* target, const std::string& selectorName) override;
  void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

  engine::LabelTTF* title = nullptr;
  engine::LabelTTF* message = nullptr;
  engine::MenuItemImage* menu_sure = nullptr;
  engine::MenuItemImage* menu_cancle = nullptr;
  engine::Menu* menu = nullptr;

  std::string titleText, messageText, sureText, cancelText;
  Callback sureCallback, cancelCallback;
  engine::Node* parentNode = nullptr;  // the dialog is its child, so it outlives the dialog
  engine::RefPtr<engine::Ref> target;
  // False for a lone button that does something of its own (open a page), not just answer.
  bool backPressesLoneButton = true;

 protected:
  CommonDialog() = default;
  template <class T, class... A>
  friend T* engine::createAndInit(A&&... args);
  void layOut();
};
