// Background music and sound effects for the game, over a swappable driver.
// The first use opens SDL_mixer; when no device opens the engine carries on muted
// on the null driver. Tests install their own NullAudioBackend with setBackend.
// Frame thread only.
#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioEngine {
 public:
  static AudioEngine* getInstance();
  // Closes the device and frees what was loaded; the next getInstance() starts afresh.
  static void end();

  // Replaces the driver (volumes carry over). Null goes back to opening the default one.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend* getBackend();
  bool isMuted();  // true when running on the null driver by fallback

  // Music: one stream at a time. Paths are full paths (or names the driver can open).
  void preloadBackgroundMusic(const std::string& path);
  void playBackgroundMusic(const std::string& path, bool loop = false);
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  void rewindBackgroundMusic();
  bool isBackgroundMusicPlaying();
  float getBackgroundMusicVolume() const { return musicVolume_; }
  void setBackgroundMusicVolume(float volume);  // clamped to 0..1

  // Effects: each play gives an id (0 when nothing was played).
  void preloadEffect(const std::string& path);
  unsigned int playEffect(const std::string& path, bool loop = false);
  void stopEffect(unsigned int id);
  void pauseEffect(unsigned int id);
  void resumeEffect(unsigned int id);
  void pauseAllEffects();
  void resumeAllEffects();
  void stopAllEffects();
  void unloadEffect(const std::string& path);
  float getEffectsVolume() const { return effectsVolume_; }
  void setEffectsVolume(float volume);  // clamped to 0..1

 private:
  AudioEngine() = default;
  AudioBackend& backend();
  std::unique_ptr<AudioBackend> backend_;
  bool fallback_ = false;
  std::string music_;
  bool musicLoop_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
};

}  // namespace engine
