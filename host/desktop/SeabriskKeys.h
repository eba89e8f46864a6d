// The game's answers to the desktop keys: M mutes and unmutes music and effects (the volumes
// are the settings the settings panel keeps, so a muted game starts muted), - and + press the
// cannon's own level buttons, so a key steps only when a tap on the button would; a
// controller's skill buttons press the skill buttons along the top in the same way.
#pragma once
#include "WindowControls.h"

namespace desktop {

// The volumes M puts back, kept while muted.
constexpr const char* kMutedMusicKey = "DesktopMutedMusicVolume";
constexpr const char* kMutedEffectKey = "DesktopMutedEffectVolume";

void toggleMute();
void stepMultiplier(int step);
// The index-th skill button from the left (from 0); nothing when there is none or it is off.
void pressSkill(int index);
GameKeys seabriskKeys();

}  // namespace desktop
