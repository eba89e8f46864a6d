// The pictures of the pop-up panels: a frame of the sprite-frame cache, else an image file,
// else an empty sprite, so a missing picture leaves a gap instead of a panel that fails.
#pragma once
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItem.h"

inline engine::Sprite* panelPicture(const char* name) {
  if (auto* s = dynamic_cast<engine::Sprite*>(engine::makeSpriteForName(name))) return s;
  return engine::Sprite::create();
}
