#include "frontend/SettingLayer.h"

#include <cmath>

#include "engine/platform/UserDefault.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Slider.h"
#include "widgets/PanelArt.h"
#include "widgets/TouchLadder.h"
#include "core/GameStatus.h"
#include "core/Game_Config.h"
#include "sound/SoundHelper.h"
#include "sound/SoundManager.h"

namespace {
// A stored volume may be anything a hand-edited file holds.
float storedVolume(const char* key) {
  float v = engine::UserDefault::getInstance()->getFloatForKey(key, SoundHelper::kDefaultVolume);
  // NaN compares false with both bounds and would slip through the clamp below, so it is caught
  // here first. An infinite value also gives the default.
  if (!std::isfinite(v)) return SoundHelper::kDefaultVolume;
  return v < 0 ? 0.f : v > 1 ? 1.f : v;
}
}  // namespace

SettingLayer* SettingLayer::create() { return engine::createAndInit<SettingLayer>(); }

bool SettingLayer::init() {
  if (!BaseMenuLayer::init()) return false;
  titleFrameName = "label_setting.png";
  titleHeight += 5;
  setLabelTitle();
  musicVolume = storedVolume(SoundHelper::kMusicVolumeKey);
  effectVolume = storedVolume(SoundHelper::kEffectVolumeKey);

  const engine::Size ps = panel->getContentSize();
  engine::Sprite* musicLabel = panelPicture("label_bgMusic.png");
  const float labelX = musicLabel->getContentSize().width + 50;
  // The three rows are evenly spaced, 0.1 of the height plus 50 apart: on a panel 400 high they
  // stand at 290, 200 and 110.
  musicLabel->setPosition(labelX, ps.height * 0.6f + 50);
  panel->addChild(musicLabel);
  musicSlider = makeSlider(kTagMusicSlider, musicLabel->getPositionY(), musicVolume);

  engine::Sprite* effectLabel = panelPicture("label_effMusic.png");
  effectLabel->setPosition(labelX, ps.height * 0.5f);
  panel->addChild(effectLabel);
  effectSlider = makeSlider(kTagEffectSlider, effectLabel->getPositionY(), effectVolume);

  engine::Sprite* lowLabel = panelPicture("label_eff.png");
  lowLabel->setPosition(labelX, ps.height * 0.4f - 50);
  panel->addChild(lowLabel);

  const bool low = Game_Config::getGameConfig()->getIsLowDevice();
  lowEffectSwitch = engine::MenuItemSprite::create(panelPicture(switchFrameFor(low)), panelPicture(switchFrameFor(low)),
                                                   [this](engine::Ref* s) { switchCallback(s); });
  switchFrame_ = switchFrameFor(low);
  lowEffectSwitch->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  lowEffectSwitch->setPosition(ps.width * 0.5f + 50, lowLabel->getPositionY() + 5);
  engine::Menu* switchMenu = engine::Menu::create({lowEffectSwitch});
  switchMenu->setAnchorPoint(engine::Vec2(0, 0));
  // With the menu at the panel's origin, the switch's position can be given in panel coordinates
  // like the labels'.
  switchMenu->setPosition(0, 0);
  // Lower is asked first, so the switch at -160 comes before the sliders at -150.
  switchMenu->setTouchPriority(kSwitchMenuPriority);
  panel->addChild(switchMenu, 1);
  return true;
}

engine::Slider* SettingLayer::makeSlider(int tag, float y, float value) {
  engine::Slider* s = engine::Slider::create("setting_pro_bg.png", "setting_pro_gress.png", "pro_bar.png");
  // Without its pictures the panel opens with no slider in this row, and the volume loaded in init
  // is stored again unchanged.
  if (!s) return nullptr;
  s->setTag(tag);
  s->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  s->setPosition(panel->getContentSize().width * 0.5f + 50, y);
  s->setMinimumValue(kTrackMin);
  s->setMaximumValue(kTrackMax);
  // The allowed values keep the volume within 0 and 1 although the track is wider. Value 0 lies
  // 0.052 / 1.1, about 4.7 %, into the track, and value 1 about 95.6 %.
  s->setMinimumAllowedValue(0);
  s->setMaximumAllowedValue(1);
  s->setTouchPriority(touch_ladder::kPanelLayer - 1);
  s->setValue(value);
  // Joined after the first value so that opening the panel changes no volume.
  s->setValueChangedCallback([this](engine::Ref* sender) { progressValueChanged(sender); });
  panel->addChild(s, 1);
  return s;
}

void SettingLayer::progressValueChanged(engine::Ref* sender) {
  auto* slider = dynamic_cast<engine::Slider*>(sender);
  if (!slider) return;
  // Both sliders share this callback, so the tag set in makeSlider decides which volume changes.
  if (slider->getTag() == kTagMusicSlider) {
    musicVolume = slider->getValue();
    SoundHelper::shareSoundHelper()->setMusic(musicVolume);
  } else if (slider->getTag() == kTagEffectSlider) {
    effectVolume = slider->getValue();
    SoundHelper::shareSoundHelper()->setSoundeffect(effectVolume);
  }
}

void SettingLayer::showSwitchFrame(bool lowDevice) {
  // The name is recorded even when there is no switch to redraw.
  switchFrame_ = switchFrameFor(lowDevice);
  if (!lowEffectSwitch) return;
  lowEffectSwitch->setNormalImage(panelPicture(switchFrame_.c_str()));
  lowEffectSwitch->setSelectedImage(panelPicture(switchFrame_.c_str()));
}

void SettingLayer::switchCallback(engine::Ref*) {
  SoundManager::sharedManager()->playButtonPressed();
  Game_Config* config = Game_Config::getGameConfig();
  const bool low = !config->getIsLowDevice();
  config->setIsLowDevice(low);
  showSwitchFrame(low);
  engine::UserDefault* ud = engine::UserDefault::getInstance();
  ud->setBoolForKey(kLowDeviceKey, low);
  ud->flush();
  // The cannon interval in this state depends on the low-effects setting, so it is worked out
  // again for the new value. Outside it the interval is left alone.
  if (GameStatus::getInstance()->getIsBaozou())
    config->setMinCannonInterval(Game_Config::baozouCannonInterval(low));
}

void SettingLayer::menuCallBack(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  // The tag is read before the base handler runs, since the sender may not outlive that call.
  const int tag = node ? node->getTag() : 0;
  // Holds a reference so that the panel is still alive for remove() if the base handler lets go of
  // it.
  engine::RefPtr<SettingLayer> keep(this);
  BaseMenuLayer::menuCallBack(sender);
  if (tag == 606 || tag == 607) remove();
}

SettingLayer::~SettingLayer() {
  // Dragging a slider changes only the members and SoundHelper, so this is where the class stores
  // the volumes.
  engine::UserDefault* ud = engine::UserDefault::getInstance();
  ud->setFloatForKey(SoundHelper::kMusicVolumeKey, musicVolume);
  ud->setFloatForKey(SoundHelper::kEffectVolumeKey, effectVolume);
  ud->flush();
}
