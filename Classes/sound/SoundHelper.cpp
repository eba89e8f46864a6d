/*
 * Keeps one record per effect name, with the time of its last throttled start and the path where
 * its file was found. A play passes the throttle first, then the path lookup, and reaches the
 * audio engine last, so an effect refused as too soon costs no disk check. Music is looked up
 * afresh on each call and has no throttle. The audio engine holds the current volumes, and
 * storeVolumes reads them back from it.
 */
#include "sound/SoundHelper.h"

#include <iterator>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

using engine::AudioEngine;

SoundHelper* SoundHelper::shareSoundHelper() {
  static SoundHelper* helper = new SoundHelper();
  return helper;
}

SoundHelper::SoundHelper() : startMicros_(engine::Clock::current().microseconds()) {}

void SoundHelper::reset() {
  startMicros_ = engine::Clock::current().microseconds();
  // Found paths stay, since their own generation check keeps them current.
  for (auto& kv : effects_) kv.second.played = false;
}

uint32_t SoundHelper::nowMillis() const {
  // The subtraction is done in 64 bits and only the result is cut to 32, so the count wraps after
  // about 49.7 days.
  return static_cast<uint32_t>((engine::Clock::current().microseconds() - startMicros_) / 1000);
}

bool SoundHelper::lastPlayed(const std::string& fileName, uint32_t* millis) const {
  auto it = effects_.find(fileName);
  // An entry may exist just for its path, when the name was played with interval 0.
  if (it == effects_.end() || !it->second.played) return false;
  if (millis) *millis = it->second.lastMillis;
  return true;
}

unsigned int SoundHelper::playSoundeffect(const char* fileName, float minIntervalSeconds) {
  if (!fileName || !*fileName) return 0;
  name_.assign(fileName);
  const uint32_t now = nowMillis();
  auto it = effects_.find(name_);
  if (it == effects_.end()) {
    // A mark for cleaning up, not a hard cap: throttled entries survive it, so the map can pass
    // 256.
    if (effects_.size() >= kMaxEffects) {
      // Only the throttled names' times must stay; found paths can be looked up again.
      for (auto k = effects_.begin(); k != effects_.end();) k = k->second.played ? std::next(k) : effects_.erase(k);
    }
    it = effects_.emplace(name_, Effect()).first;
  }
  Effect& e = it->second;
  // Without this, a name last played just before the wrap would stay silent for weeks; now it
  // waits one interval from here.
  if (e.played && e.lastMillis > now) e.lastMillis = now;  // the count wrapped

  if (minIntervalSeconds != 0.0f) {
    float ms = minIntervalSeconds * 1000.0f;
    const uint64_t intervalMs = ms > 0 ? static_cast<uint64_t>(ms) : 0;
    // The sum is 64-bit, so it cannot wrap. With 0.1 s and a last start at 1000, a call at 1100 is
    // still refused and one at 1101 passes.
    if (e.played && static_cast<uint64_t>(now) <= e.lastMillis + intervalMs) return 0;
    e.played = true;
    e.lastMillis = now;
  }

  // A volley plays the same few names: where each was found is kept, not searched and
  // checked on disk again, until a path or a file changes through the file utilities.
  engine::FileUtils* fu = engine::FileUtils::getInstance();
  const uint64_t generation = fu->pathsGeneration();
  if (e.fullPath.empty() || e.generation != generation) {
    fu->fullPathForFilename(name_, e.fullPath);
    if (!fu->isFileExist(e.fullPath)) {
      e.fullPath.clear();
      return 0;
    }
    e.generation = generation;
  }
  AudioEngine* audio = AudioEngine::getInstance();
  audio->preloadEffect(e.fullPath);
  return audio->playEffect(e.fullPath, false);
}

void SoundHelper::playMusic(const char* fileName) {
  if (!fileName || !*fileName) return;
  engine::FileUtils* fu = engine::FileUtils::getInstance();
  const std::string full = fu->fullPathForFilename(fileName);
  // Checked before the engine is called, so a missing file leaves the present track playing.
  if (!fu->isFileExist(full)) return;
  AudioEngine::getInstance()->playBackgroundMusic(full, true);
}

void SoundHelper::setMusic(float volume) { AudioEngine::getInstance()->setBackgroundMusicVolume(volume); }
float SoundHelper::getMusic() { return AudioEngine::getInstance()->getBackgroundMusicVolume(); }
void SoundHelper::setSoundeffect(float volume) { AudioEngine::getInstance()->setEffectsVolume(volume); }
float getSoundeffect() { return AudioEngine::getInstance()->getEffectsVolume(); }

void SoundHelper::stopAllMusic() {
  AudioEngine::getInstance()->stopAllEffects();
  AudioEngine::getInstance()->stopBackgroundMusic();
}

void SoundHelper::setSilence(bool on) {
  const float v = on ? 0.0f : 0.5f;
  setMusic(v);
  setSoundeffect(v);
}

void SoundHelper::applyStoredVolumes() {
  engine::UserDefault* ud = engine::UserDefault::getInstance();
  setSoundeffect(ud->getFloatForKey(kEffectVolumeKey, kDefaultVolume));
  setMusic(ud->getFloatForKey(kMusicVolumeKey, kDefaultVolume));
}

void SoundHelper::storeVolumes() {
  engine::UserDefault* ud = engine::UserDefault::getInstance();
  ud->setFloatForKey(kMusicVolumeKey, getMusic());
  ud->setFloatForKey(kEffectVolumeKey, getSoundeffect());
  ud->flush();
}
