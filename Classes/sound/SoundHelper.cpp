/*
 * Plays effects and music by file name, after resolving the path and checking that the file
 * exists. Effects with an interval are throttled through lastPlayed_, which holds each name's last
 * time on a millisecond count that starts at construction or reset. Volumes live in the audio
 * engine; this class only passes them on and copies them to and from the user defaults.
 */
#include "sound/SoundHelper.h"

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
  // The count and the remembered times must be reset together, because the old times mean nothing
  // on the new count.
  startMicros_ = engine::Clock::current().microseconds();
  lastPlayed_.clear();
}

uint32_t SoundHelper::nowMillis() const {
  // The 32-bit count wraps after about 49.7 days.
  return static_cast<uint32_t>((engine::Clock::current().microseconds() - startMicros_) / 1000);
}

bool SoundHelper::lastPlayed(const std::string& fileName, uint32_t* millis) const {
  auto it = lastPlayed_.find(fileName);
  if (it == lastPlayed_.end()) return false;
  if (millis) *millis = it->second;
  return true;
}

unsigned int SoundHelper::playSoundeffect(const char* fileName, float minIntervalSeconds) {
  if (!fileName || !*fileName) return 0;
  std::string& name = name_;
  name.assign(fileName);
  const uint32_t now = nowMillis();
  auto it = lastPlayed_.find(name);
  // Without this, a time stored just before the wrap would silence the name until the count
  // climbed back to it. Set to now, it costs at most one more interval.
  if (it != lastPlayed_.end() && it->second > now) it->second = now;  // the count wrapped

  // An interval of 0 neither waits nor records a time, so such effects may overlap freely.
  if (minIntervalSeconds != 0.0f) {
    float ms = minIntervalSeconds * 1000.0f;
    const uint64_t intervalMs = ms > 0 ? static_cast<uint64_t>(ms) : 0;
    // The sum is made in 64 bits so it cannot wrap. With a start at 1000 and an interval of 0.5 s,
    // calls up to 1500 are refused and 1501 plays.
    if (it != lastPlayed_.end() && static_cast<uint64_t>(now) <= it->second + intervalMs) return 0;
    // Recorded before the file is looked for, so a name with no file is throttled as well.
    lastPlayed_[name] = now;
  }

  engine::FileUtils* fu = engine::FileUtils::getInstance();
  std::string& full = fullPath_;
  fu->fullPathForFilename(name, full);
  if (!fu->isFileExist(full)) return 0;
  AudioEngine* audio = AudioEngine::getInstance();
  audio->preloadEffect(full);
  return audio->playEffect(full, false);
}

void SoundHelper::playMusic(const char* fileName) {
  if (!fileName || !*fileName) return;
  engine::FileUtils* fu = engine::FileUtils::getInstance();
  const std::string full = fu->fullPathForFilename(fileName);
  if (!fu->isFileExist(full)) return;
  AudioEngine::getInstance()->playBackgroundMusic(full, true);
}

void SoundHelper::setMusic(float volume) { AudioEngine::getInstance()->setBackgroundMusicVolume(volume); }
float SoundHelper::getMusic() { return AudioEngine::getInstance()->getBackgroundMusicVolume(); }
void SoundHelper::setSoundeffect(float volume) { AudioEngine::getInstance()->setEffectsVolume(volume); }
// A free function, unlike its setter, so it is called without the helper.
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
  // Both values are read back from the engine, so what is saved is the volume in force now, a mute
  // by setSilence included.
  ud->setFloatForKey(kMusicVolumeKey, getMusic());
  ud->setFloatForKey(kEffectVolumeKey, getSoundeffect());
  ud->flush();
}
