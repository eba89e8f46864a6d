/*
 * Stands in for a sound driver by updating the state its queries report, and logs each call
 * through record() if it was built to remember. Nothing ends by itself here: music plays until
 * stopped, and a remembered effect stays active until it is stopped or unloaded. effectsPlayed()
 * and countOf() read only the log, so without remembering they find nothing.
 */
#include "engine/audio/NullAudioBackend.h"

namespace engine {

void NullAudioBackend::record(const char* op, const std::string& path, bool loop, unsigned id) {
  if (remember_) calls_.push_back({op, path, loop, id});
}

void NullAudioBackend::preloadMusic(const std::string& path) { record("preloadMusic", path); }

void NullAudioBackend::playMusic(const std::string& path, bool loop) {
  record("playMusic", path, loop);
  music_ = path;
  musicLoop_ = loop;
  musicPlaying_ = true;
  musicPaused_ = false;
}

void NullAudioBackend::stopMusic(bool releaseData) {
  // The release flag travels in the path field, so countOf("stopMusic", "release") counts only the
  // stops that released data.
  record("stopMusic", releaseData ? "release" : "");
  music_.clear();
  musicPlaying_ = false;
  musicPaused_ = false;
}

void NullAudioBackend::pauseMusic() {
  record("pauseMusic");
  // A pause with no music playing is logged but leaves the flag unset.
  if (musicPlaying_) musicPaused_ = true;
}

void NullAudioBackend::resumeMusic() {
  record("resumeMusic");
  musicPaused_ = false;
}

void NullAudioBackend::setMusicVolume(float volume) {
  record("setMusicVolume");
  musicVolume_ = volume;
}

void NullAudioBackend::preloadEffect(const std::string& path) {
  record("preloadEffect", path);
  preloaded_.insert(path);
}

unsigned NullAudioBackend::playEffect(const std::string& path, bool loop) {
  // Ids are given out 1, 2, 3 and so on in both modes, so the caller sees a started effect even
  // when nothing is remembered.
  unsigned id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;  // 0 means "nothing played"
  record("playEffect", path, loop, id);
  if (remember_) active_[id] = path;
  return id;
}

void NullAudioBackend::stopEffect(unsigned id) {
  record("stopEffect", "", false, id);
  active_.erase(id);
}

void NullAudioBackend::pauseEffect(unsigned id) { record("pauseEffect", "", false, id); }
void NullAudioBackend::resumeEffect(unsigned id) { record("resumeEffect", "", false, id); }

void NullAudioBackend::pauseAllEffects() {
  record("pauseAllEffects");
  effectsPaused_ = true;
}

void NullAudioBackend::resumeAllEffects() {
  record("resumeAllEffects");
  effectsPaused_ = false;
}

void NullAudioBackend::stopAllEffects() {
  record("stopAllEffects");
  active_.clear();
}

void NullAudioBackend::unloadEffect(const std::string& path) {
  record("unloadEffect", path);
  preloaded_.erase(path);
  // One file may be active under several ids, so the whole map is searched. erase() returns the
  // next valid iterator, which is why only the other branch advances.
  for (auto it = active_.begin(); it != active_.end();) {
    if (it->second == path) it = active_.erase(it);
    else ++it;
  }
}

void NullAudioBackend::setEffectsVolume(float volume) {
  record("setEffectsVolume");
  effectsVolume_ = volume;
}

std::vector<std::string> NullAudioBackend::effectsPlayed() const {
  std::vector<std::string> out;
  // Reads the log rather than active_, so effects stopped since are still listed.
  for (const Call& c : calls_)
    if (c.op == "playEffect") out.push_back(c.path);
  return out;
}

// An empty path matches any file: after two plays of "a" and one of "b", "playEffect" alone gives
// 3 and with "a" gives 2.
int NullAudioBackend::countOf(const std::string& op, const std::string& path) const {
  int n = 0;
  for (const Call& c : calls_)
    if (c.op == op && (path.empty() || c.path == path)) ++n;
  return n;
}

}  // namespace engine
