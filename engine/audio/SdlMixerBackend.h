// Real sound over SDL_mixer: music streams (MP3, OGG) and decoded effect chunks.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

class SdlMixerBackend : public AudioBackend {
 public:
  // Opens the audio device; null (with a log line) when it cannot be opened.
  static std::unique_ptr<SdlMixerBackend> open();
  ~SdlMixerBackend() override;
  const char* name() const override { return "sdl_mixer"; }

  void preloadMusic(const std::string& path) override;
  void playMusic(const std::string& path, bool loop) override;
  void stopMusic(bool releaseData) override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;
  void setMusicVolume(float volume) override;

  void preloadEffect(const std::string& path) override;
  unsigned playEffect(const std::string& path, bool loop) override;
  void stopEffect(unsigned id) override;
  void pauseEffect(unsigned id) override;
  void resumeEffect(unsigned id) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void stopAllEffects() override;
  void unloadEffect(const std::string& path) override;
  void setEffectsVolume(float volume) override;

  // Number of effect files held decoded (for tests and figures).
  size_t loadedEffectCount() const { return chunks_.size(); }

 private:
  SdlMixerBackend() = default;
  _Mix_Music* loadMusic(const std::string& path);
  Mix_Chunk* loadChunk(const std::string& path);
  int channelOf(unsigned id) const;  // -1 when that effect is no longer on a channel

  std::map<std::string, _Mix_Music*> music_;
  std::string currentMusic_;
  std::map<std::string, Mix_Chunk*> chunks_;
  // Which effect id each mixer channel last started; a channel is reused once its effect ends.
  std::vector<unsigned> channelIds_;
  std::vector<Mix_Chunk*> channelChunks_;
  unsigned nextId_ = 1;
  int effectsVolume_ = 128;
};

}  // namespace engine
