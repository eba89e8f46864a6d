// The low layer under every game sound: resolves names to files, plays nothing for a
// missing file, and keeps burst effects (shots, net hits, coin drops) from piling up by a
// per-effect minimum repeat interval measured on the engine's steady clock.
#pragma once
#include <cstdint>
#include <map>
#include <string>

class SoundHelper {
 public:
  static SoundHelper* shareSoundHelper();

  // The engine's id of the effect started, or 0 when nothing was played (held back by its
  // interval, or no file by that name).
  unsigned int playSoundeffect(const char* fileName, float minIntervalSeconds);
  // Looping background music; a missing file plays nothing.
  void playMusic(const char* fileName);

  void setMusic(float volume);
  float getMusic();
  void setSoundeffect(float volume);
  void stopAllMusic();       // all effects, then the music
  void setSilence(bool on);  // both volumes to 0, or both back to 0.5

  // The two stored volumes (user defaults, 0.5 when absent): effects first, then music.
  // The loading applies them when it finishes.
  void applyStoredVolumes();
  // Writes the volumes playing now back to the user defaults and flushes them (the settings
  // screen, when it closes).
  void storeVolumes();
  static constexpr const char* kMusicVolumeKey = "UserDefaultKey_BackgroundMusicVolume";
  static constexpr const char* kEffectVolumeKey = "UserDefaultKey_SoundEffectVolume";
  static constexpr float kDefaultVolume = 0.5f;

  // Starts the millisecond count afresh and forgets every effect's last time.
  void reset();
  // Milliseconds since this helper was made (or reset), wrapping at 32 bits.
  uint32_t nowMillis() const;
  // The time an effect was last let through, when it was played with a nonzero interval.
  bool lastPlayed(const std::string& fileName, uint32_t* millis) const;

 private:
  SoundHelper();
  uint64_t startMicros_;
  std::map<std::string, uint32_t> lastPlayed_;
};

float getSoundeffect();
