/*
 * Plays music and effects through SDL_mixer. open() brings up the audio subsystem, the decoders
 * and the device in that order, and the destructor closes them in reverse after freeing the loaded
 * data. Files are cached by path once loaded. Each started effect gets an id noted against its
 * mixer channel; stopping, pausing and resuming find the channel through channelOf(), so an id
 * whose effect has ended touches nothing.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

namespace engine {

namespace {
constexpr int kChannels = 32;

// Scales 0..1 to the mixer's 0..128, so 0.5 becomes 64.
int toMixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    SDL_Log("audio: no audio subsystem (%s); sound is muted", SDL_GetError());
    return nullptr;
  }
  int want = MIX_INIT_MP3 | MIX_INIT_OGG;
  int got = Mix_Init(want);
  // A missing decoder is only logged, because formats that need no such decoder can still play.
  if ((got & want) != want) SDL_Log("audio: decoders missing (%s)", Mix_GetError());
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_Log("audio: cannot open the device (%s); sound is muted", Mix_GetError());
    // No object exists yet whose destructor would clean up, so the steps already taken are undone
    // here by hand.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
  int n = Mix_AllocateChannels(kChannels);
  // Both tables are indexed by channel number, so they take the size the mixer granted, not the
  // one asked for.
  b->channelIds_.assign(static_cast<size_t>(n), 0);
  b->channelChunks_.assign(static_cast<size_t>(n), nullptr);
  return b;
}

SdlMixerBackend::~SdlMixerBackend() {
  // Playback halts before the data it reads is freed, and the data is freed while the device is
  // still open.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& kv : music_) Mix_FreeMusic(kv.second);
  for (auto& kv : chunks_) Mix_FreeChunk(kv.second);
  music_.clear();
  chunks_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* SdlMixerBackend::loadMusic(const std::string& path) {
  auto it = music_.find(path);
  if (it != music_.end()) return it->second;
  Mix_Music* m = Mix_LoadMUS(path.c_str());
  if (!m) {
    SDL_Log("audio: cannot load music %s (%s)", path.c_str(), Mix_GetError());
    return nullptr;
  }
  // Only successful loads are cached, so a file that failed is tried again at the next request.
  music_[path] = m;
  return m;
}

Mix_Chunk* SdlMixerBackend::loadChunk(const std::string& path) {
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = Mix_LoadWAV(path.c_str());
  if (!c) {
    SDL_Log("audio: cannot load effect %s (%s)", path.c_str(), Mix_GetError());
    return nullptr;
  }
  chunks_[path] = c;
  return c;
}

void SdlMixerBackend::preloadMusic(const std::string& path) { loadMusic(path); }

void SdlMixerBackend::playMusic(const std::string& path, bool loop) {
  Mix_Music* m = loadMusic(path);
  // Loading comes before the halt, so a file that cannot be loaded leaves the current music
  // playing.
  if (!m) return;
  Mix_HaltMusic();
  // Here 1 means one play through, while Mix_PlayChannel() counts extra repeats and takes 0 for a
  // single play. In both, -1 loops without end.
  if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
    SDL_Log("audio: cannot play music %s (%s)", path.c_str(), Mix_GetError());
    return;
  }
  // Only the playing stream stays open; other preloaded ones remain cached.
  currentMusic_ = path;
}

void SdlMixerBackend::stopMusic(bool releaseData) {
  Mix_HaltMusic();
  // Only the current track is released; other preloaded music stays cached.
  if (releaseData && !currentMusic_.empty()) {
    auto it = music_.find(currentMusic_);
    if (it != music_.end()) {
      Mix_FreeMusic(it->second);
      music_.erase(it);
    }
  }
  currentMusic_.clear();
}

void SdlMixerBackend::pauseMusic() { Mix_PauseMusic(); }
void SdlMixerBackend::resumeMusic() { Mix_ResumeMusic(); }
// The mixer still reports paused music as playing, hence the second test.
bool SdlMixerBackend::isMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }
void SdlMixerBackend::setMusicVolume(float volume) { Mix_VolumeMusic(toMixVolume(volume)); }

void SdlMixerBackend::preloadEffect(const std::string& path) { loadChunk(path); }

unsigned SdlMixerBackend::playEffect(const std::string& path, bool loop) {
  Mix_Chunk* c = loadChunk(path);
  if (!c) return 0;
  // Channel -1 asks for the first free one; the call returns -1 if there is none.
  int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0 || static_cast<size_t>(ch) >= channelIds_.size()) return 0;  // all channels busy
  Mix_Volume(ch, effectsVolume_);
  unsigned id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  // Overwrites the id of the effect that last used this channel, so that older id can no longer
  // reach the new sound.
  channelIds_[static_cast<size_t>(ch)] = id;
  channelChunks_[static_cast<size_t>(ch)] = c;
  return id;
}

int SdlMixerBackend::channelOf(unsigned id) const {
  // Zero marks channels without an effect in the table, so searching for it would match those.
  if (id == 0) return -1;
  // An id stays in the table after its effect ends, so the channel must also be in use. A paused
  // channel still counts as playing, which lets resumeEffect() find it.
  for (size_t i = 0; i < channelIds_.size(); ++i)
    if (channelIds_[i] == id && Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
  return -1;
}

void SdlMixerBackend::stopEffect(unsigned id) {
  int ch = channelOf(id);
  if (ch >= 0) Mix_HaltChannel(ch);
}

void SdlMixerBackend::pauseEffect(unsigned id) {
  int ch = channelOf(id);
  if (ch >= 0) Mix_Pause(ch);
}

void SdlMixerBackend::resumeEffect(unsigned id) {
  int ch = channelOf(id);
  if (ch >= 0) Mix_Resume(ch);
}

void SdlMixerBackend::pauseAllEffects() { Mix_Pause(-1); }
void SdlMixerBackend::resumeAllEffects() { Mix_Resume(-1); }
void SdlMixerBackend::stopAllEffects() { Mix_HaltChannel(-1); }

void SdlMixerBackend::unloadEffect(const std::string& path) {
  auto it = chunks_.find(path);
  if (it == chunks_.end()) return;
  // A chunk must not be freed while a channel still reads it.
  for (size_t i = 0; i < channelChunks_.size(); ++i) {
    // Several channels may have started the same chunk, so all are checked. Clearing the entries
    // drops the pointer about to be freed and retires the ids.
    if (channelChunks_[i] == it->second) {
      Mix_HaltChannel(static_cast<int>(i));
      channelChunks_[i] = nullptr;
      channelIds_[i] = 0;
    }
  }
  Mix_FreeChunk(it->second);
  chunks_.erase(it);
}

void SdlMixerBackend::setEffectsVolume(float volume) {
  // The converted value is kept as well as applied to all channels, because playEffect() sets it
  // again on each channel it starts.
  effectsVolume_ = toMixVolume(volume);
  Mix_Volume(-1, effectsVolume_);
}

}  // namespace engine
