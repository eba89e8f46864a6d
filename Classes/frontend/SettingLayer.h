// The settings panel: the music and effect volumes on two sliders and the low-effects switch.
// A slider's value is heard at once; both volumes are stored when the panel goes. The switch
// is stored at once.
#pragma once
#include <string>

#include "widgets/BaseMenuLayer.h"

namespace engine {
class Slider;
class MenuItemSprite;
}  // namespace engine

class SettingLayer : public BaseMenuLayer {
 public:
  static constexpr int kTagMusicSlider = 1100;
  static constexpr int kTagEffectSlider = 1101;
  static constexpr int kSwitchMenuPriority = -160;
  static constexpr const char* kLowDeviceKey = "IsLowDevice";
  // The track runs a little past 0 and 1 so the thumb sits flush at both ends.
  static constexpr float kTrackMin = -0.052f;
  static constexpr float kTrackMax = 1.048f;

  static SettingLayer* create();
  bool init() override;
  ~SettingLayer() override;

  void progressValueChanged(engine::Ref* sender);
  void switchCallback(engine::Ref* sender);
  void menuCallBack(engine::Ref* sender);

  // The frame the switch shows for a low-effects setting.
  static const char* switchFrameFor(bool lowDevice) { return lowDevice ? "effUncheck.png" : "effCheck.png"; }
  const std::string& switchFrameName() const { return switchFrame_; }

  float musicVolume = 0.5f;
  float effectVolume = 0.5f;
  engine::Slider* musicSlider = nullptr;
  engine::Slider* effectSlider = nullptr;
  engine::MenuItemSprite* lowEffectSwitch = nullptr;

 protected:
  SettingLayer() = default;
  template <class T, class... A>
  friend T* engine::createAndInit(A&&... args);

 private:
  engine::Slider* makeSlider(int tag, float y, float value);
  void showSwitchFrame(bool lowDevice);
  std::string switchFrame_;
};
