/*
 * Puts a modal dialog on stage from a layout file and reports the pressed button through a
 * callback. The show overloads all end in the longest one, which reads the layout, stores texts
 * and callbacks, lays the dialog out and adds it to its host. During the read the dialog binds its
 * named nodes and its button selector and sets up touches and keys. A press, or Back, ends in
 * menuCallBack, which removes the dialog before it calls out. The static isShow is raised by show
 * and lowered on leaving the stage, and it is what keeps a second dialog away.
 */
#include "widgets/CommonDialog.h"

#include <cstdio>

#include "engine/director/Director.h"
#include "engine/node/Scene.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "widgets/TouchLadder.h"
#include "sound/SoundManager.h"

bool CommonDialog::isShow = false;

CommonDialog* CommonDialog::create() { return engine::createAndInit<CommonDialog>(); }

CommonDialog* CommonDialog::show(const std::string& t, const std::string& m) {
#ifndef NDEBUG
  // A debug build's trace only: a player's terminal gets no line per dialog.
  std::fprintf(stderr, "ShowCommmo--title:%s,message:%s\n", t.c_str(), m.c_str());
#endif
  return show(t, m, kConfirmText, "", nullptr, nullptr, nullptr, nullptr, 0);
}

CommonDialog* CommonDialog::show(const std::string& t, const std::string& m, engine::Node* parent,
                                 const Callback& confirm) {
  return show(t, m, kConfirmText, "", parent, confirm, nullptr, nullptr, 0);
}

CommonDialog* CommonDialog::show(const std::string& t, const std::string& m, engine::Node* parent,
                                 const Callback& confirm, const Callback& cancel) {
  return show(t, m, kConfirmText, kCancelText, parent, confirm, cancel, nullptr, 0);
}

CommonDialog* CommonDialog::show(const std::string& t, const std::string& m, const std::string& sure,
                                 const std::string& cancel, engine::Node* parent, const Callback& confirm,
                                 const Callback& cancelCb) {
  return show(t, m, sure, cancel, parent, confirm, cancelCb, nullptr, 0);
}

CommonDialog* CommonDialog::show(const std::string& t, const std::string& m, const std::string& sure,
                                 const std::string& cancel, engine::Node* parent, const Callback& confirm,
                                 const Callback& cancelCb, engine::Ref* tgt, int tag) {
  if (isShow) return nullptr;
  // Without a parent the dialog goes to the running scene; with no scene either, nothing is shown
  // and isShow stays false.
  engine::Node* host = parent ? parent : engine::Director::getInstance()->getRunningScene();
  if (!host) return nullptr;

  engine::RefPtr<engine::NodeLoaderLibrary> lib = engine::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
  // The layout's root must carry this class name for the reader to build a CommonDialog; with
  // another type the cast below gives null.
  lib->registerNodeLoader("CommonDialog", engine::NodeLoaderFor<CommonDialog>::loader());
  engine::RefPtr<engine::LayoutReader> reader = engine::LayoutReader::create(lib.get());
  auto* d = dynamic_cast<CommonDialog*>(reader->readNodeGraphFromFile(kLayoutFile));
  if (!d) {
    std::fprintf(stderr, "CommonDialog: %s did not load as a dialog\n", kLayoutFile);
    return nullptr;
  }
  d->titleText = t;
  d->messageText = m;
  d->sureText = sure;
  d->cancelText = cancel;
  d->sureCallback = confirm;
  d->cancelCallback = cancelCb;
  d->parentNode = parent;
  d->target = tgt;
  d->setTag(tag);
  // Needs the texts stored above, since they decide which buttons appear and where they stand.
  d->layOut();
  host->addChild(d, kDialogZ);  // it takes touches before everything, so it draws over everything
  // Replaces the given parent with the real host, so a dialog shown with a null parent still
  // passes the canCall test in menuCallBack.
  d->parentNode = host;
  isShow = true;
  return d;
}

// Meant to run once per dialog: a second run would add the captions again and, with an empty
// title, move the message up another 20 points.
void CommonDialog::layOut() {
  if (title) title->setString(titleText);
  if (message) {
    message->setString(messageText);
    if (titleText.empty()) message->setPosition(message->getPosition() + engine::Vec2(0, 20));
  }
  // Returns whether the button is in use. One with an empty text is left untouched, so it keeps
  // the visibility the layout gave it.
  auto caption = [](engine::MenuItemImage* button, const std::string& text) {
    if (!button || text.empty()) return false;
    engine::LabelTTF* l = engine::LabelTTF::create(text, "Helvetica", 24);
    const engine::Size bs = button->getContentSize();
    l->setPosition(engine::Vec2(bs.width * 0.5f, bs.height * 0.5f + 5));
    button->addChild(l, 1);
    button->setVisible(true);
    return true;
  };
  const bool sure = caption(menu_sure, sureText);
  const bool cancel = caption(menu_cancle, cancelText);
  // Exactly one button in use is centred under the title. The height is taken from menu_sure even
  // when the cancel button is the lone one, so both cases line up: 5 points below its layout place
  // with a title, 15 above it (20 - 5) without.
  if (sure != cancel && title && menu_sure) {
    engine::MenuItemImage* lone = sure ? menu_sure : menu_cancle;
    const float offset = titleText.empty() ? 20.0f : 0.0f;
    lone->setPosition(engine::Vec2(title->getPositionX(), menu_sure->getPositionY() + offset - 5));
  }
}

void CommonDialog::menuCallBack(engine::Ref* sender) {
  SoundManager::sharedManager()->playButtonPressed();
  auto* node = dynamic_cast<engine::Node*>(sender);
  const int tag = node ? node->getTag() : 0;
  engine::RefPtr<CommonDialog> keep(this);  // removal drops the parent's hold before the callback runs
  engine::RefPtr<engine::Ref> keepTarget = target;  // leaving the stage lets the dialog's hold go
  const bool canCall = target || parentNode;
  // Copied out before the removal below. A sender with any other tag gets an empty callback, so
  // the dialog just closes.
  Callback cb = tag == kTagSure ? sureCallback : tag == kTagCancel ? cancelCallback : Callback();
  removeFromParentAndCleanup(true);
  // Lowered before the callback runs: a callback that opens a follow-up dialog would otherwise get
  // null from show.
  isShow = false;
  if (cb && canCall) cb(this);
}

// Claims every touch offered; with swallowing switched on in onNodeLoaded, that is what makes the
// dialog modal.
bool CommonDialog::onTouchBegan(engine::Touch*) { return true; }

void CommonDialog::keyBackClicked() {
  if (menu_cancle && menu_cancle->isVisible()) {
    // The button itself is passed as sender, so its tag selects the callback and Back takes the
    // same path as a press, sound included.
    menuCallBack(menu_cancle);
  } else if (menu_sure && menu_sure->isVisible() && backPressesLoneButton) {
    menuCallBack(menu_sure);
  }
}

void CommonDialog::onExit() {
  // Covers a dialog that goes away with its parent, without a press. A flag left raised would make
  // every later show return null.
  isShow = false;
  // The target is often the parent that holds this dialog: a dialog left up when its screen goes
  // must not keep the two alive by each other.
  target = nullptr;
  Layer::onExit();
}

// The names are those written in the layout, "menu_cancle" included. An unknown name, or a node of
// the wrong type, returns false.
bool CommonDialog::onAssignLayoutMember(engine::Ref*, const std::string& name, engine::Node* node) {
  if (name == "title") return (title = dynamic_cast<engine::LabelTTF*>(node)) != nullptr;
  if (name == "message") return (message = dynamic_cast<engine::LabelTTF*>(node)) != nullptr;
  if (name == "menu_sure") return (menu_sure = dynamic_cast<engine::MenuItemImage*>(node)) != nullptr;
  if (name == "menu_cancle") return (menu_cancle = dynamic_cast<engine::MenuItemImage*>(node)) != nullptr;
  if (name == "menu") return (menu = dynamic_cast<engine::Menu*>(node)) != nullptr;
  return false;
}

engine::MenuCallback CommonDialog::onResolveLayoutSelector(engine::Ref*, const std::string& name) {
  if (name == "menuCallBack") return [this](engine::Ref* s) { menuCallBack(s); };
  return nullptr;
}

void CommonDialog::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
  // Itself first, then its menu: at equal priority the later one is asked first, so the
  // buttons win and the dialog takes whatever they leave.
  setTouchPriority(touch_ladder::kCommonDialog);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  setKeypadEnabled(true);
  if (menu) menu->setTouchPriority(touch_ladder::kCommonDialog);
}
