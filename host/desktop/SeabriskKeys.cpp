/*
 * Turns key and controller presses into actions on the running game, handed out as the callbacks
 * that seabriskKeys fills in. Muting works on any screen, through SoundHelper and the user
 * defaults. The other two act only while the running scene is a Game_Scene, and they activate the
 * game's own menu items instead of changing its state directly.
 */
#include "SeabriskKeys.h"

#include <algorithm>
#include <vector>

#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/MenuItem.h"
#include "shell/Game_Scene.h"
#include "shooting/ButtonLayer.h"
#include "shooting/Role_Layer.h"
#include "shooting/SkillButton.h"
#include "sound/SoundHelper.h"

namespace desktop {

void toggleMute() {
  SoundHelper* sound = SoundHelper::shareSoundHelper();
  auto* ud = engine::UserDefault::getInstance();
  const float music = sound->getMusic(), effects = getSoundeffect();
  // One volume above 0 is enough to count as sounding: music 0 with effects 0.4 mutes.
  if (music > 0 || effects > 0) {
    ud->setFloatForKey(kMutedMusicKey, music);
    ud->setFloatForKey(kMutedEffectKey, effects);
    sound->setMusic(0);
    sound->setSoundeffect(0);
  } else {
    // Unmuting a game muted some other way (both sliders at 0) gives the usual volume.
    auto kept = [&](const char* key) {
      float v = ud->getFloatForKey(key, SoundHelper::kDefaultVolume);
      return v > 0 && v <= 1 ? v : SoundHelper::kDefaultVolume;
    };
    sound->setMusic(kept(kMutedMusicKey));
    sound->setSoundeffect(kept(kMutedEffectKey));
  }
  sound->storeVolumes();
}

// The play when it is what the window shows: keys pressed over another screen press nothing.
static Game_Scene* shownPlay() { return dynamic_cast<Game_Scene*>(engine::Director::getInstance()->getRunningScene()); }

void stepMultiplier(int step) {
  Game_Scene* scene = shownPlay();
  if (!scene || !scene->roleLayer) return;
  // Only the sign of step matters; one call is one activation, whatever its size.
  engine::MenuItemSprite* button = step > 0 ? scene->roleLayer->levelUpButton : scene->roleLayer->levelDownButton;
  if (button && button->isVisible() && button->isEnabled()) button->activate();
}

void pressSkill(int index) {
  Game_Scene* scene = shownPlay();
  if (!scene || !scene->buttonLayer) return;
  ButtonLayer* b = scene->buttonLayer;
  std::vector<SkillButton*> row;
  for (SkillButton* s : {b->lockFishButton, b->autoFireButton, b->fastFireButton, b->lockScreenButton, b->baozouButton,
                         b->wanpaoButton})
    if (s && s->item) row.push_back(s);
  // Position decides the index, not the order of the list above. Absent buttons leave no gap, but
  // a hidden one keeps its place, so its index presses nothing instead of its neighbour.
  std::sort(row.begin(), row.end(), [](SkillButton* l, SkillButton* r) { return l->getPosition().x < r->getPosition().x; });
  if (index < 0 || index >= int(row.size())) return;
  engine::MenuItemSprite* item = row[size_t(index)]->item;
  if (row[size_t(index)]->isVisible() && item->isVisible() && item->isEnabled()) item->activate();
}

GameKeys seabriskKeys() {
  GameKeys k;
  k.toggleMute = toggleMute;
  k.stepMultiplier = stepMultiplier;
  k.skill = pressSkill;
  return k;
}

}  // namespace desktop
