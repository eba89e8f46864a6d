// The game's sound vocabulary over the recording audio driver, with the manual clock and
// real files in a temporary resource folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/node/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "sound/FishDyingSoundReader.h"
#include "sound/PlayMusicRotation.h"
#include "sound/SoundHelper.h"
#include "sound/SoundManager.h"

namespace fs = std::filesystem;

namespace {

// Runs the sound code against a driver that records its calls instead of sounding them, so tests
// can check which file was played, how often and with what volume. Each test gets a temporary
// resource folder with tiny files, a clock that moves only when told to, and a new audio engine.
// The helper, the manager and the death sound reader are shared objects that outlive a test, so
// setup and teardown reset the state that would leak. Later tests drive the music rotation, first
// with hand-fired timers and then with a real scene.
class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("seabrisk_sound_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "Resources");
    savedRoot_ = engine::FileUtils::getInstance()->getResourceRoot();
    savedPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->setResourceRoot(root_.string());
    engine::FileUtils::getInstance()->setSearchPaths({"Resources"});
    // Existence is what counts here, not content: the helper plays nothing for a missing file, and
    // the recording driver is content with one byte.
    for (int i = 0; i < SoundManager::kEffectCount; ++i) touch(SoundManager::kEffects[i].file);
    for (const char* f : {"BGSound0.mp3", "BGSound1.mp3", "BGSound2.mp3", "BGSound3.mp3", "baozou.mp3",
                          "fishdie_small.mp3"})
      touch(f);
    engine::Clock::setCurrent(&clock_);
    // Ends any engine left from before, so that getInstance() below starts a new one to take the
    // recording driver.
    engine::AudioEngine::end();
    auto b = std::make_unique<engine::NullAudioBackend>();
    // The raw pointer is taken before the move, since the engine owns the driver afterwards. It is
    // valid only until AudioEngine::end().
    audio_ = b.get();
    engine::AudioEngine::getInstance()->setBackend(std::move(b));
    // The helper is shared by all tests, and play times remembered from an earlier clock would
    // hold effects back here.
    SoundHelper::shareSoundHelper()->reset();
  }
  void TearDown() override {
    engine::AudioEngine::end();
    // clock_ is a member of the fixture, so it must stop being the current clock before it is
    // destroyed.
    engine::Clock::setCurrent(nullptr);
    engine::FileUtils::getInstance()->setResourceRoot(savedRoot_);
    engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
    FishDyingSoundReader::getInstance()->clear();
    fs::remove_all(root_);
  }
  void touch(const std::string& name, const std::string& content = "x") {
    std::ofstream((root_ / "Resources" / name).string(), std::ios::binary) << content;
  }
  std::string full(const std::string& name) const {
    return engine::FileUtils::getInstance()->fullPathForFilename(name);
  }
  // The driver records resolved paths, so the short name has to be resolved the same way before
  // counting.
  int played(const std::string& name) const { return audio_->countOf("playEffect", full(name)); }

  fs::path root_;
  std::string savedRoot_;
  std::vector<std::string> savedPaths_;
  engine::ManualClock clock_;
  engine::NullAudioBackend* audio_ = nullptr;
};

// The calls fall at 0, 1, 200, 200, 201, 401 and 402 ms, and those at 0, 201 and 402 sound. A
// dropped call does not restart the interval: if the one at 200 did, 201 would be silent. 401 is
// dropped because it is exactly 200 after 201.
TEST_F(Sound, ThrottleDropsUntilOneMillisecondPastTheInterval) {
  SoundHelper* h = SoundHelper::shareSoundHelper();
  struct Step { uint64_t advanceMs; bool plays; };
  // interval 0.2 s: let through at 0, then dropped up to and including 200 ms later.
  const Step steps[] = {{0, true}, {1, false}, {199, false}, {0, false}, {1, true}, {200, false}, {1, true}};
  int expected = 0;
  for (const Step& s : steps) {
    expected += s.plays;
    clock_.advanceMicros(s.advanceMs * 1000);
    unsigned id = h->playSoundeffect("shot_shoot.mp3", 0.2f);
    EXPECT_EQ(id != 0, s.plays) << "at " << h->nowMillis() << " ms";
  }
  EXPECT_EQ(played("shot_shoot.mp3"), expected);
}

// Shots come every 40 ms, so after a sound at 0 the shot at 200 ms is still too soon and the next
// to sound is at 240 ms.
TEST_F(Sound, ContinuousFireSoundsAtMostOncePerInterval) {
  std::vector<uint32_t> starts;
  for (int frame = 0; frame < 250; ++frame) {  // 10 s of shots every 0.04 s
    if (SoundHelper::shareSoundHelper()->playSoundeffect("shot_shoot.mp3", 0.2f))
      starts.push_back(SoundHelper::shareSoundHelper()->nowMillis());
    clock_.advanceMicros(40000);
  }
  // Keeps the gap check below from passing on an empty or nearly empty list.
  ASSERT_GT(starts.size(), 10u);
  for (size_t i = 1; i < starts.size(); ++i) EXPECT_GT(starts[i] - starts[i - 1], 200u);
}

TEST_F(Sound, ZeroIntervalIsNeverHeldBackNorRemembered) {
  SoundHelper* h = SoundHelper::shareSoundHelper();
  for (int i = 0; i < 5; ++i) EXPECT_NE(h->playSoundeffect("bomb.mp3", 0.0f), 0u);
  EXPECT_EQ(played("bomb.mp3"), 5);
  // With no interval there is nothing to measure from, so no play time is stored for the file.
  EXPECT_FALSE(h->lastPlayed("bomb.mp3", nullptr));
  EXPECT_EQ(audio_->countOf("preloadEffect", full("bomb.mp3")), 5);
  EXPECT_EQ(audio_->calls().back().loop, false);
}

TEST_F(Sound, MissingFilePlaysNothingButStillTakesItsInterval) {
  SoundHelper* h = SoundHelper::shareSoundHelper();
  EXPECT_EQ(h->playSoundeffect("absent.mp3", 0.5f), 0u);
  // 99 is a marker: reading 0 afterwards proves that lastPlayed() wrote the time of the failed
  // attempt.
  uint32_t t = 99;
  EXPECT_TRUE(h->lastPlayed("absent.mp3", &t));
  EXPECT_EQ(t, 0u);
  // The file now exists, so the silence at 300 ms can only come from the 500 ms interval that the
  // failed attempt began. At 600 ms it plays.
  touch("absent.mp3");
  clock_.advance(0.3);
  EXPECT_EQ(h->playSoundeffect("absent.mp3", 0.5f), 0u) << "still inside the interval";
  clock_.advance(0.3);
  EXPECT_NE(h->playSoundeffect("absent.mp3", 0.5f), 0u);
  EXPECT_EQ(h->playSoundeffect(nullptr, 0.0f), 0u);
  EXPECT_TRUE(audio_->effectsPlayed().size() == 1u);
}

// Where an effect was found is kept between plays, and looked up again once a path or a file
// changes through the file utilities (a change behind their back is not noticed, as with
// every remembered name).
TEST_F(Sound, AnEffectsFileIsFoundOnceUntilAPathOrAFileChanges) {
  SoundHelper* h = SoundHelper::shareSoundHelper();
  engine::FileUtils* fu = engine::FileUtils::getInstance();
  const std::string resources = (root_ / "Resources" / "bomb.mp3").string();
  const std::string front = (root_ / "Front" / "bomb.mp3").string();
  fs::create_directories(root_ / "Front");
  // Plays once and returns the path the driver received, or an empty string if nothing reached it.
  // The size check keeps an older entry from being taken for a new one.
  auto playedPath = [&] {
    const size_t before = audio_->effectsPlayed().size();
    const bool ok = h->playSoundeffect("bomb.mp3", 0.0f) != 0;
    return ok && audio_->effectsPlayed().size() == before + 1 ? audio_->effectsPlayed().back() : std::string();
  };
  EXPECT_EQ(playedPath(), resources);
  fs::remove(resources);  // behind the file utilities' back
  EXPECT_EQ(playedPath(), resources) << "the kept path is not checked on disk again";
  // Puts the file back, because the steps below make the helper search the disk again.
  touch("bomb.mp3");

  struct Step {
    const char* what;
    std::function<void()> change;
    std::string want;  // empty: nothing plays
  };
  // The steps build on each other, so their order matters. Front is searched first from step one
  // on but holds no file until step two; removing that file lets the search fall through to
  // Resources again.
  const Step steps[] = {
      {"a search path in front", [&] { fu->addSearchPath((root_ / "Front").string(), true); }, resources},
      {"a file written there", [&] { ASSERT_TRUE(fu->writeStringToFile("y", front)); }, front},
      {"that file removed", [&] { ASSERT_TRUE(fu->removeFile(front)); }, resources},
      {"the search paths set without the folder that held it", [&] { fu->setSearchPaths({"Elsewhere"}); }, ""},
  };
  for (const Step& s : steps) {
    s.change();
    EXPECT_EQ(playedPath(), s.want) << s.what;
  }
}

TEST_F(Sound, WrappedCounterRestartsTheInterval) {
  SoundHelper* h = SoundHelper::shareSoundHelper();
  // The millisecond count is 32 bits wide, so this sets it to 4294967196. Another 150 ms takes it
  // past the top and round to 50.
  clock_.advanceMicros((uint64_t(1) << 32) * 1000 - 100000);  // 100 ms before the count wraps
  EXPECT_NE(h->playSoundeffect("shot_hit.mp3", 1.0f), 0u);
  clock_.advanceMicros(150000);
  EXPECT_EQ(h->nowMillis(), 50u);
  EXPECT_EQ(h->playSoundeffect("shot_hit.mp3", 1.0f), 0u);  // stored time pulled back to 50
  uint32_t t = 0;
  ASSERT_TRUE(h->lastPlayed("shot_hit.mp3", &t));
  EXPECT_EQ(t, 50u);
  // The count is now 1051, which is 1001 past the stored 50 and so just over the one-second
  // interval.
  clock_.advanceMicros(1001000);
  EXPECT_NE(h->playSoundeffect("shot_hit.mp3", 1.0f), 0u);
}

TEST_F(Sound, EveryOperationPlaysItsFileWithItsInterval) {
  using Op = void (SoundManager::*)();
  struct Case { Op op; const char* file; float interval; };
  const Case cases[] = {
      {&SoundManager::playButtonPressed, "button_click.mp3", 0},
      {&SoundManager::playFire, "shot_shoot.mp3", 0.2f},
      {&SoundManager::playNetEffect, "shot_hit.mp3", 1.0f},
      {&SoundManager::playOtherUserGoldDrop, "drop_gold.mp3", 0.5f},
      {&SoundManager::playLocalUserGoldDrop, "drop_gold.mp3", 0.5f},
      {&SoundManager::playGetProperty, "click_prop_suc.mp3", 0.5f},
      {&SoundManager::playBomb, "bomb.mp3", 0},
      {&SoundManager::playFlyGoldEffect, "fly_gold.mp3", 1.5f},
      {&SoundManager::playUnlockPressed, "maplevel_unlock3.mp3", 0},
      {&SoundManager::playAccountGoldRollEff, "Tuibi.mp3", 0.5f},
      {&SoundManager::playLevelUpEffec, "levelup.mp3", 0},
      {&SoundManager::armorySuccess, "lab_suc.mp3", 0},
      {&SoundManager::armoryFailed, "lab_fail.mp3", 0},
      {&SoundManager::playerIn, "sound_player_in.mp3", 0},
      {&SoundManager::playerOut, "sound_player_out.mp3", 0},
  };
  SoundManager* m = SoundManager::sharedManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Needed because drop_gold.mp3 appears in two rows: without it, the second row would be held
    // back by the play time the first one left.
    SoundHelper::shareSoundHelper()->reset();
    audio_->clearCalls();
    (m->*c.op)();
    (m->*c.op)();  // at once again: held back when the effect has an interval
    EXPECT_EQ(played(c.file), c.interval == 0 ? 2 : 1);
    if (c.interval != 0) {
      // Works in whole milliseconds: 0.2 becomes 200 ms, then 200000 microseconds. The extra 1000
      // below is the single millisecond that lets the effect through.
      clock_.advanceMicros(static_cast<uint64_t>(c.interval * 1000) * 1000);
      (m->*c.op)();
      EXPECT_EQ(played(c.file), 1) << "exactly at the interval is still too soon";
      clock_.advanceMicros(1000);
      (m->*c.op)();
      EXPECT_EQ(played(c.file), 2);
    }
  }
  // The local and the other player's coins share one throttle.
  SoundHelper::shareSoundHelper()->reset();
  audio_->clearCalls();
  m->playLocalUserGoldDrop();
  m->playOtherUserGoldDrop();
  EXPECT_EQ(played("drop_gold.mp3"), 1);
}

TEST_F(Sound, DeathSoundsComeFromTheMusicSectionOnly) {
  touch("music.conf",
        "\xEF\xBB\xBF# death sounds\r\n"
        "[Other]\r\n5 = fishdie_small\r\n"
        "[Music]\r\n"
        "1 = fishdie_small\r\n"
        "01 = fishdie_other\r\n"  // same number as "1", comes first in key order: it stays
        "-1 = fishdie_small\r\n"
        "2 = fishdie_missing\r\n"
        "abc = fishdie_zero\r\n");
  FishDyingSoundReader* r = FishDyingSoundReader::getInstance();
  // A leftover entry, to show that read() replaces the table instead of adding to it.
  r->sounds[99] = "stale";
  r->read();
  // Key 5 is absent because it sits in another section, and -1 because negative numbers are
  // refused. A key that is not a number counts as 0. Entry 2 is kept although its sound file does
  // not exist.
  EXPECT_EQ(r->sounds, (std::map<int, std::string>{{0, "fishdie_zero"}, {1, "fishdie_other"}, {2, "fishdie_missing"}}));
  touch("fishdie_other.mp3");
  struct Case { int art; const char* file; };
  // Art 2 is in the table but has no file, while 5, -1 and 99 have no entry; both kinds must end
  // in silence without a driver call.
  const Case cases[] = {{1, "fishdie_other.mp3"}, {2, nullptr}, {5, nullptr}, {-1, nullptr}, {99, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.art);
    audio_->clearCalls();
    SoundManager::sharedManager()->playFishDeadEffec(c.art);
    SoundManager::sharedManager()->playFishDeadEffec(c.art);
    if (c.file) {
      EXPECT_EQ(played(c.file), 2);  // interval 0: every death sounds
    } else {
      EXPECT_TRUE(audio_->effectsPlayed().empty());
    }
  }
  fs::remove(root_ / "Resources" / "music.conf");
  r->read();
  EXPECT_TRUE(r->sounds.empty()) << "a missing table leaves fish silent";
}

TEST_F(Sound, MusicLoopsOnlyWhenItsFileExistsAndVolumesFollowSilence) {
  SoundHelper* h = SoundHelper::shareSoundHelper();
  h->playMusic("absent.ogg");
  EXPECT_EQ(audio_->countOf("playMusic"), 0);
  SoundManager::sharedManager()->playBackground("BGSound2.mp3");
  EXPECT_EQ(audio_->currentMusic(), full("BGSound2.mp3"));
  EXPECT_TRUE(audio_->musicLooping());
  // Gives stopAllMusic() a running effect to stop as well as the music. The last two recorded
  // calls then show the order: effects first, music second.
  h->playSoundeffect("bomb.mp3", 0);
  h->stopAllMusic();
  EXPECT_EQ(audio_->activeEffectCount(), 0u);
  EXPECT_EQ(audio_->currentMusic(), "");
  ASSERT_GE(audio_->calls().size(), 2u);
  EXPECT_EQ(audio_->calls()[audio_->calls().size() - 2].op, "stopAllEffects");
  EXPECT_EQ(audio_->calls().back().op, "stopMusic");

  h->setMusic(0.8f);
  h->setSoundeffect(0.3f);
  EXPECT_FLOAT_EQ(h->getMusic(), 0.8f);
  EXPECT_FLOAT_EQ(getSoundeffect(), 0.3f);
  h->setSilence(true);
  EXPECT_FLOAT_EQ(audio_->musicVolume(), 0.0f);
  EXPECT_FLOAT_EQ(audio_->effectsVolume(), 0.0f);
  h->setSilence(false);
  // Leaving silence sets both volumes to one half; the 0.8 and 0.3 from before are not brought
  // back.
  EXPECT_FLOAT_EQ(h->getMusic(), 0.5f);
  EXPECT_FLOAT_EQ(getSoundeffect(), 0.5f);
}

TEST_F(Sound, StoredVolumesDefaultToHalfAndSurviveARestart) {
  std::string savedWritable = engine::FileUtils::getInstance()->getWritablePath();
  // Points the store at a folder with nothing saved in it, and the purge drops values already in
  // memory, so the defaults are what gets read.
  engine::FileUtils::getInstance()->setWritablePath((root_ / "data").string());
  engine::UserDefault::purgeForTests();
  SoundHelper* h = SoundHelper::shareSoundHelper();
  // Full volume differs from the default, so the 0.5 checked below must come from
  // applyStoredVolumes().
  h->setMusic(1.0f);
  h->setSoundeffect(1.0f);
  h->applyStoredVolumes();
  EXPECT_FLOAT_EQ(audio_->musicVolume(), 0.5f);
  EXPECT_FLOAT_EQ(audio_->effectsVolume(), 0.5f);

  h->setMusic(0.2f);
  h->setSoundeffect(0.9f);
  h->storeVolumes();
  engine::UserDefault::purgeForTests();  // as after a restart
  // Moves both volumes to 0.5, so that 0.2 and 0.9 can only come back from the store.
  h->setSilence(false);
  h->applyStoredVolumes();
  EXPECT_FLOAT_EQ(audio_->musicVolume(), 0.2f);
  EXPECT_FLOAT_EQ(audio_->effectsVolume(), 0.9f);
  engine::FileUtils::getInstance()->setWritablePath(savedWritable);
  engine::UserDefault::purgeForTests();
}

TEST(SoundRandom, RandomIntCoversOneToNAndSurvivesZero) {
  engine::Random::seed(7);
  std::map<int, int> seen;
  for (int i = 0; i < 4000; ++i) ++seen[SoundManager::randomInt(4)];
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen.begin()->first, 1);
  EXPECT_EQ(seen.rbegin()->first, 4);
  // An even spread gives about 1000 of each in 4000 draws, so 800 leaves wide room, and the fixed
  // seed keeps the sequence repeatable.
  for (auto& kv : seen) EXPECT_GT(kv.second, 800);
  EXPECT_EQ(SoundManager::randomInt(0), 1);
  EXPECT_EQ(SoundManager::randomInt(-3), 1);
}

// A stand-in for the scene's timer: one pending call per key, fired by the test.
struct SceneTimers {
  std::map<std::string, std::pair<float, std::function<void(float)>>> pending;
  void bind(PlayMusicRotation& m) {
    // Scheduling a key again overwrites its entry, so there is never more than one pending call
    // per key.
    m.bind([this](std::function<void(float)> fn, const std::string& key, float d) { pending[key] = {d, fn}; },
           [this](const std::string& key) { pending.erase(key); });
  }
  bool fire(const std::string& key) {
    auto it = pending.find(key);
    if (it == pending.end()) return false;
    // Copied out first, because the handler schedules the same key again and would otherwise
    // replace the function while it is running.
    auto fn = it->second.second;
    fn(it->second.first);
    return true;
  }
};

TEST_F(Sound, PlayRotationDrawsATrackAndSwitchesOnItsTimer) {
  PlayMusicRotation music;
  SceneTimers timers;
  timers.bind(music);
  std::map<int, int> drawn;
  for (int round = 0; round < 40; ++round) {
    // The first track is started directly; each later one comes from firing the timer that the
    // track before it armed.
    if (round == 0) music.play_music();
    else ASSERT_TRUE(timers.fire(PlayMusicRotation::kTimerKey));
    int t = music.currentTrack();
    ASSERT_GE(t, 0);
    ASSERT_LT(t, 4);
    ++drawn[t];
    EXPECT_EQ(audio_->currentMusic(), full(PlayMusicRotation::trackFile(t)));
    EXPECT_TRUE(audio_->musicLooping());
    // Exactly one timer must wait after each switch, with the delay of the track just drawn and
    // not of the previous one.
    ASSERT_EQ(timers.pending.size(), 1u);
    EXPECT_FLOAT_EQ(timers.pending.begin()->second.first, PlayMusicRotation::switchSeconds(t));
  }
  EXPECT_EQ(drawn.size(), 4u);
  const float expected[] = {92, 146, 158, 137};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(PlayMusicRotation::switchSeconds(i), expected[i]);
}

TEST_F(Sound, RampageHoldsTheRotationUntilItEnds) {
  PlayMusicRotation music;
  SceneTimers timers;
  timers.bind(music);
  music.play_music();
  music.startBaozouMusic();
  EXPECT_TRUE(timers.pending.empty()) << "no track switch during a rampage";
  EXPECT_EQ(audio_->currentMusic(), full("baozou.mp3"));
  EXPECT_TRUE(audio_->musicLooping());
  // Counted beforehand so that the check covers only the one stop that ending the rampage makes.
  int stopsBefore = audio_->countOf("stopMusic");
  music.endBaozouMusic();
  EXPECT_EQ(audio_->countOf("stopMusic"), stopsBefore + 1);
  EXPECT_EQ(audio_->currentMusic(), full(PlayMusicRotation::trackFile(music.currentTrack())));
  ASSERT_EQ(timers.pending.count(PlayMusicRotation::kTimerKey), 1u);
  EXPECT_FLOAT_EQ(timers.pending[PlayMusicRotation::kTimerKey].first,
                  PlayMusicRotation::switchSeconds(music.currentTrack()));

  // Clears the record so that the two stopMusic calls counted at the end both belong to
  // leaveStage().
  audio_->clearCalls();
  SoundHelper::shareSoundHelper()->playSoundeffect("bomb.mp3", 0);
  music.leaveStage();
  EXPECT_TRUE(timers.pending.empty());
  EXPECT_EQ(audio_->currentMusic(), "");
  EXPECT_EQ(audio_->activeEffectCount(), 0u);
  EXPECT_EQ(audio_->countOf("stopMusic"), 2);
}

TEST_F(Sound, RotationRunsOnTheScenesOwnTimerAndEndsWithIt) {
  engine::Director* d = engine::Director::getInstance();
  d->reset();
  d->setClock(&clock_);  // reset() puts the system clock back
  // Half a second per frame, so frame counts below are twice the seconds.
  d->setAnimationInterval(0.5);
  d->startAnimation();
  engine::Scene* scene = engine::Scene::create();
  d->runWithScene(scene);
  d->runFrames(clock_, 1);
  ASSERT_TRUE(scene->isRunning());

  PlayMusicRotation music;
  music.bind(scene);
  music.play_music();
  // Read before time moves on, since the switch may draw another track.
  float first = PlayMusicRotation::switchSeconds(music.currentTrack());
  // Stops one second short: a 92 s track gets 182 frames, or 91 s. The 4 frames after that reach
  // 93 s and cross the switch.
  d->runFrames(clock_, static_cast<int>((first - 1) * 2));
  EXPECT_EQ(audio_->countOf("playMusic"), 1) << "no switch before the track's time";
  d->runFrames(clock_, 4);
  EXPECT_EQ(audio_->countOf("playMusic"), 2);
  EXPECT_EQ(audio_->countOf("stopMusic"), 1);
  EXPECT_TRUE(scene->isScheduled(PlayMusicRotation::kTimerKey)) << "the handler re-arms its own key";

  music.startBaozouMusic();
  EXPECT_FALSE(scene->isScheduled(PlayMusicRotation::kTimerKey));
  d->runFrames(clock_, 400);  // 200 s of rampage: longer than any track
  EXPECT_EQ(audio_->currentMusic(), full("baozou.mp3"));
  // Three starts so far: the first track, the one switch and the rampage music. A rotation timer
  // still alive during those 200 s would have added more.
  EXPECT_EQ(audio_->countOf("playMusic"), 3);
  music.endBaozouMusic();
  EXPECT_TRUE(scene->isScheduled(PlayMusicRotation::kTimerKey));
  EXPECT_EQ(audio_->countOf("playMusic"), 4);

  d->replaceScene(engine::Scene::create());  // the play scene leaves: its timer goes with it
  // Another 200 s, longer than the longest delay of 158 s, so a timer that outlived its scene
  // would show up as a fifth start.
  d->runFrames(clock_, 400);
  EXPECT_EQ(audio_->countOf("playMusic"), 4);
  d->reset();
  // Resetting the director put the system clock back, so the fixture's clock is made current again
  // for the teardown.
  engine::Clock::setCurrent(&clock_);
}

}  // namespace
