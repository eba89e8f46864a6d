// The loading screen: the first loading before the title screen and the play loading before a
// play, with a progress bar polled from LoadingController every frame.
#pragma once
#include <string>

#include "engine/node/Layer.h"

namespace engine {
class LabelTTF;
class ProgressTimer;
class Sprite;
}  // namespace engine

class LoadingLayer : public engine::Layer {
 public:
  static LoadingLayer* create();
  bool init() override;

  void changeProgress(float percentage);  // shown at most 100
  void update(float dt) override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;

  int loadingMode = 0;  // 0 the first loading, 1 the play loading

  // The developer's shortcut: after the first loading go straight to the play loading of this
  // scene (counted from 1) instead of the title screen; 0 for the normal road.
  static void setDeveloperScene(int sceneId);
  static int getDeveloperScene();

  static constexpr int kTipCount = 34;
  static const char* const kTips[kTipCount];
  static constexpr const char* kDownloadMessage = "首次进入,正在配置资源,请耐心等待...";

  engine::ProgressTimer* progressTimer() const { return progress_; }
  engine::LabelTTF* messageLabel() const { return label_; }

 private:
  void finish();

  engine::ProgressTimer* progress_ = nullptr;
  engine::LabelTTF* label_ = nullptr;
  bool finished_ = false;
};
