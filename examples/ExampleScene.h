// An example of the engine's parts (not the game): a sea gradient, turning and tinted fish from a
// generated sheet in a batch, a nine-slice bar, a colour panel, a render-texture badge, a
// waving banner, a Chinese TrueType title, a character-map counter, a menu, a radial progress
// timer, bubbles and a clipped scroll view. `seabrisk --example` shows it; a screenshot test
// checks it.
#pragma once

namespace engine {
class Scene;
}

namespace examples {

// Tags of the nodes the screenshot test probes.
enum ExampleTag {
  kExampleBatch = 100,
  kExampleProbeFish = 101,  // still, turned 30 degrees clockwise at (130, 330), scale 1.5
  kExampleBar = 102,
  kExampleBanner = 103,
  kExampleBadge = 104,
  kExamplePanel = 105,
  kExampleTitle = 106,     // Chinese TrueType label, top left
  kExampleCounter = 107,   // character-map counter in the panel
  kExampleMenu = 108,
  kExampleProgress = 109,  // radial progress timer
  kExampleBubbles = 110,   // particles
  kExampleScroll = 111,    // horizontal scroll view, clipped
};

// Null only when the sheet cannot be made.
engine::Scene* createExampleScene();

}  // namespace examples
