/*
 * Looks pictures up in the sprite frame cache before trying a file, formats their numbered names
 * and gives the layers a window size to lay out by.
 */
#include "shooting/ShootArt.h"

#include <cstdio>

#include "engine/director/Director.h"
#include "engine/render/Sprite.h"
#include "engine/sprite/SpriteFrame.h"

std::string ShootArt::format(const char* pattern, int a) {
  char buf[128];
  // A longer name is cut at 127 characters instead of overrunning the buffer.
  std::snprintf(buf, sizeof buf, pattern, a);
  return buf;
}

std::string ShootArt::format(const char* pattern, int a, int b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, pattern, a, b);
  return buf;
}

bool ShootArt::hasFrame(const std::string& name) {
  return engine::SpriteFrameCache::getInstance()->spriteFrameByName(name) != nullptr;
}

engine::Sprite* ShootArt::sprite(const std::string& name) {
  if (hasFrame(name)) return engine::Sprite::createWithSpriteFrameName(name);
  return engine::Sprite::create(name);
}

engine::Size ShootArt::win() {
  engine::Size s = engine::Director::getInstance()->getWinSize();
  // Without a usable window size, a layer centres at 400 rather than 0.
  if (s.width <= 0 || s.height <= 0) return engine::Size(800, 480);
  return s;
}
