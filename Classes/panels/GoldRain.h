// The rain of spinning coins: a paid mission in play and a claimed daily reward in the menus.
// Five showers 0.2 s apart on a host node; each shower drops 20 to 50 coins
// "mission_gold01.png" across the window, each spinning through the five coin frames.
#pragma once
#include <string>

namespace engine {
class Node;
}

namespace GoldRain {
constexpr float kInterval = 0.2f;
constexpr unsigned kRepeats = 4;  // five showers in all

// Schedules the showers on the host under the key; coins are added at depth z with the tag.
void start(engine::Node* host, const std::string& key, int z, int tag);
// One shower; returns the coins dropped (0 when the coin picture is missing).
int shower(engine::Node* host, int z, int tag);
}  // namespace GoldRain
