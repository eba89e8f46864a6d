// Sits between the game's sounds and the audio engine. It finds each file first (no file, no
// sound) and throttles the noisy effects: each name may start again only after its own
// interval, so a volley of shots or a rain of coins stays one sound, not fifty.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

class SoundHelper {
 public:
  static SoundHelper* shareSoundHelper();

  // The id the audio engine gave the effect, or 0 if it did not play (too soon after the last
  // start of this name, or no such file).
  unsigned int playSoundeffect(const char* fileName, float minIntervalSeconds);
  // Looping background music; a missing file plays nothing.
  void playMusic(const char* fileName);

  void setMusic(float volume);
  float getMusic();
  void setSoundeffect(float volume);
  void stopAllMusic();       // all effects, then the music
  void setSilence(bool on);  // true mutes music and effects; false gives both the default 0.5

  // Sets the volumes saved in the user defaults (0.5 if never saved), effects then music; the
  // first loading calls it once its work is done.
  void applyStoredVolumes();
  // Saves the current volumes to the user defaults at once; the settings panel calls it as it
  // closes.
  void storeVolumes();
  static constexpr const char* kMusicVolumeKey = "UserDefaultKey_BackgroundMusicVolume";
  static constexpr const char* kEffectVolumeKey = "UserDefaultKey_SoundEffectVolume";
  static constexpr float kDefaultVolume = 0.5f;

  // Starts the millisecond count afresh and forgets every effect's last time.
  void reset();
  // Milliseconds since construction or reset; a 32-bit count that wraps.
  uint32_t nowMillis() const;
  // When this name last started (only names played with an interval are remembered).
  bool lastPlayed(const std::string& fileName, uint32_t* millis) const;

 private:
  SoundHelper();
  struct Effect {
    bool played = false;  // started with an interval since the last reset
    uint32_t lastMillis = 0;
    // Where the name was found, while the file utilities' paths generation stays `generation`
    // (empty: look again; a missing file is never kept, it may still come).
    std::string fullPath;
    uint64_t generation = 0;
  };
  static constexpr size_t kMaxEffects = 256;
  uint64_t startMicros_;
  std::unordered_map<std::string, Effect> effects_;
  std::string name_;  // kept so that an effect played again costs no heap
};

float getSoundeffect();
