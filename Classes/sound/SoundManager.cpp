/*
 * Maps each named game sound to a row of kEffects, whose file and interval go to SoundHelper for
 * playing. Fish death sounds take their file from FishDyingSoundReader instead, so its table must
 * be read before they can be heard. Background music starts through SoundHelper, while the stop
 * calls go straight to the audio engine.
 */
#include "sound/SoundManager.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "sound/FishDyingSoundReader.h"
#include "sound/SoundHelper.h"

namespace {
// These values index kEffects, so both lists must keep the same order: kFire is 1 and picks the
// second row, "shot_shoot.mp3" at 0.2 s. A sound added or moved in one must be added or moved in
// the other.
enum EffectIndex {
  kButton, kFire, kNet, kOtherGold, kLocalGold, kProperty, kBomb, kFlyGold, kUnlock,
  kGoldRoll, kLevelUp, kArmoryOk, kArmoryFail, kPlayerIn, kPlayerOut
};

void play(EffectIndex i) {
  const SoundManager::Effect& e = SoundManager::kEffects[i];
  SoundHelper::shareSoundHelper()->playSoundeffect(e.file, e.minInterval);
}
}  // namespace

// An interval of 0 means the sound is never held back. SoundHelper throttles by file name, so rows
// that name the same file also share one last-played time.
const SoundManager::Effect SoundManager::kEffects[] = {
    {"playButtonPressed", "button_click.mp3", 0.0f},
    {"playFire", "shot_shoot.mp3", 0.2f},
    {"playNetEffect", "shot_hit.mp3", 1.0f},
    {"playOtherUserGoldDrop", "drop_gold.mp3", 0.5f},
    {"playLocalUserGoldDrop", "drop_gold.mp3", 0.5f},
    {"playGetProperty", "click_prop_suc.mp3", 0.5f},
    {"playBomb", "bomb.mp3", 0.0f},
    {"playFlyGoldEffect", "fly_gold.mp3", 1.5f},
    {"playUnlockPressed", "maplevel_unlock3.mp3", 0.0f},
    {"playAccountGoldRollEff", "Tuibi.mp3", 0.5f},
    {"playLevelUpEffec", "levelup.mp3", 0.0f},
    {"armorySuccess", "lab_suc.mp3", 0.0f},
    {"armoryFailed", "lab_fail.mp3", 0.0f},
    {"playerIn", "sound_player_in.mp3", 0.0f},
    {"playerOut", "sound_player_out.mp3", 0.0f},
};
// Taken from the array itself, so it follows when rows are added.
const int SoundManager::kEffectCount = sizeof(kEffects) / sizeof(kEffects[0]);

SoundManager* SoundManager::sharedManager() {
  static SoundManager* manager = new SoundManager();
  return manager;
}

void SoundManager::playButtonPressed() { play(kButton); }
void SoundManager::playFire() { play(kFire); }
void SoundManager::playNetEffect() { play(kNet); }
void SoundManager::playOtherUserGoldDrop() { play(kOtherGold); }
// Both gold drops use one sound and one throttle: a local drop within 0.5 s of another player's
// stays silent.
void SoundManager::playLocalUserGoldDrop() { playOtherUserGoldDrop(); }
void SoundManager::playGetProperty() { play(kProperty); }
void SoundManager::playBomb() { play(kBomb); }
void SoundManager::playFlyGoldEffect() { play(kFlyGold); }
void SoundManager::playUnlockPressed() { play(kUnlock); }
void SoundManager::playAccountGoldRollEff() { play(kGoldRoll); }
void SoundManager::playLevelUpEffec() { play(kLevelUp); }
void SoundManager::armorySuccess() { play(kArmoryOk); }
void SoundManager::armoryFailed() { play(kArmoryFail); }
void SoundManager::playerIn() { play(kPlayerIn); }
void SoundManager::playerOut() { play(kPlayerOut); }

void SoundManager::playFishDeadEffec(int artNumber) {
  const std::string* base = FishDyingSoundReader::getInstance()->soundFor(artNumber);
  // A picture number with no entry in the table dies silently.
  if (!base) return;
  // The table holds base names, so the extension is added here. The interval of 0 lets several
  // fish dying together each sound.
  SoundHelper::shareSoundHelper()->playSoundeffect((*base + ".mp3").c_str(), 0.0f);
}

void SoundManager::playBackground(const char* fileName) { SoundHelper::shareSoundHelper()->playMusic(fileName); }

void SoundManager::playBaozou() {
  // The current track is stopped first, so if the rampage file is missing there is silence, not
  // the old music.
  stopBgMusic();
  playBackground(kBaozouMusic);
}

void SoundManager::stopBgMusic() { engine::AudioEngine::getInstance()->stopBackgroundMusic(); }
void SoundManager::stopBgEffect() { engine::AudioEngine::getInstance()->stopAllEffects(); }

int SoundManager::randomInt(int n) {
  if (n < 1) return 1;  // modulo 0 would trap
  // The remainder runs from 0 to n - 1, and adding 1 moves it to 1 to n: with n = 4, a raw 10
  // leaves 2 and returns 3. Callers wanting an array index must take 1 away.
  return static_cast<int>(engine::Random::next() % static_cast<uint32_t>(n)) + 1;
}
