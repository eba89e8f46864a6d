// Stands in for a screen whose own layer is not written yet, so that every screen type can
// be switched to: a dark sea-blue layer with a caption naming the screen. A placeholder on
// the road to play can be given a tap action, so a player still gets from the title to a sea.
#pragma once
#include <functional>
#include <string>

#include "engine/node/Layer.h"

class PlaceholderLayer : public engine::Layer {
 public:
  static PlaceholderLayer* create(const std::string& caption);
  bool initWithCaption(const std::string& caption);
  const std::string& getCaption() const { return caption_; }

  // A tap anywhere runs the action once (with a hint under the caption).
  void setTapAction(std::function<void()> action);
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;

 private:
  std::string caption_;
  std::function<void()> tapAction_;
};
