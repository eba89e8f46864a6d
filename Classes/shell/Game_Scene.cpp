#include "shell/Game_Scene.h"

#include "shooting/PlayReserve.h"

#include "engine/base/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "fish/Fish_Layer.h"
#include "frontend/GameGuideLayer.h"
#include "fish/Scene_Layer.h"
#include "progress/Frame_Layer.h"
#include "shooting/ButtonLayer.h"
#include "shooting/Bullet_Layer.h"
#include "shooting/Coin_Layer.h"
#include "shooting/FishController.h"
#include "shooting/Net_Layer.h"
#include "shooting/Property_Layer.h"
#include "shooting/Role_Layer.h"
#include "shooting/SpecialAnimationLayer.h"
#include "progress/User.h"
#include "core/GameStatus.h"
#include "core/Global.h"
#include "core/Singleton.h"

const char* const Game_Scene::kFirstLoginKey = "UserDefaultKey_FirstLogin";

Game_Scene* Game_Scene::create() { return engine::createAndInit<Game_Scene>(); }

bool Game_Scene::init() {
  if (!engine::Scene::init()) return false;
  musicIndex = 0;
  GameStatus::getInstance()->clean();
  Singleton<Global>::instance()->gameScene = this;
  User::sharedUser()->setFireCount(0);
  winLostManager.initialise();
  FishController::getInstance()->setManager(&winLostManager);
  buildLayers();

  guideDue_ = engine::UserDefault::getInstance()->getBoolForKey(kFirstLoginKey, true);
  if (guideDue_ && (guideLayer = GameGuideLayer::create())) addChild(guideLayer, 0);  // last, over all
  if (fishLayer) fishLayer->prepareKinds();  // after every sheet the layers add
  reservePlay(*this);  // pools for a full sea, grown now rather than in a frame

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
  if ((sceneLayer = Scene_Layer::create())) addChild(sceneLayer, 0);
  if ((fishLayer = Fish_Layer::create())) addChild(fishLayer, 0);
  addChild(bulletLayer = Bullet_Layer::create(), 0);
  addChild(netLayer = Net_Layer::create(), 0);
  addChild(roleLayer = Role_Layer::create(), 0);
  addChild(coinLayer = Coin_Layer::create(), 0);
  addChild(propertyLayer = Property_Layer::create(), 0);
  if ((frameLayer = Frame_Layer::createFromLayout())) addChild(frameLayer, 0);
  addChild(specialAnimationLayer = SpecialAnimationLayer::create(), 0);
  addChild(buttonLayer = ButtonLayer::create(), 0);
}

void Game_Scene::update(float) {}

void Game_Scene::play_music() {
  music_.play_music();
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
  unscheduleAllSelectors();
  music_.leaveStage();
  engine::Scene::onExit();
}

Game_Scene::~Game_Scene() {
  Global* global = Singleton<Global>::instance();
  if (global->gameScene == this) global->gameScene = nullptr;
  if (FishController::getInstance()->manager() == &winLostManager)
    FishController::getInstance()->setManager(nullptr);
  winLostManager.clean();
}
