/*
 * Runs a modal shortage notice built from a layout file. While the layout is read, the notice
 * binds its named nodes and its close selector, then sets up touches and keys. One of the notice
 * methods fills in the texts afterwards, through setTexts. The close button and Back both end in
 * shop_closedmx, which takes the layer off its parent.
 */
#include "widgets/NoEnoughNoticeLayer.h"

#include "engine/render/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/CommonDialog.h"
#include "widgets/TouchLadder.h"

NoEnoughNoticeLayer* NoEnoughNoticeLayer::create() { return engine::createAndInit<NoEnoughNoticeLayer>(); }

NoEnoughNoticeLayer* NoEnoughNoticeLayer::createFromLayout() {
  engine::RefPtr<engine::NodeLoaderLibrary> lib = engine::NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
  // The layout's root must carry this class name, or the cast below yields null.
  lib->registerNodeLoader("NoEnoughNoticeLayer", engine::NodeLoaderFor<NoEnoughNoticeLayer>::loader());
  engine::RefPtr<engine::LayoutReader> reader = engine::LayoutReader::create(lib.get());
  return dynamic_cast<NoEnoughNoticeLayer*>(reader->readNodeGraphFromFile(kLayoutFile));
}

// The heading is the name of a sprite frame, not a text; the other three are label strings. A node
// the layout did not bind is skipped.
void NoEnoughNoticeLayer::setTexts(const char* heading, const char* reason, const char* line1, const char* line2) {
  if (shop_title) shop_title->setSpriteFrame(heading);
  if (shop_reason) shop_reason->setString(reason);
  if (shop_title1) shop_title1->setString(line1);
  if (shop_title2) shop_title2->setString(line2);
}

void NoEnoughNoticeLayer::showGoldNotice() { showGoldNotice(kGoldShort); }

void NoEnoughNoticeLayer::showGoldNotice(const char* reason) {
  setTexts("shop_free_gold_title.png", reason, "游戏中捕获鱼会掉落金币。", "每次提升等级，经获得系统免费赠送的大量金币。");
}

void NoEnoughNoticeLayer::showPearlNotice() {
  setTexts("shop_free_zhenzhu_title.png", kPearlShort, "游戏中会出现贝壳，捕获贝壳会掉落海量珍珠。",
           "每次提升等级，经获得系统免费赠送的大量珍珠。");
}

void NoEnoughNoticeLayer::shop_closedmx(engine::Ref*) {
  // The parent may hold the last reference, so this one keeps the layer alive until the method
  // returns.
  engine::RefPtr<NoEnoughNoticeLayer> keep(this);
  removeFromParentAndCleanup(true);
}

// Claims every touch offered, so with swallowing on, nothing asked later hears it.
bool NoEnoughNoticeLayer::onTouchBegan(engine::Touch*) { return true; }

void NoEnoughNoticeLayer::keyBackClicked() {
  // As a panel: a dialog or the busy wheel over the notice keeps it.
  if (CommonDialog::isShow || Singleton<ActivityIndicator>::instance()->isShowing()) return;
  shop_closedmx(nullptr);
}

// A node of the wrong type leaves its member null and returns false, as does an unknown name; the
// code that uses the bound nodes checks for null.
bool NoEnoughNoticeLayer::onAssignLayoutMember(engine::Ref*, const std::string& name, engine::Node* node) {
  if (name == "shop_title1") return (shop_title1 = dynamic_cast<engine::LabelTTF*>(node)) != nullptr;
  if (name == "shop_title2") return (shop_title2 = dynamic_cast<engine::LabelTTF*>(node)) != nullptr;
  if (name == "shop_reason") return (shop_reason = dynamic_cast<engine::LabelTTF*>(node)) != nullptr;
  if (name == "shop_title") return (shop_title = dynamic_cast<engine::Sprite*>(node)) != nullptr;
  if (name == "shop_menu") return (shop_menu = dynamic_cast<engine::Menu*>(node)) != nullptr;
  if (name == "shop_close") return (shop_close = dynamic_cast<engine::MenuItemImage*>(node)) != nullptr;
  return false;
}

engine::MenuCallback NoEnoughNoticeLayer::onResolveLayoutSelector(engine::Ref*, const std::string& name) {
  if (name == "shop_closedmx") return [this](engine::Ref* s) { shop_closedmx(s); };
  return nullptr;
}

void NoEnoughNoticeLayer::onNodeLoaded(engine::Node*, engine::NodeLoader*) {
  setTouchPriority(touch_ladder::kNoticeLayer);
  setSwallowsTouches(true);
  setTouchEnabled(true);
  setKeypadEnabled(true);
  if (shop_menu) {
    // The layer claims every touch it is offered, so the close button works only if its menu is
    // asked first; keep that order when changing either priority.
    shop_menu->setTouchPriority(touch_ladder::kNoticeMenu);
    shop_menu->setSwallowsTouches(true);
  }
}
