/*
 * Builds the play scene as a stack of layers and carries requests between them, so that one layer
 * reaches another through the scene. The order in init matters: shared state is reset, then come
 * the layers, the guide, the fish kinds, the reserves and the music. A layer that could not be
 * made stays null, and the forwarding calls then do nothing or return a fallback. The scene also
 * owns the win and loss manager that FishController points to.
 */
#include "shell/Game_Scene.h"

#include <type_traits>

#include "shell/PlayReserve.h"

#include "engine/base/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "fish/Fish_Layer.h"
#include "panels/GameGuideLayer.h"
#include "fish/Scene_Layer.h"
#include "shooting/Frame_Layer.h"
#include "shooting/ButtonLayer.h"
#include "shooting/Bullet_Layer.h"
#include "shooting/Coin_Layer.h"
#include "fish/ShakeAction.h"
#include "shooting/BowSprite.h"
#include "shooting/FishController.h"
#include "shooting/FishLayerSea.h"
#include "shooting/SkillButton.h"
#include "shooting/Net_Layer.h"
#include "shooting/Property_Layer.h"
#include "shooting/Role_Layer.h"
#include "shooting/SpecialAnimationLayer.h"
#include "progress/User.h"
#include "core/GameStatus.h"

// One key for both classes, so the flag init reads is the one GameGuideLayer names.
const char* const Game_Scene::kFirstLoginKey = GameGuideLayer::kFirstLoginKey;

Game_Scene* Game_Scene::create() { return engine::createAndInit<Game_Scene>(); }

bool Game_Scene::init() {
  if (!engine::Scene::init()) return false;
  musicIndex = 0;
  // The status and the user record outlive a scene, so both are reset before any layer is built
  // and can read them.
  GameStatus::getInstance()->clean();
  User::sharedUser()->setFireCount(0);
  winLostManager.initialise();
  // The controller holds a pointer to a member of this scene; the destructor takes it back.
  FishController::getInstance()->setManager(&winLostManager);
  buildLayers();

  // The default is true, so a device with no stored value gets the guide.
  guideDue_ = engine::UserDefault::getInstance()->getBoolForKey(kFirstLoginKey, true);
  if (guideDue_ && (guideLayer = GameGuideLayer::create())) addChild(guideLayer, 0);  // last, over all
  if (fishLayer) fishLayer->prepareKinds();  // after every sheet the layers add
  reservePlay(*this);  // pools for a full sea, grown now rather than in a frame

  // Lends the music player the scene's own timers, so what it schedules is dropped by
  // unscheduleAllSelectors in onExit. This comes before play_music, which may already need them.
  music_.bind(
      [this](std::function<void(float)> fn, const std::string& key, float delay) {
        scheduleOnce(std::move(fn), key, delay);
      },
      [this](const std::string& key) { unschedule(key); });
  play_music();
  scheduleUpdate();
  return true;
}

// The stack, bottom to top, all at z-order 0 so that each later layer draws over the
// earlier ones. The frame layer comes from "Frame_Layer.ccbi" with Frame_LayerLoader registered under
// "Frame_Layer", and keeps the layout reader for its animations.
void Game_Scene::buildLayers() {
  // Returns the layer with its own type, and a null one without adding it, so each member is set
  // and stacked in one step.
  auto add = [this](auto* layer) {
    if (layer) addChild(layer, 0);
    return layer;
  };
  sceneLayer = add(Scene_Layer::create());
  fishLayer = add(Fish_Layer::create(this));
  // Without a fish layer sea_ stays empty and catchSea() returns null.
  if (fishLayer) sea_ = std::make_unique<FishLayerSea>(fishLayer);
  bulletLayer = add(Bullet_Layer::create(this));
  netLayer = add(Net_Layer::create(this));
  roleLayer = add(Role_Layer::create(this));
  coinLayer = add(Coin_Layer::create(this));
  propertyLayer = add(Property_Layer::create());
  // createFromLayout takes no scene, so joinPlay hands it over before the layer is added.
  if ((frameLayer = Frame_Layer::createFromLayout())) frameLayer->joinPlay(this);
  add(frameLayer);
  specialAnimationLayer = add(SpecialAnimationLayer::create(this));
  buttonLayer = add(ButtonLayer::create(this));
}

void Game_Scene::update(float) {}

void Game_Scene::play_music() {
  music_.play_music();
  // A negative track is stored as 0, so musicIndex never drops below 0: -1 gives 0, 2 gives 2.
  musicIndex = music_.currentTrack() < 0 ? 0 : music_.currentTrack();
}

void Game_Scene::stop_music(float dt) {
  music_.stop_music(dt);
  musicIndex = music_.currentTrack() < 0 ? 0 : music_.currentTrack();
}

void Game_Scene::stopMusicSchedule() { music_.stopMusicSchedule(); }

void Game_Scene::onExit() {
  engine::NotificationCenter::getInstance()->removeAllObservers(this);
  unscheduleUpdate();
  // Also cancels the music player's callbacks, which captured this scene, before the player leaves
  // the stage.
  unscheduleAllSelectors();
  music_.leaveStage();
  engine::Scene::onExit();
}

Game_Scene::~Game_Scene() {
  // Another scene may have installed its own manager before this one is destroyed; the pointer is
  // cleared only while it is still ours.
  if (FishController::getInstance()->manager() == &winLostManager)
    FishController::getInstance()->setManager(nullptr);
  winLostManager.clean();
}

// ---- what the layers ask of one another ---------------------------------------------------

Fish* Game_Scene::findLiveFish(unsigned int fishId) const {
  return fishLayer ? fishLayer->findLiveFish(fishId) : nullptr;
}

// The map is the fish layer's own, not a copy, so it changes as that layer changes it. Null means
// there is no fish layer, an empty map that no fish is live.
const std::map<unsigned int, Fish*>* Game_Scene::liveFish() const {
  return fishLayer ? &fishLayer->liveFish : nullptr;
}

void Game_Scene::speedUpSea(float factor) {
  if (fishLayer) fishLayer->net_speed_up(factor);
}

CatchSea* Game_Scene::catchSea() { return sea_.get(); }

bool Game_Scene::hasCannon() const { return roleLayer != nullptr; }

int Game_Scene::cannonMultiplier() const { return roleLayer ? roleLayer->getCurrentMultiplier() : 0; }

int Game_Scene::cannonPreviousMultiplier() const { return roleLayer ? roleLayer->preMultiplier : 0; }

int Game_Scene::cannonKind() const { return roleLayer ? roleLayer->paoType : Role_Layer::kOrdinary; }

engine::Sprite* Game_Scene::cannonBarrel() const { return roleLayer ? roleLayer->bow() : nullptr; }

engine::Vec2 Game_Scene::cannonPivot() const {
  // Without a role layer the pivot falls back to the middle of the 800-wide design, at y 20.
  return roleLayer ? roleLayer->get_bow_world_position() : engine::Vec2(400, 20);
}

void Game_Scene::aimCannon(float degrees) {
  if (roleLayer) roleLayer->set_bow_angle(degrees);
}

void Game_Scene::setCannon(uint16_t multiplier) {
  if (roleLayer) roleLayer->set_cannon(multiplier);
}

// The quiet way writes the field alone; the other goes through set_paoType and whatever else that
// does.
void Game_Scene::setCannonKind(int kind, bool quietly) {
  if (!roleLayer) return;
  if (quietly)
    roleLayer->paoType = kind;
  else
    roleLayer->set_paoType(kind);
}

void Game_Scene::setCannonButtonsEnabled(bool on) {
  if (roleLayer) roleLayer->setLevelButtonsEnabled(on);
}

void Game_Scene::playCannonChange() {
  if (roleLayer) roleLayer->playChangeCannonAnimation();
}

void Game_Scene::startEnergyCannon() {
  if (roleLayer) roleLayer->startNengliangpao();
}

void Game_Scene::showGold() {
  if (roleLayer) roleLayer->update_view();
}

void Game_Scene::showGoldGain(int value, int multiplier) {
  if (roleLayer) roleLayer->showAddGoldAnimation(value, multiplier);
}

bool Game_Scene::fireTimerDue() const { return bulletLayer && bulletLayer->getTimeLessFireInterval(); }

void Game_Scene::fire(const engine::Vec2& at) {
  if (bulletLayer) bulletLayer->fire(at);
}

void Game_Scene::resetFireTimer() {
  if (bulletLayer) bulletLayer->resetFireTimer();
}

void Game_Scene::passTouchToShots(TouchPhase phase, engine::Touch* t) {
  if (!bulletLayer) return;
  switch (phase) {
    case TouchPhase::Moved: bulletLayer->onTouchMoved(t); break;
    case TouchPhase::Ended: bulletLayer->onTouchEnded(t); break;
    case TouchPhase::Cancelled: bulletLayer->onTouchCancelled(t); break;
  }
}

// True means a net layer was there to ask; what net_open made of the request is not reported.
bool Game_Scene::openNet(int multiplier, const engine::Vec2& at) {
  if (!netLayer) return false;
  netLayer->net_open(multiplier, at);
  return true;
}

void Game_Scene::showFishPayout(const engine::Vec2& at, Fish* fish, int payout) {
  if (coinLayer) coinLayer->add_fish_dead_priceLabel(at, fish, payout);
}

void Game_Scene::showPearlCatch(Fish* fish) {
  if (coinLayer) coinLayer->fish_deadWithPearl(fish);
}

void Game_Scene::showSpecialCatch(Fish* fish, const engine::Vec2& at) {
  if (specialAnimationLayer) specialAnimationLayer->checkIfNeedPlaySpecialAnimation(fish, at);
}

void Game_Scene::playGoldFly(const engine::Vec2& at) {
  if (coinLayer) coinLayer->playGoldFlyAnimation(at);
}

void Game_Scene::clearBanner() {
  if (coinLayer) coinLayer->clearBanner();
}

void Game_Scene::refreshLevel() {
  if (frameLayer) frameLayer->refreshLevel(false);
}

void Game_Scene::missionCatch() {
  if (frameLayer) frameLayer->updateMissionProgress();
}

void Game_Scene::showFishTip(int art, int tipKind, const std::string& fixed, const std::string& high,
                             const std::string& low, float duration) {
  if (frameLayer) frameLayer->showFishShowTip(art, tipKind, fixed, high, low, duration);
}

bool Game_Scene::levelUpShowing() const {
  // The level-up display is looked up by its tag among the frame layer's children, so there is no
  // separate flag to keep in step.
  return frameLayer && frameLayer->getChildByTag(Frame_Layer::kTagLevelUp);
}

void Game_Scene::refreshFreeCount() {
  if (buttonLayer) buttonLayer->updateFreeCount();
}

void Game_Scene::endWanpaoShortOfGold() {
  if (!buttonLayer) return;
  // The notice is shown even when the button is missing; when it is there, it is finished first.
  if (buttonLayer->wanpaoButton) buttonLayer->wanpaoButton->finish();
  buttonLayer->showWanpaoGoldNotice();
}

// Null when the button layer was not made, so a caller has to check before adding a notice to it.
engine::Node* Game_Scene::noticeHost() { return buttonLayer; }

void Game_Scene::startBaozouMusic() { music_.startBaozouMusic(); }

void Game_Scene::endBaozouMusic() { music_.endBaozouMusic(); }

// The action runs on the scene itself, so all its layers move together.
void Game_Scene::shake() { runAction(ShakeAction::create(1.0f, 20.0f)); }

void Game_Scene::touchedSea() {
  // guideLayer may be null here, and this answer is the only guard before it is used, so
  // isDueOnTouch must return false for null.
  if (GameGuideLayer::isDueOnTouch(guideLayer)) guideLayer->showGuide0();
}
