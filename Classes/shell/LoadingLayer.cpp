/*
 * Shows the loading screen and drives LoadingController, one call per frame, until it reports
 * completion. init builds the picture, bar and hidden label; update copies the controller's
 * percentage to the bar and reveals the label once the download list exists. finish then picks the
 * next scene from loadingMode and from the errors the controller kept. The controller chooses its
 * own step table from the current scene type, so loadingMode has to agree with that type.
 */
#include "shell/LoadingLayer.h"

#include <cstdio>

#include "engine/actions/Action.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/Animation.h"
#include "engine/sprite/SpriteFrame.h"
#include "engine/sprite/Texture2D.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/ProgressTimer.h"
#include "widgets/ScreenArt.h"
#include "core/Game_Config.h"
#include "shell/LoadingController.h"
#include "shell/SceneManager.h"

namespace {
// 0 means no scene was asked for. It lives outside the layer, so it can be set before one is
// created.
int gDeveloperScene = 0;
}

// kTipCount has to match the number of strings: a larger value would leave null entries for the
// random pick in update.
const char* const LoadingLayer::kTips[LoadingLayer::kTipCount] = {
    "使用“锁定”技能后，炮弹直接命中锁定的鱼！",
    "使用“自动”技能后，解放双手，自动发炮！",
    "使用“极速”技能发射速率提高3倍，更爽更刺激！",
    "“定屏”技能能使鱼暂时停止游动，任你打！",
    "合理地组合使用技能，捕鱼更加轻松！",
    "捕获蚌壳，就能获得大量珍珠！",
    "每天都可以领取八次低保，记得联网哦！",
    "完成三个每日任务，获得大量金币！",
    "珍珠可以用来解锁场景和使用技能！",
    "打爆炸弹，可一次捕获大量鱼！",
    "提高等级可以解锁更高倍率的炮弹！",
    "不同场景中有不同的BOSS和特殊奖励！",
    "击毙BOSS鱼，获得丰厚奖励！",
    "获得能量炮可以使捕获鱼的奖励翻倍！",
    "点击“帮助”按钮，可查看当前场景的游戏说明！",
    "点击MAX，可快速切换到您当前的最高炮弹。",
    "使用“暴走”，体验超爽捕鱼！",
    "超多场景，每个都不一样哦！",
    "出现特殊奖励鱼时，一定要火力全开！",
    "解锁千炮才能称得上是真正的捕鱼高手！",
    "打爆全屏炸弹，屏幕内的鱼一次捕获！",
    "高手应该不断地解锁关卡，享受新玩法，挑战新BOSS！",
    "身上套圈的鱼就是特殊奖励鱼，千万别放走！",
    "击毙1条特殊奖励鱼，往往会获得多条鱼的奖励！",
    "能量炮一定要配合“急速”，效果更好！",
    "子弹总被小鱼挡住？试试“锁定”技能！",
    "场景到期后需要重新解锁！",
    "下载新场景前，请确定连好了WIFI。",
    "BOSS总是溜走？不妨使用“定屏”技能！",
    "对游戏有任何疑问或者建议，都可以联系客服。",
    "解锁新场景，能挑战更高倍率的BOSS鱼！",
    "特色玩法：子弹会在屏幕边缘反弹回来，永不落空！",
    "“帮助”中可以查看 “鱼的倍数”和“特殊玩法”。",
    "潮汐之后出现的鱼阵，是开炮捕鱼的最好时机！",
};

// Zero and negative ids both cancel the request: -2 is stored as 0.
void LoadingLayer::setDeveloperScene(int sceneId) { gDeveloperScene = sceneId > 0 ? sceneId : 0; }
int LoadingLayer::getDeveloperScene() { return gDeveloperScene; }

LoadingLayer* LoadingLayer::create() { return engine::createAndInit<LoadingLayer>(); }

bool LoadingLayer::init() {
  if (!engine::Layer::init()) return false;
  // The controller is shared, so a loading that was left halfway would otherwise go on from its
  // old step and percentage.
  LoadingController::getInstance()->clearLoadPercent();
  engine::Size win = engine::Director::getInstance()->getWinSize();
  const float W = win.width, H = win.height;

  engine::Sprite* bg = engine::Sprite::create("SceneSelect_bg.png");
  if (bg) {
    bg->setPosition(W / 2, H / 2);
    addChild(bg);
  }
  if (engine::Sprite* logo = engine::Sprite::create("background_logo.png")) {
    logo->setPosition(W / 2, H / 2 + 50);
    addChild(logo);
  }

  // Light through the water, looped over the background.
  if (engine::Animation* anim = screen_art::shadowEffects()) {
    // The sprite starts on the first frame, so it has a picture and a size before the animation
    // runs.
    engine::Sprite* shadow = engine::Sprite::createWithSpriteFrame(anim->getFrames().front()->getSpriteFrame());
    shadow->setAnchorPoint(engine::Vec2(0, 0));
    // The effect hangs by its lower left corner, so it is put on that corner of the centered
    // background. A background 1280 wide on a 960 wide window gives x = 480 - 640 = -160.
    engine::Vec2 origin = bg ? engine::Vec2(bg->getPositionX() - bg->getContentSize().width / 2,
                                            bg->getPositionY() - bg->getContentSize().height / 2)
                             : engine::Vec2();
    shadow->setPosition(origin);
    addChild(shadow);
    shadow->runAction(engine::RepeatForever::create(engine::Animate::create(anim)));
  }

  // Bar and label both hang from this height, which stays at mid-screen if the bar's background
  // cannot be loaded. With H = 640 and a background 30 high it is 320 - 60 - 45 = 215, and the
  // label sits at 183.
  float barY = H / 2;
  if (engine::Sprite* barBg = engine::Sprite::create("loadingPro_Bg.png")) {
    barY = H / 2 - 2 * barBg->getContentSize().height - 45;
    barBg->setPosition(W / 2, barY);
    addChild(barBg);
  }
  if (engine::Sprite* fill = engine::Sprite::create("loadingPro_Pro.png")) {
    progress_ = engine::ProgressTimer::create(fill);
    progress_->setType(engine::ProgressTimer::Type::BAR);
    // Midpoint x = 0 with a change rate in x only makes the bar grow from its left edge to the
    // right at full height.
    progress_->setMidpoint(engine::Vec2(0, 0.5f));
    progress_->setBarChangeRate(engine::Vec2(1, 0));
    progress_->setPercentage(0);
    progress_->setPosition(W / 2, barY);
    addChild(progress_);
  }

  label_ = engine::LabelTTF::create(kDownloadMessage, "Helvetica", 20);
  if (label_) {
    label_->enableOutline(engine::Color4B(10, 40, 80, 220), 2);  // legible over the bright sand
    label_->setPosition(W / 2, barY - 32);
    // Hidden until update knows whether files must be fetched. In the first loading no download
    // list is made, so it stays hidden.
    label_->setVisible(false);
    addChild(label_);
  }

  // A caller that wants the play branch of finish has to set loadingMode after create(), because
  // init puts it back to 0.
  loadingMode = 0;
  return true;
}

void LoadingLayer::onEnterTransitionDidFinish() {
  engine::Layer::onEnterTransitionDidFinish();
  // Loading starts only after the transition, so its slow units do not make the transition
  // stutter.
  scheduleUpdate();
}

void LoadingLayer::onExit() {
  engine::NotificationCenter::getInstance()->removeAllObservers(this);
  unscheduleAllSelectors();
  unscheduleUpdate();
  engine::Layer::onExit();
}

void LoadingLayer::changeProgress(float percentage) {
  // The controller can pass 100: offline with two files missing it reports 100 plus a step of 10.
  if (progress_) progress_->setPercentage(percentage > 100 ? 100 : percentage);
}

void LoadingLayer::update(float) {
  if (finished_) return;
  LoadingController* c = LoadingController::getInstance();
  if (!c->loadingPicResource()) {
    changeProgress(c->getLoadingProcess());
    if (label_ && !label_->isVisible() && c->isDownloadListMade()) {
      // Downloads start many steps after the list is made, so an empty queue here means nothing
      // has to be fetched and a tip replaces the download message. The visibility test lets this
      // happen once, so the tip does not change every frame.
      if (c->pendingDownloads().empty())
        label_->setString(kTips[engine::Random::randInt(0, kTipCount - 1)]);
      label_->setVisible(true);
    }
    return;
  }
  unscheduleUpdate();
  // Set before the scene changes: another call into the controller, which has just cleared itself,
  // would start the loading over.
  finished_ = true;
  finish();
}

void LoadingLayer::finish() {
  SceneManager* sm = SceneManager::getInstance();
  LoadingController* c = LoadingController::getInstance();
  if (loadingMode == 0) {
    auto* ud = engine::UserDefault::getInstance();
    auto* audio = engine::AudioEngine::getInstance();
    audio->setEffectsVolume(ud->getFloatForKey("UserDefaultKey_SoundEffectVolume", 0.5f));
    audio->setBackgroundMusicVolume(ud->getFloatForKey("UserDefaultKey_BackgroundMusicVolume", 0.5f));
    Game_Config::getGameConfig()->setIsLowDevice(ud->getBoolForKey("IsLowDevice", false));
    if (gDeveloperScene > 0) {
      Game_Config::getGameConfig()->sceneId = gDeveloperScene;
      gDeveloperScene = 0;  // once: the road after that play is the normal one
      sm->setCurrentSceneType(kPlayLoading);
    } else {
      sm->setCurrentSceneType(kTitleFade);
    }
    return;
  }
  // Tested before the failures: when offline no transfer is tried and the failure list is empty,
  // which would otherwise lead into play.
  if (c->hasNetError()) {
    sm->setCurrentSceneType(kSceneSelectBack);
    engine::NotificationCenter::getInstance()->postNotification("NOTIFICATION_SCENESELECT_NETERROR");
  } else if (c->failedDownloads().empty()) {
    // A single failed file is enough to go back to the scene selection instead.
    sm->setCurrentSceneType(kPlay);
  } else {
    sm->setCurrentSceneType(kSceneSelectBack);
    engine::NotificationCenter::getInstance()->postNotification(
        "NOTIFICATION_SCENESELECT_DOWNLOADERROR");
  }
}
