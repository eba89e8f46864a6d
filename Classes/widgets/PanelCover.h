// A pop-up panel sits at the window centre, its title and close button high on the screen: a
// screen's own top pieces (the selection's title ribbon, the title's counters under the close
// button) would show cut in half around it. Screens hide those pieces while a panel or a
// shortage notice is one of their children.
#pragma once
#include <vector>

namespace engine {
class Node;
}

namespace panel_cover {
constexpr const char* kKey = "panelCover";
// A panel (a BaseMenuLayer) or a shortage notice among the screen's children.
bool isPanelOver(const engine::Node* screen);
// Checks every frame on the screen's scheduler; `pieces` are the screen's own nodes, shown again
// once nothing covers them.
void hideWhileCovered(engine::Node* screen, std::vector<engine::Node*> pieces);
}  // namespace panel_cover
