// The driver an AudioEngine talks to: SDL_mixer for real sound, or the null driver
// that only records what it was asked (tests, and muted runs when no device opens).
#pragma once
#include <string>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;

  virtual void preloadMusic(const std::string& path) = 0;
  virtual void playMusic(const std::string& path, bool loop) = 0;
  virtual void stopMusic(bool releaseData) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual bool isMusicPlaying() const = 0;
  virtual void setMusicVolume(float volume) = 0;  // 0..1, already clamped

  virtual void preloadEffect(const std::string& path) = 0;
  // A nonzero id for the effect started, 0 when nothing could be played.
  virtual unsigned playEffect(const std::string& path, bool loop) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void pauseEffect(unsigned id) = 0;
  virtual void resumeEffect(unsigned id) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void stopAllEffects() = 0;
  virtual void unloadEffect(const std::string& path) = 0;
  virtual void setEffectsVolume(float volume) = 0;  // 0..1, already clamped
};

}  // namespace engine
