/*
 * Builds a modal panel: a veil over the window, an invisible catcher behind the panel, and the
 * panel picture with its title and close button. Taps on the catcher and the close button both
 * arrive in menuCallBack, which tells them apart by tag. The close button runs closeCallback and
 * then removes the layer, while the back key removes it directly. init clears closeTarget and
 * closeCallback, so an opener sets them after creation.
 */
#include "widgets/BaseMenuLayer.h"

#include "bridge/PlatformSupport.h"
#include "engine/director/Director.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/CommonDialog.h"
#include "widgets/TouchLadder.h"
#include "sound/SoundManager.h"

namespace {
// Ends with an empty sprite when neither a frame nor a file is found, since init uses the result
// without a null check.
engine::Sprite* pictureNamed(const char* name) {
  if (engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name)) return s;
  if (engine::Sprite* s = engine::Sprite::create(name)) return s;
  return engine::Sprite::create();
}
}  // namespace

BaseMenuLayer* BaseMenuLayer::create() { return engine::createAndInit<BaseMenuLayer>(); }

bool BaseMenuLayer::init() {
  if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
  setTouchPriority(touch_ladder::kPanelLayer);
  setTouchEnabled(true);
  setKeypadEnabled(true);

  engine::Size win = engine::Director::getInstance()->getWinSize();
  winWidth = static_cast<int>(win.width);
  winHeight = static_cast<int>(win.height);
  const engine::Vec2 centre(winWidth * 0.5f, winHeight * 0.5f);

  engine::Sprite* shadow = pictureNamed("BaseMenuShadow.png");
  shadow->setPosition(centre);
  // A veil over the whole window: the screen under a panel reads as behind it.
  const engine::Size ss = shadow->getContentSize();
  // An empty fallback sprite may have no size to divide by. A 480 x 320 picture in a 960 x 640
  // window is scaled by 2 both ways.
  if (ss.width > 0 && ss.height > 0) shadow->setScale(win.width / ss.width, win.height / ss.height);
  addChild(shadow);

  engine::MenuItem* catcher = engine::MenuItem::create([this](engine::Ref* s) { menuCallBack(s); });
  catcher->setContentSize(win);
  catcher->setPosition(centre);
  catcher->setTag(kTagCatcher);
  engine::Menu* catcherMenu = engine::Menu::create({catcher});
  catcherMenu->setPosition(engine::Vec2(0, 0));
  addChild(catcherMenu, -1);

  panel = pictureNamed("BaseMenuBG.png");
  const engine::Size ps = panel->getContentSize();

  labelTitle = engine::LabelTTF::create("", fontName, 28);
  labelTitle->setPosition(
      engine::Vec2(ps.width * 0.5f, ps.height - 2 * labelTitle->getContentSize().height));
  panel->addChild(labelTitle);

  closeItem = engine::MenuItemImage::create("Close.png", "ClosePressed.png",
                                            [this](engine::Ref* s) { menuCallBack(s); });
  closeItem->setTag(kTagClose);
  const engine::Size bs = closeItem->getContentSize();
  // The button overhangs the corner: on a panel 600 wide, a button 60 wide is centred at 600 - 30
  // + 22 = 592, so its right edge lies 22 past the panel.
  closeItem->setPosition(
      engine::Vec2(ps.width - bs.width * 0.5f + 22, ps.height - bs.height * 0.5f + 20));
  closeMenu = engine::Menu::create({closeItem});
  closeMenu->setPosition(engine::Vec2(0, 0));
  closeMenu->setTouchPriority(touch_ladder::kPanelClose);
  panel->addChild(closeMenu);

  panel->setPosition(centre);
  addChild(panel);
  closeTarget = nullptr;
  closeCallback = nullptr;
  return true;
}

void BaseMenuLayer::setLabelTitle() {
  if (!titleFrameName) return;
  // The old title goes first, so a second call replaces it instead of drawing over it.
  if (titleSprite) titleSprite->removeFromParent();
  titleSprite = pictureNamed(titleFrameName);
  titleSprite->setPosition(engine::Vec2(panel->getContentSize().width * 0.5f, titleHeight + 5));
  panel->addChild(titleSprite);
}

void BaseMenuLayer::menuCallBack(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  const int tag = node ? node->getTag() : 0;
  // Returns before the sound, so a tap beside the panel makes no click and closes nothing.
  if (tag == kTagCatcher) return;
  SoundManager::sharedManager()->playButtonPressed();
  if (tag != kTagClose) return;
  engine::RefPtr<BaseMenuLayer> keep(this);  // the callback may drop the opener's last hold on us
  engine::MenuCallback cb = std::move(closeCallback);
  // Emptied before the call, so a callback that leads back here cannot run twice. A moved-from
  // function's state is unspecified, hence the explicit null.
  closeCallback = nullptr;
  closeTarget = nullptr;
  if (cb) cb(this);
  remove();
}

void BaseMenuLayer::remove() { removeFromParentAndCleanup(true); }

void BaseMenuLayer::keyBackClicked() {
  // While a dialog or the busy indicator is up, the back key must not close the panel beneath it.
  if (CommonDialog::isShow || Singleton<ActivityIndicator>::instance()->isShowing()) return;
  engine::RefPtr<BaseMenuLayer> keep(this);
  remove();
  PlatformSupport::closeGonggao();
}

bool BaseMenuLayer::onTouchBegan(engine::Touch*) { return true; }
