/*
 * Runs the map screen, where the player picks a stage or opens the notice, setting or package
 * panel. createFromLayout reads the layout and binds nodes and handlers by name; onNodeLoaded adds
 * the gold label, bubbles and avatar. Music and the button glow run from onEnter to onExit. Menu
 * presses are told apart by the item's tag, and both the back button and the Back key end in
 * keyBackClicked.
 */
#include "frontend/MapLayer.h"

#include <type_traits>

#include "bridge/PlatformSupport.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/BaseMenuLayer.h"
#include "widgets/BubbleLayer.h"
#include "widgets/CommonDialog.h"
#include "frontend/FrontPanels.h"
#include "widgets/HeadPhotoSprite.h"
#include "widgets/ScreenArt.h"
#include "progress/User.h"
#include "core/Game_Config.h"
#include "shell/SceneManager.h"
#include "core/Singleton.h"
#include "sound/SoundManager.h"

using namespace engine;

namespace {
constexpr const char* kMapMusic = "BGSound4.ogg";

// The notice board: the shared panel frame with its title; its close shuts the host's page.
BaseMenuLayer* noticeBoard() {
  BaseMenuLayer* board = BaseMenuLayer::create();
  if (!board) return nullptr;
  // The picture name has to be in place before setLabelTitle() builds the title from it.
  board->titleFrameName = "label_gonggao.png";
  board->setLabelTitle();
  board->setCloseCallback(nullptr, [](Ref*) { PlatformSupport::closeGonggao(); });
  return board;
}
}  // namespace

MapLayer* MapLayer::create() { return createAndInit<MapLayer>(); }

MapLayer* MapLayer::createFromLayout() {
  RefPtr<NodeLoaderLibrary> library = NodeLoaderLibrary::newDefaultNodeLoaderLibrary();
  library->registerNodeLoader("MapLayer", MapLayerLoader::loader());
  RefPtr<LayoutReader> reader = LayoutReader::create(library.get());
  return dynamic_cast<MapLayer*>(reader->readNodeGraphFromFile("MapLayer.ccbi"));
}

std::string MapLayer::goldText(long long gold) {
  std::string digits = std::to_string(gold);
  // Up to ten digits are shown in full. Anything longer keeps its first seven digits plus three
  // colons, so 12345678901 becomes "1234567:::", again ten characters. The colon follows '9' in
  // ASCII, so an atlas that starts at '0' draws the picture after the nine.
  if (gold > 9999999999LL) return digits.substr(0, 7) + ":::";
  return digits;
}

bool MapLayer::onAssignLayoutMember(Ref*, const std::string& name, Node* node) {
  // Casts the node to the member's own type; a mismatch leaves null and returns false, so users of
  // these members check them.
  auto bind = [&](auto*& member) {
    member = dynamic_cast<std::remove_reference_t<decltype(member)>>(node);
    return member != nullptr;
  };
  if (name == "bg") return bind(bg);
  if (name == "shadowEffects") return bind(shadowEffects);
  if (name == "goldPlate") return bind(goldPlate);
  if (name == "stageMenu") return bind(stageMenu);
  if (name == "menu") return bind(menu);
  if (name == "backButton") return bind(backButton);
  if (name == "noticeButton") return bind(noticeButton);
  if (name == "settingButton") return bind(settingButton);
  if (name == "packageButton") return bind(packageButton);
  return false;
}

MenuCallback MapLayer::onResolveLayoutSelector(Ref*, const std::string& name) {
  if (name == "stagePressed") return [this](Ref* s) { stagePressed(s); };
  if (name == "menuPressed") return [this](Ref* s) { menuPressed(s); };
  return nullptr;
}

void MapLayer::onNodeLoaded(Node* node, NodeLoader*) {
  // Set-up waits for the layer itself and ignores other nodes.
  if (node != this) return;
  goldLabel = LabelAtlas::create(goldText(User::sharedUser()->getGold()), "map_usergoldfont.png", 10, 19, '0');
  if (goldLabel) {
    goldLabel->setPosition(Vec2(352, 22));
    addChild(goldLabel);
  }
  if (BubbleLayer* bubbles = BubbleLayer::createWithFromLayer(1)) addChild(bubbles, -1);
  if (LabelTTF* zero = LabelTTF::create("0", "Helvetica", 13.5f)) {
    zero->setPosition(Vec2(16, 10));
    // The explicit order is needed because the avatar is added later at the default order and
    // would otherwise cover the text.
    addChild(zero, 1);  // over the avatar
  }
  headPhoto = HeadPhotoSprite::create();
  if (headPhoto) {
    headPhoto->setScale(0.9f);
    headPhoto->setAnchorPoint(Vec2(0, 0));
    headPhoto->setPosition(Vec2(17, 0));
    addChild(headPhoto);
  }
  screen_art::loopShadowEffects(shadowEffects);
  setKeypadEnabled(true);
}

void MapLayer::onEnter() {
  Layer::onEnter();
  SoundManager::sharedManager()->playBackground(kMapMusic);
  // Scheduled on every entry under kGlowKey, the key onExit uses to stop it.
  schedule([this](float) { playButtonGlow(); }, kGlowKey, kGlowInterval, kRepeatForever, kGlowDelay);
}

void MapLayer::onExit() {
  SoundManager::sharedManager()->stopBgMusic();
  unschedule(kGlowKey);
  // The notice page belongs to the host and not to the node tree, so it would not go away with the
  // layer. It is closed here whether or not a board is open.
  PlatformSupport::closeGonggao();
  Layer::onExit();
}

std::vector<Node*> MapLayer::glowButtons() const {
  std::vector<Node*> buttons;
  if (menu)
    for (Node* c : menu->getChildren()) buttons.push_back(c);
  return buttons;
}

void MapLayer::playButtonGlow() {
  std::vector<Node*> buttons = glowButtons();
  if (buttons.empty()) return;
  // Buttons glow in turn: with three of them the order is 0, 1, 2, 0. The remainder is taken here
  // as well, so the index stays in range if the menu has fewer children than last time.
  Node* button = buttons[nextGlow_ % buttons.size()];
  nextGlow_ = (nextGlow_ + 1) % buttons.size();
  // The height of the button picks the art: above 240 it gets the top row's pictures, otherwise
  // the bottom row's.
  const bool top = button->getPositionY() > 240;
  Animation* anim = top ? screen_art::frames("TopButtonAnimation%d.png", 1, 11, 0.06f)
                        : screen_art::frames("BottomButtonAnimation%d.png", 1, 11, 0.06f);
  if (!anim) return;
  // Keeps at most one glow on a button by removing one that is still playing.
  button->removeChildByTag(kGlowTag);
  engine::Sprite* glow = engine::Sprite::createWithSpriteFrame(anim->getFrames().front()->getSpriteFrame());
  const Size bs = button->getContentSize();
  const Size gs = glow->getContentSize();
  glow->setPosition(Vec2(bs.width / 2, bs.height / 2));
  // Stretches the glow to the button: a 100 by 50 picture on an 80 by 60 button is scaled by 0.8
  // and 1.2. The size test avoids a division by zero.
  if (gs.width > 0 && gs.height > 0) glow->setScale(bs.width / gs.width, bs.height / gs.height);
  glow->setBlendMode(BlendMode::Additive);
  button->addChild(glow, 5, kGlowTag);
  // Eleven pictures at 0.06 s last about 0.66 s, after which the glow removes itself.
  glow->runAction(Sequence::create({Animate::create(anim), RemoveSelf::create()}));
}

void MapLayer::stagePressed(Ref* sender) {
  auto* item = dynamic_cast<Node*>(sender);
  // Stage tags are scene numbers counted from 1, so a lower tag is not a stage.
  if (!item || item->getTag() < 1) return;
  SoundManager::sharedManager()->playButtonPressed();
  // Stored before the switch, so the scene number is already set when play loading begins.
  Game_Config::getGameConfig()->sceneId = item->getTag();
  if (stageMenu) stageMenu->setEnabled(false);  // one play loading per press
  SceneManager::getInstance()->setCurrentSceneType(kPlayLoading);
}

void MapLayer::openPanel(Node* panel, int tag) {
  if (!panel) return;
  // The tag lets keyBackClicked() find the open panel.
  panel->setTag(tag);
  addChild(panel, kPanelZ);
}

void MapLayer::menuPressed(Ref* sender) {
  auto* item = dynamic_cast<Node*>(sender);
  if (!item) return;
  SoundManager::sharedManager()->playButtonPressed();
  switch (item->getTag()) {
    case kTagNotice: openPanel(noticeBoard(), kNoticePanelTag); break;
    case kTagSetting: openPanel(front_panels::setting(), kSettingPanelTag); break;
    case kTagPackage: openPanel(front_panels::package(), kPackagePanelTag); break;
    case kTagBack: keyBackClicked(); break;
    default: break;
  }
}

void MapLayer::keyBackClicked() {
  if (CommonDialog::isShow || Singleton<ActivityIndicator>::instance()->isShowing()) return;
  // A child tagged 300 to 308 keeps Back from leaving the map, so a new panel that should block
  // Back needs a tag in this range.
  for (int tag = 300; tag <= 308; ++tag)
    if (getChildByTag(tag)) return;
  SceneManager::getInstance()->setCurrentSceneType(kTitleBack);
}
