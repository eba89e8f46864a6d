// The player's avatar on the map: it takes the taps on it (so nothing beneath hears them) and
// does nothing with them yet.
#pragma once
#include "widgets/CommonTouchSprite.h"

class HeadPhotoSprite : public CommonTouchSprite {
 public:
  static constexpr int kTouchPriority = -11;
  static HeadPhotoSprite* create();

 protected:
  int touchPriority() const override { return kTouchPriority; }
  bool swallowsTouches() const override { return true; }
};
