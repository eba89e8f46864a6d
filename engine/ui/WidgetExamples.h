// The widgets' share of the engine example scene: a Chinese TrueType label, a character-map
// counter that ticks, a menu, a radial progress timer that sweeps, rising particles and a
// scroll view that glides its strip back and forth. Every picture is generated here.
#pragma once

namespace engine {

class Node;

// Tags of the nodes the screenshot checks probe.
enum WidgetExampleTag {
  kExampleWidgets = 199,  // the scene's child holding all of the ones below
  kExampleTitle = 200,
  kExampleCounter = 201,
  kExampleMenu = 202,
  kExampleTimer = 203,
  kExampleBubbles = 204,
  kExampleScroll = 205,
};

// Adds one child tagged kExampleWidgets to the scene; the widgets are its children.
void addWidgetExamples(Node* scene);

}  // namespace engine
