/*
 * Runs the title screen: gold and pearl counters, a repeating shine, and the panels its buttons
 * open. createFromLayout reads the layout, the reader binds nodes and button handlers by name, and
 * onNodeLoaded then adds what is built in code. Entering the stage refreshes the counters, and the
 * first finished transition of the process may offer a client update. Starting a game goes through
 * SceneManager, while Back asks before quitting.
 */
#include "frontend/LoginLayer.h"

#include <cstdio>
#include <type_traits>

#include "bridge/MyCCDevice.h"
#include "bridge/PlatformSupport.h"
#include "engine/actions/Action.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/director/Director.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/BubbleLayer.h"
#include "widgets/CommonDialog.h"
#include "frontend/FrontPanels.h"
#include "widgets/PanelCover.h"
#include "widgets/ScreenArt.h"
#include "online/ClientVersionManager.h"
#include "progress/User.h"
#include "core/Game_Config.h"
#include "shell/SceneManager.h"
#include "core/Singleton.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {
bool gUpdateNoticeOffered = false;  // one chance a process

std::string number(long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld", v);
  return buf;
}
}  // namespace

bool LoginLayer::updateNoticeOffered() { return gUpdateNoticeOffered; }
void LoginLayer::resetUpdateNoticeForTests() { gUpdateNoticeOffered = false; }

LoginLayer* LoginLayer::create() { return createAndInit<LoginLayer>(); }

LoginLayer* LoginLayer::createFromLayout() {
  RefPtr<NodeLoaderLibrary> library = NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
  // The loader is registered under the class name before reading, so the reader can build this
  // type from the file. If the root turns out to be another type, the cast below returns null.
  library->registerNodeLoader("LoginLayer", LoginLayerLoader::loader());
  RefPtr<LayoutReader> reader = LayoutReader::create(library.get());
  return dynamic_cast<LoginLayer*>(reader->readNodeGraphFromFile("LoginLayer.ccbi"));
}

bool LoginLayer::onAssignLayoutMember(Ref*, const std::string& name, Node* node) {
  // Deduces the member's type and casts the node to it. A node of another type leaves the member
  // null and reports false, which is why later code tests these members before use.
  auto bind = [&](auto*& member) {
    member = dynamic_cast<std::remove_reference_t<decltype(member)>>(node);
    return member != nullptr;
  };
  if (name == "bg") return bind(bg);
  if (name == "startGame") return bind(startGame);
  if (name == "menu") return bind(menu);
  if (name == "shadowEffects") return bind(shadowEffects);
  if (name == "aboutButton") return bind(aboutButton);
  if (name == "settingButton") return bind(settingButton);
  if (name == "kefuButton") return bind(kefuButton);
  if (name == "goldPlate") return bind(goldPlate);
  if (name == "pearlPlate") return bind(pearlPlate);
  return false;
}

MenuCallback LoginLayer::onResolveLayoutSelector(Ref*, const std::string& name) {
  if (name == "startGamePressed") return [this](Ref* s) { startGamePressed(s); };
  if (name == "aboutButtonPressed") return [this](Ref* s) { aboutButtonPressed(s); };
  if (name == "settingButtonPressed") return [this](Ref* s) { settingButtonPressed(s); };
  if (name == "kefuButtonPressed") return [this](Ref* s) { kefuButtonPressed(s); };
  // An unknown name gets an empty callback.
  return nullptr;
}

void LoginLayer::onNodeLoaded(Node* node, NodeLoader*) {
  // Only the layer itself triggers the set-up, so it runs for the root and not for the nodes
  // inside it. The hideWhileCovered() call stays at the end because it is handed the label and
  // shine pointers as they are then, so those nodes must already exist.
  if (node != this) return;
  const Size size = getContentSize();
  const float W = size.width;

  if (BubbleLayer* bubbles = BubbleLayer::createWithFromLayer(0)) {
    bubbles->setAnchorPoint(Vec2(0, 0));
    bubbles->setPosition(Vec2(0, 0));
    addChild(bubbles, -1);
  }
  // Order -2 puts the background under the bubbles at -1, and both under children at the default
  // 0.
  if (bg) reorderChild(bg, -2);

  Game_Config::getGameConfig()->cleanup();  // no mission is running on the title
  setKeypadEnabled(true);

  versionLabel = LabelTTF::create("Version:" + PlatformSupport::getAppVersionName(), "Helvetica", 15);
  if (versionLabel) {
    const Size vs = versionLabel->getContentSize();
    // The position follows the text's width: on a layer 800 wide, text 90 wide lands at x 735 and
    // text 120 wide at 705.
    versionLabel->setPosition(Vec2(W - vs.width + 25, vs.height));
    addChild(versionLabel);
  }

  if (startGame) startGame->setVisible(true);
  screen_art::loopShadowEffects(shadowEffects);

  const User* user = User::sharedUser();
  // Each entry holds the address of a label member, so the loop fills goldLabel and pearlLabel
  // themselves and buyGoldFinish() can update them later.
  struct Counter { LabelAtlas** label; float y; long long value; } counters[] = {
      {&goldLabel, 444, user->getGold()}, {&pearlLabel, 402, user->getPearl()}};
  for (const Counter& c : counters) {
    *c.label = LabelAtlas::create(number(c.value), "Paotai_num.png", 13, 20, '0');
    // A label that could not be made stays null, and its counter is left out.
    if (!*c.label) continue;
    (*c.label)->setAnchorPoint(Vec2(1, 0.5f));
    (*c.label)->setPosition(Vec2(756, c.y));
    addChild(*c.label);
  }

  const float shineY[2] = {441, 401};
  for (int i = 0; i < 2; ++i) {
    shine[i] = engine::Sprite::create();
    shine[i]->setPosition(Vec2(622, shineY[i]));
    shine[i]->setVisible(false);  // an empty sprite: it shows only while it shines
    addChild(shine[i]);
  }

  if (engine::Sprite* logo = engine::Sprite::create("background_logo.png")) {
    logo->setPosition(Vec2(W / 2, size.height / 2 + 50));
    addChild(logo);
  }
  // The first shine comes almost at once, after 0.01 s, and then one round per kShineInterval.
  schedule([this](float) { playShineAnimate(); }, kShineKey, kShineInterval, kRepeatForever, 0.01f);
  // A side panel's close button lands on the counters: they hide while one is open.
  panel_cover::hideWhileCovered(this, {goldPlate, pearlPlate, goldLabel, pearlLabel, shine[0], shine[1]});
}

void LoginLayer::onEnter() {
  Layer::onEnter();
  setTouchPriority(0);
  // Touches that reach the layer also go on to whatever lies below it.
  setSwallowsTouches(false);
  setTouchEnabled(true);
  // The balances may have changed while the layer was off the stage, so both counters are read
  // again on entry.
  buyGoldFinish();
}

void LoginLayer::onExit() {
  setTouchEnabled(false);
  Layer::onExit();
}

void LoginLayer::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  if (gUpdateNoticeOffered) return;
  gUpdateNoticeOffered = true;  // whether or not there is something to offer
  ClientVersionManager* version = ClientVersionManager::getInstance();
  if (!version->getNeedUpdate()) return;
  const bool forced = version->getNeedForcedUpdating();
  // A forced update passes an empty cancel text, so the player is offered no way to decline.
  CommonDialog* d = CommonDialog::show("", version->getNoticeString(), kUpdateText, forced ? "" : kUpdateCancelText,
                                       this, [this](Node* d) { downloadNewClient(d); }, nullptr, this, 0);
  if (d) d->backPressesLoneButton = false;  // Back must not open the browser
}

// Refreshes pearls as well as gold; a counter without a label is skipped.
void LoginLayer::buyGoldFinish() {
  const User* user = User::sharedUser();
  if (goldLabel) goldLabel->setString(number(user->getGold()));
  if (pearlLabel) pearlLabel->setString(number(user->getPearl()));
}

void LoginLayer::playShineAnimate() {
  for (int i = 0; i < 2; ++i) {
    if (!shine[i]) continue;
    // Each sprite gets its own animation: pictures 1 to 8 at 0.1 s each, about 0.8 s in all.
    Animation* anim = screen_art::frames("shine_%d.png", 1, 8, 0.1f);
    if (!anim) return;
    // Puts the sprite back to its empty picture when the animation ends, ready for the next round.
    anim->setRestoreOriginalFrame(true);
    Sprite* sprite = shine[i];
    // No shine over counters a panel has hidden.
    auto show = CallFunc::create([this, sprite] { sprite->setVisible(!panel_cover::isPanelOver(this)); });
    // The show step checks for a panel when it runs, not when it is queued. This matters for the
    // second sprite, which waits kSecondShineDelay first and may find a panel opened in the
    // meantime.
    FiniteTimeAction* once = Sequence::create({show, Animate::create(anim), Hide::create()});
    if (i == 0)
      shine[i]->runAction(once);
    else
      shine[i]->runAction(Sequence::create({DelayTime::create(kSecondShineDelay), once}));
  }
}

void LoginLayer::downloadNewClient(Node*) {
  MyCCDevice::sharedDevice()->OpenUrlByBrowserView(ClientVersionManager::getInstance()->getDownloadUrl());
}

void LoginLayer::exitGame(Node*) { Director::getInstance()->end(); }

// Makes the start button visible and usable again and re-enables the about button;
// keyBackClicked() calls it after taking away the node that stood in for them.
void LoginLayer::restoreVisibleState() {
  if (startGame) {
    startGame->setVisible(true);
    startGame->setEnabled(true);
  }
  if (aboutButton) aboutButton->setEnabled(true);
}

void LoginLayer::startGamePressed(Ref*) {
  SoundManager::sharedManager()->playButtonPressed();
  SceneManager::getInstance()->setCurrentSceneType(kSceneSelect);
}

// Accepts null, so a panel that could not be built simply does not open.
void LoginLayer::openPanel(Node* panel) {
  if (panel) addChild(panel, kPanelZ);
}

void LoginLayer::aboutButtonPressed(Ref*) {
  SoundManager::sharedManager()->playButtonPressed();
  openPanel(front_panels::about());
}

void LoginLayer::settingButtonPressed(Ref*) {
  SoundManager::sharedManager()->playButtonPressed();
  openPanel(front_panels::setting());
}

void LoginLayer::kefuButtonPressed(Ref*) {
  SoundManager::sharedManager()->playButtonPressed();
  openPanel(front_panels::kefu());
}

// The checks run from the topmost thing down: a dialog or the activity indicator keeps Back from
// acting here, then a kTagHideStart child is closed, then a kTagKeepBack child blocks it. Only
// when none of these is present does the quit question appear.
void LoginLayer::keyBackClicked() {
  if (CommonDialog::isShow || Singleton<ActivityIndicator>::instance()->isShowing()) return;
  if (Node* hider = getChildByTag(kTagHideStart)) {
    hider->removeFromParent();
    restoreVisibleState();
    // Returns here so that one press closes one thing and does not also ask about quitting.
    return;
  }
  if (getChildByTag(kTagKeepBack)) return;
  CommonDialog::show("", kQuitQuestion, CommonDialog::kConfirmText, CommonDialog::kCancelText, this,
                     [this](Node* d) { exitGame(d); }, nullptr);
}
