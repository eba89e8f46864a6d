/*
 * Passes music and effect calls on to a single driver, which backend() opens at the first call
 * that needs one. The engine itself keeps just the two volumes, the current track with its loop
 * flag, and whether it fell back to silence. Because the volumes live here, they survive a change
 * of driver and are handed to each new one.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/audio/AudioBackends.h"

namespace engine {

namespace {
AudioEngine* g_instance = nullptr;
// NaN gives 0, as does -0.2; 1.7 gives 1.
float clamp01(float v) { return v != v ? 0.0f : std::min(1.0f, std::max(0.0f, v)); }
}  // namespace

AudioEngine* AudioEngine::getInstance() {
  if (!g_instance) g_instance = new AudioEngine();
  return g_instance;
}

// Pointers from an earlier getInstance() dangle after this, and the next instance starts with both
// volumes at 1.
void AudioEngine::end() {
  delete g_instance;
  g_instance = nullptr;
}

AudioBackend& AudioEngine::backend() {
  if (!backend_) {
    // SEABRISK_AUDIO=null forces silence (benchmarks, machines where the device misbehaves).
    const char* force = std::getenv("SEABRISK_AUDIO");
    const bool silent = force && std::strcmp(force, "null") == 0;
    if (!silent) backend_ = openAudioBackend("sdl");
    // Also true when silence was forced, since "sdl" was then not tried.
    fallback_ = !backend_;
    if (!backend_) backend_ = openAudioBackend("null");
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
  }
  return *backend_;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> b) {
  backend_ = std::move(b);
  fallback_ = false;
  // The new driver was not asked for the old track, so a rewind must not start it there.
  music_.clear();
  if (backend_) {
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
  }
}

AudioBackend* AudioEngine::getBackend() { return &backend(); }

bool AudioEngine::isMuted() {
  // fallback_ is settled when a driver opens, so one must be open before it is read.
  backend();
  return fallback_;
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) { backend().preloadMusic(path); }

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  music_ = path;
  musicLoop_ = loop;
  backend().playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
  music_.clear();
  backend().stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() { backend().pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { backend().resumeMusic(); }

void AudioEngine::rewindBackgroundMusic() {
  // The name outlives a track that ends by itself, so that track can be rewound; after a stop this
  // does nothing.
  if (!music_.empty()) backend().playMusic(music_, musicLoop_);
}

bool AudioEngine::isBackgroundMusicPlaying() { return backend().isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clamp01(volume);
  backend().setMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& path) { backend().preloadEffect(path); }

unsigned int AudioEngine::playEffect(const std::string& path, bool loop) {
  return backend().playEffect(path, loop);
}

void AudioEngine::stopEffect(unsigned int id) { backend().stopEffect(id); }
void AudioEngine::pauseEffect(unsigned int id) { backend().pauseEffect(id); }
void AudioEngine::resumeEffect(unsigned int id) { backend().resumeEffect(id); }
void AudioEngine::pauseAllEffects() { backend().pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { backend().resumeAllEffects(); }
void AudioEngine::stopAllEffects() { backend().stopAllEffects(); }
void AudioEngine::unloadEffect(const std::string& path) { backend().unloadEffect(path); }

void AudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = clamp01(volume);
  backend().setEffectsVolume(effectsVolume_);
}

}  // namespace engine
