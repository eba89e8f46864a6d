// Every sound the code names is a real file in the built resources, and SDL_mixer decodes it
// (on SDL's dummy device): the vocabulary, the play tracks, the rampage and map tracks, and
// each death sound that the shipped "music.conf" names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "sound/FishDyingSoundReader.h"
#include "sound/PlayMusicRotation.h"
#include "sound/SoundManager.h"

namespace {

// Gathers sound names from the code's tables and the death-sound table, then resolves each to a
// path and plays it through the audio engine. Effects and music are kept apart because they report
// success differently: an effect by a nonzero id, music by the playing state. The fixture points
// the search path at the built resources and restores the shared file settings afterwards.
class SoundAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this variable when it opens audio, so it must be set before the engine first
    // plays; the 1 replaces a value already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::AudioEngine::end();
    savedRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    savedPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->setSearchPaths({SEABRISK_RESOURCES_DIR});
  }
  void TearDown() override {
    engine::AudioEngine::end();
    FishDyingSoundReader::getInstance()->clear();
    engine::FileUtils::getInstance()->setResourceRoot(savedRoot_);
    engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
  }
  std::string savedRoot_;
  std::vector<std::string> savedPaths_;
};

TEST_F(SoundAssets, EveryNamedSoundExistsAndDecodes) {
  // Sets, so a file named by several entries is tried once.
  std::set<std::string> effects, music;
  for (int i = 0; i < SoundManager::kEffectCount; ++i) effects.insert(SoundManager::kEffects[i].file);
  FishDyingSoundReader::getInstance()->read();
  // An empty table would add no names, and the loops below would pass without trying one death
  // sound.
  ASSERT_FALSE(FishDyingSoundReader::getInstance()->sounds.empty()) << "music.conf did not load";
  for (const auto& kv : FishDyingSoundReader::getInstance()->sounds) effects.insert(kv.second + ".mp3");
  for (int i = 0; i < PlayMusicRotation::kTrackCount; ++i) music.insert(PlayMusicRotation::trackFile(i));
  music.insert(SoundManager::kBaozouMusic);
  char map[32];
  std::snprintf(map, sizeof map, "BGSound%d.ogg", 4);
  music.insert(map);

  engine::AudioEngine* a = engine::AudioEngine::getInstance();
  ASSERT_FALSE(a->isMuted());
  engine::FileUtils* fu = engine::FileUtils::getInstance();
  for (const std::string& name : effects) {
    SCOPED_TRACE(name);
    std::string full = fu->fullPathForFilename(name);
    // A missing file ends the test here, whereas one that fails to decode is reported and the loop
    // goes on.
    ASSERT_TRUE(fu->isFileExist(full));
    unsigned id = a->playEffect(full);
    EXPECT_NE(id, 0u) << "does not decode";
    a->stopEffect(id);
  }
  for (const std::string& name : music) {
    SCOPED_TRACE(name);
    std::string full = fu->fullPathForFilename(name);
    ASSERT_TRUE(fu->isFileExist(full));
    a->playBackgroundMusic(full, true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying()) << "does not decode";
    // Stopped before the next track starts, so that the playing check cannot be satisfied by the
    // previous one.
    a->stopBackgroundMusic(true);
  }
}

}  // namespace
