/*
 * Supplies the callbacks for the mute and multiplier keys. Muting moves the present volumes into
 * two UserDefault keys and unmuting reads them back, while a multiplier step goes through the
 * cannon's buttons.
 */
#include "SeabriskKeys.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/MenuItem.h"
#include "shell/Game_Scene.h"
#include "shell/Global.h"
#include "shell/Singleton.h"
#include "shooting/Role_Layer.h"
#include "sound/SoundHelper.h"

namespace desktop {

void toggleMute() {
  SoundHelper* sound = SoundHelper::shareSoundHelper();
  auto* ud = engine::UserDefault::getInstance();
  const float music = sound->getMusic(), effects = getSoundeffect();
  // Sound in either channel counts as unmuted. The volumes are stored before being set to 0, as
  // they could not be read back afterwards.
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

void stepMultiplier(int step) {
  Game_Scene* scene = Singleton<Global>::instance()->gameScene;
  // The key does nothing while another scene is running, even if the game scene still exists. Only
  // the sign of step matters.
  if (!scene || !scene->roleLayer || engine::Director::getInstance()->getRunningScene() != scene) return;
  engine::MenuItemSprite* button = step > 0 ? scene->roleLayer->levelUpButton : scene->roleLayer->levelDownButton;
  if (button && button->isVisible() && button->isEnabled()) button->activate();
}

GameKeys seabriskKeys() {
  GameKeys k;
  k.toggleMute = toggleMute;
  k.stepMultiplier = stepMultiplier;
  return k;
}

}  // namespace desktop
