// Plays nothing and remembers every call, so tests can read what the game asked for.
// Also what a run falls back to when the sound device cannot be opened.
#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
 public:
  struct Call {
    std::string op;    // "playMusic", "stopMusic", "playEffect", "stopEffect", ...
    std::string path;  // empty for calls without a file
    bool loop = false;
    unsigned id = 0;   // the effect id involved, when there is one
  };

  // The tests' backend remembers every call; the one a run falls back to keeps nothing, so
  // hours of play without a sound device neither grow its memory nor cost a heap allocation.
  enum class Memory { RememberCalls, KeepNothing };
  explicit NullAudioBackend(Memory memory = Memory::RememberCalls) : remember_(memory == Memory::RememberCalls) {}

  const char* name() const override { return "null"; }

  void preloadMusic(const std::string& path) override;
  void playMusic(const std::string& path, bool loop) override;
  void stopMusic(bool releaseData) override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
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

  // What the tests read.
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<std::string> effectsPlayed() const;  // paths of playEffect calls, in order
  int countOf(const std::string& op, const std::string& path = std::string()) const;
  const std::string& currentMusic() const { return music_; }  // empty when stopped
  bool musicLooping() const { return musicLoop_; }
  bool musicPaused() const { return musicPaused_; }
  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }
  const std::set<std::string>& preloadedEffects() const { return preloaded_; }
  size_t activeEffectCount() const { return active_.size(); }  // started and not stopped
  bool effectsPaused() const { return effectsPaused_; }
  void clearCalls() { calls_.clear(); }

 private:
  void record(const char* op, const std::string& path = std::string(), bool loop = false,
              unsigned id = 0);
  bool remember_;
  std::vector<Call> calls_;
  std::string music_;
  bool musicLoop_ = false;
  bool musicPlaying_ = false;
  bool musicPaused_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  bool effectsPaused_ = false;
  unsigned nextId_ = 1;
  std::set<std::string> preloaded_;
  std::map<unsigned, std::string> active_;
};

}  // namespace engine
