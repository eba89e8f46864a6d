// Animations that several screens loop: the light through the water over a background, and a
// run of numbered frames of the sprite-frame cache.
#pragma once
#include <string>

namespace engine {
class Animation;
class Node;
}  // namespace engine

namespace screen_art {
// The eighteen "ShadowEffects%d.png" pictures, 0.15 s each; null when none loads.
engine::Animation* shadowEffects();
// Frames pattern % first..last of the frame cache, `delay` each; missing frames are skipped,
// null when none is found.
engine::Animation* frames(const char* pattern, int first, int last, float delay);
// Loops shadowEffects() on the sprite (nothing when the pictures are missing).
void loopShadowEffects(engine::Node* sprite);
// A small lasting line, light on a dark outline, that says why an online extra is missing
// (placed by the caller where that extra would be); null when no text can be made.
engine::Node* offlineNote(const std::string& text);
}  // namespace screen_art
