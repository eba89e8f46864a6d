// What the scene and cannon cards share: their pictures from the menu sheets, the pulsing
// highlight, the two corner lights and the lock's opening animation.
#pragma once
#include <functional>
#include <string>

namespace engine {
class LabelAtlas;
class Node;
class Sprite;
}  // namespace engine

namespace unlock_card {
constexpr float kWidth = 180;
constexpr float kHeight = 245;
constexpr float kLockFrameSeconds = 0.15f;
constexpr int kLockLoops = 3;

// The sheet frame of that name, or an empty sprite when the sheets lack it.
engine::Sprite* frameSprite(const std::string& name);
// A digit label anchored at its left middle.
engine::LabelAtlas* digits(const char* sheet, int glyphW, int glyphH);
// Stops and hides the highlight; when `on`, shows it and pulses it forever.
void setHighlight(engine::Sprite* highlight, bool on);
// The top and bottom lights, placed against the card background's width.
void addLights(engine::Node* card, float backgroundWidth, int z);
// The two lock frames three times on `piece`, then `done`.
void playLockOpening(engine::Sprite* piece, std::function<void()> done);
}  // namespace unlock_card
