// The busy indicator: a dimmed window with a spinning wheel that swallows every touch while a
// request runs. One per process (Singleton<ActivityIndicator>::instance()); built on first show.
#pragma once
#include "engine/node/Layer.h"
#include "core/Singleton.h"

namespace engine {
class Sprite;
class Menu;
}  // namespace engine

class ActivityIndicator : public engine::Layer {
 public:
  ActivityIndicator() = default;  // made by Singleton

  // Lets the host's isShowHud reach the indicator (HostCallbacks). The game installs it at launch.
  static void installHostHandler();

  void showHud();
  void hiddenHud();
  bool isShowing() const { return showing_; }
  bool isInitialized() const { return initialized_; }
  int showCount() const { return showCount_; }
  engine::Sprite* spinner() const { return spinner_; }

  void onEnter() override;
  void onExit() override;

 private:
  bool initHud();

  engine::Menu* blocker_ = nullptr;
  engine::Sprite* spinner_ = nullptr;
  bool initialized_ = false;
  bool showing_ = false;
  int showCount_ = 0;
};
