// Stands in for a screen whose own layer is not written yet, so that every screen type can
// be switched to: a dark sea-blue layer with a caption naming the screen.
#pragma once
#include <string>

#include "engine/node/Layer.h"

class PlaceholderLayer : public engine::Layer {
 public:
  static PlaceholderLayer* create(const std::string& caption);
  bool initWithCaption(const std::string& caption);
  const std::string& getCaption() const { return caption_; }

 private:
  std::string caption_;
};
