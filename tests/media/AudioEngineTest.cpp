// The audio engine over the recording null driver, and over real SDL_mixer on SDL's dummy
// device decoding real MP3 and OGG files made by sox.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::NullAudioBackend;

namespace {

// Each test gets a new engine over a recording driver. The engine owns the driver; null_ only
// borrows it, so it must not be used once the engine has let the driver go.
class NullAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioEngine::end();
    auto b = std::make_unique<NullAudioBackend>();
    // The raw pointer has to be taken before the move, which leaves b empty.
    null_ = b.get();
    AudioEngine::getInstance()->setBackend(std::move(b));
  }
  void TearDown() override { AudioEngine::end(); }
  NullAudioBackend* null_ = nullptr;
};

TEST_F(NullAudio, MusicPlaysLoopsPausesResumesAndStops) {
  AudioEngine* a = AudioEngine::getInstance();
  EXPECT_FALSE(a->isBackgroundMusicPlaying());
  a->playBackgroundMusic("BGSound1.mp3", true);
  EXPECT_TRUE(a->isBackgroundMusicPlaying());
  EXPECT_EQ(null_->currentMusic(), "BGSound1.mp3");
  EXPECT_TRUE(null_->musicLooping());
  a->pauseBackgroundMusic();
  EXPECT_FALSE(a->isBackgroundMusicPlaying());
  a->resumeBackgroundMusic();
  EXPECT_TRUE(a->isBackgroundMusicPlaying());
  // Rewinding reaches the driver as another playMusic of the same file: one from the play and one
  // from the rewind make 2, while pause and resume add none.
  a->rewindBackgroundMusic();
  EXPECT_EQ(null_->countOf("playMusic", "BGSound1.mp3"), 2);
  a->stopBackgroundMusic();
  EXPECT_FALSE(a->isBackgroundMusicPlaying());
  EXPECT_EQ(null_->currentMusic(), "");
  // Without the second argument the music does not loop.
  a->playBackgroundMusic("once.mp3");
  EXPECT_FALSE(null_->musicLooping());
}

TEST_F(NullAudio, EffectsGetDistinctIdsAndObeyStopPauseResume) {
  AudioEngine* a = AudioEngine::getInstance();
  a->preloadEffect("shot.mp3");
  EXPECT_EQ(null_->preloadedEffects().count("shot.mp3"), 1u);
  unsigned id1 = a->playEffect("shot.mp3");
  unsigned id2 = a->playEffect("hit.mp3", true);
  EXPECT_NE(id1, 0u);
  EXPECT_NE(id2, 0u);
  EXPECT_NE(id1, id2);
  EXPECT_EQ(null_->activeEffectCount(), 2u);
  a->stopEffect(id1);
  EXPECT_EQ(null_->activeEffectCount(), 1u);
  a->pauseAllEffects();
  EXPECT_TRUE(null_->effectsPaused());
  a->resumeAllEffects();
  EXPECT_FALSE(null_->effectsPaused());
  // Unloading also ends the sounds still playing from that file. id1 is already stopped, so the
  // looping hit.mp3 is the one active effect and the count falls from 1 to 0.
  a->unloadEffect("hit.mp3");
  EXPECT_EQ(null_->activeEffectCount(), 0u);
  a->playEffect("shot.mp3");
  a->stopAllEffects();
  EXPECT_EQ(null_->activeEffectCount(), 0u);
  // This list is the history of plays in call order. Stopping or unloading an effect takes nothing
  // out of it.
  EXPECT_EQ(null_->effectsPlayed(), (std::vector<std::string>{"shot.mp3", "hit.mp3", "shot.mp3"}));
}

// A run without a sound device plays on the null driver for hours: it must keep nothing per call.
TEST(NullAudioFallback, KeepsNoRecordOfCallsYetStillHandsOutIds) {
  NullAudioBackend silent(NullAudioBackend::Memory::KeepNothing);
  // 0 is the id of a failed play, so starting from it lets the first round pass through the same
  // check as the others. Each id is compared only with the one before it.
  unsigned last = 0;
  for (int i = 0; i < 1000; ++i) {
    silent.preloadEffect("shot.mp3");
    unsigned id = silent.playEffect("shot.mp3", false);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, last);
    last = id;
  }
  silent.playMusic("BGSound1.mp3", true);
  EXPECT_TRUE(silent.calls().empty());
  EXPECT_EQ(silent.activeEffectCount(), 0u);
  // What plays now is state and not a record of calls, so it is kept even in this mode.
  EXPECT_EQ(silent.currentMusic(), "BGSound1.mp3");
  EXPECT_TRUE(silent.isMusicPlaying());
}

TEST_F(NullAudio, VolumesAreClampedAndSurviveABackendSwap) {
  struct Case { float in; float out; };
  // Values inside 0 to 1 pass unchanged, and those outside go to the nearer end: -1 becomes 0 and
  // 3 becomes 1. Both ends are tried as well.
  const Case cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
  AudioEngine* a = AudioEngine::getInstance();
  for (const Case& c : cases) {
    a->setBackgroundMusicVolume(c.in);
    a->setEffectsVolume(c.in);
    EXPECT_FLOAT_EQ(a->getBackgroundMusicVolume(), c.out) << c.in;
    EXPECT_FLOAT_EQ(null_->musicVolume(), c.out) << c.in;
    EXPECT_FLOAT_EQ(null_->effectsVolume(), c.out) << c.in;
  }
  // The two volumes differ so that a swap which mixed up music and effects would show. The new
  // driver is never told them by the test; the engine must hand them over in setBackend.
  a->setBackgroundMusicVolume(0.25f);
  a->setEffectsVolume(0.75f);
  auto fresh = std::make_unique<NullAudioBackend>();
  NullAudioBackend* f = fresh.get();
  a->setBackend(std::move(fresh));
  EXPECT_FLOAT_EQ(f->musicVolume(), 0.25f);
  EXPECT_FLOAT_EQ(f->effectsVolume(), 0.75f);
}

// Makes a short tone with sox in a temporary folder.
class RealMixer : public ::testing::Test {
 protected:
  // Runs once for the whole suite, and needs sox with MP3 and OGG support. The process id in the
  // folder name keeps test programs running at the same time apart.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("seabrisk_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    for (const char* ext : {"ogg", "mp3"}) {
      // The -n option means no input file: the synth effect makes a 0.4 second 440 Hz tone, and
      // the extension picks the format.
      std::string cmd = "sox -q -n -r 44100 -c 2 '" + (dir_ / (std::string("tone.") + ext)).string() +
                        "' synth 0.4 sine 440 2>/dev/null";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << "sox could not make a ." << ext << " file";
    }
    // The extension is right but the content is not, so a failure here comes from decoding and not
    // from a missing file.
    std::ofstream((dir_ / "broken.ogg").string()) << "this is not an ogg stream";
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  void SetUp() override {
    AudioEngine::end();
    // Set after the old engine is gone and before a test first calls getInstance, because the new
    // engine opens its device according to this variable.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override { AudioEngine::end(); }
  static std::string file(const char* name) { return (dir_ / name).string(); }
  static fs::path dir_;
};
fs::path RealMixer::dir_;

TEST_F(RealMixer, DecodesMp3AndOggAsMusicAndEffects) {
  AudioEngine* a = AudioEngine::getInstance();
  ASSERT_FALSE(a->isMuted()) << "SDL_mixer did not open on the dummy driver";
  ASSERT_STREQ(a->getBackend()->name(), "sdl_mixer");
  // The cast is unchecked and is valid only because the two assertions above stop the test when
  // the null driver is in use.
  auto* mixer = static_cast<engine::SdlMixerBackend*>(a->getBackend());
  for (const char* name : {"tone.mp3", "tone.ogg"}) {
    SCOPED_TRACE(name);
    a->preloadEffect(file(name));
    unsigned id = a->playEffect(file(name));
    EXPECT_NE(id, 0u);
    a->stopEffect(id);
    a->playBackgroundMusic(file(name), true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->pauseBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->resumeBackgroundMusic();
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->stopBackgroundMusic(true);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
  }
  // Each file was both preloaded and played, yet counts once, so two files give 2. Stopping an
  // effect does not unload it.
  EXPECT_EQ(mixer->loadedEffectCount(), 2u);
  a->unloadEffect(file("tone.ogg"));
  EXPECT_EQ(mixer->loadedEffectCount(), 1u);
}

TEST_F(RealMixer, MissingOrBrokenFilesPlayNothing) {
  AudioEngine* a = AudioEngine::getInstance();
  ASSERT_FALSE(a->isMuted());
  // One file cannot be found and the other cannot be decoded. Both must end the same way: id 0 for
  // an effect, and no music playing.
  for (const char* name : {"absent.mp3", "broken.ogg"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(a->playEffect(file(name)), 0u);
    a->playBackgroundMusic(file(name), true);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
  }
}

TEST_F(RealMixer, ManyEffectsAtOnceGiveIdsOrZeroAndStopAll) {
  AudioEngine* a = AudioEngine::getInstance();
  ASSERT_FALSE(a->isMuted());
  int started = 0;
  // The effects loop so that none ends by itself and frees its channel while the others are being
  // started.
  for (int i = 0; i < 64; ++i)
    if (a->playEffect(file("tone.ogg"), true) != 0) ++started;
  EXPECT_GT(started, 0);
  EXPECT_LT(started, 64);  // the channels run out; the rest report 0
  a->stopAllEffects();
  // Stopping everything must give the channels back, so a new effect gets an id again.
  EXPECT_NE(a->playEffect(file("tone.ogg")), 0u);
}

TEST_F(RealMixer, NoDeviceFallsBackToMutedNullDriver) {
  // Replaces the value from SetUp, and must come before getInstance, which is where the device is
  // opened.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  AudioEngine* a = AudioEngine::getInstance();
  EXPECT_TRUE(a->isMuted());
  EXPECT_STREQ(a->getBackend()->name(), "null");
  // These calls have no checks of their own; it is enough that they return normally on the null
  // driver.
  a->playBackgroundMusic(file("tone.ogg"), true);
  a->playEffect(file("tone.ogg"));
  a->stopAllEffects();
  a->stopBackgroundMusic();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(RealMixer, TheFallbackKeepsNoRecordOfWhatItWasAsked) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  AudioEngine* a = AudioEngine::getInstance();
  for (int i = 0; i < 100; ++i) EXPECT_NE(a->playEffect(file("tone.ogg")), 0u);
  auto* fallback = dynamic_cast<NullAudioBackend*>(a->getBackend());
  // Put back before the assertion, which would leave the test early and skip it.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_NE(fallback, nullptr);
  EXPECT_TRUE(fallback->calls().empty());
  EXPECT_EQ(fallback->activeEffectCount(), 0u);
}

}  // namespace
