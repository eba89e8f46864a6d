/*
 * Keeps background music changing by a loop of calls: play_music draws a track and arms a timer,
 * the timer calls stop_music, and that calls play_music again. The timer comes from the functions
 * given to bind, so bind has to come first for tracks to switch. Rampage breaks the loop by
 * cancelling the timer, and its end starts the loop anew.
 */
#include "sound/PlayMusicRotation.h"

#include "engine/node/Node.h"
#include "sound/SoundManager.h"

namespace {
const char* const kTracks[PlayMusicRotation::kTrackCount] = {"BGSound0.mp3", "BGSound1.mp3", "BGSound2.mp3",
                                                             "BGSound3.mp3"};
// A base of 30, 48, 52 and 45 seconds, times 3, plus 2.
const float kSwitch[PlayMusicRotation::kTrackCount] = {92.0f, 146.0f, 158.0f, 137.0f};
}  // namespace

const char* PlayMusicRotation::trackFile(int index) {
  return index >= 0 && index < kTrackCount ? kTracks[index] : "";
}

float PlayMusicRotation::switchSeconds(int index) {
  return index >= 0 && index < kTrackCount ? kSwitch[index] : 0.0f;
}

void PlayMusicRotation::bind(ScheduleFn schedule, UnscheduleFn unschedule) {
  schedule_ = std::move(schedule);
  unschedule_ = std::move(unschedule);
}

void PlayMusicRotation::bind(engine::Node* node) {
  if (!node) {
    // Empty functions leave the music playable but with no switch timer, since both are tested
    // before use.
    bind(nullptr, nullptr);
    return;
  }
  bind([node](std::function<void(float)> fn, const std::string& key, float delay) {
         node->scheduleOnce(std::move(fn), key, delay);
       },
       [node](const std::string& key) { node->unschedule(key); });
}

void PlayMusicRotation::play_music() {
  // randomInt gives 1 to 4, so taking 1 away yields a valid index of 0 to 3. The same track may be
  // drawn twice running.
  track_ = SoundManager::randomInt(kTrackCount) - 1;
  SoundManager::sharedManager()->playBackground(kTracks[track_]);
  // Drops a switch still pending from an earlier call, so that it cannot cut the new track short.
  stopMusicSchedule();
  if (schedule_) schedule_([this](float dt) { stop_music(dt); }, kTimerKey, kSwitch[track_]);
}

void PlayMusicRotation::stop_music(float) {
  SoundManager::sharedManager()->stopBgMusic();
  stopMusicSchedule();
  play_music();
}

void PlayMusicRotation::stopMusicSchedule() {
  if (unschedule_) unschedule_(kTimerKey);
}

void PlayMusicRotation::startBaozouMusic() {
  // A switch left pending would replace the rampage track with an ordinary one partway through.
  stopMusicSchedule();
  SoundManager::sharedManager()->playBaozou();
}

void PlayMusicRotation::endBaozouMusic() {
  SoundManager::sharedManager()->stopBgMusic();
  play_music();
}

void PlayMusicRotation::leaveStage() {
  stopMusicSchedule();
  SoundManager::sharedManager()->stopBgMusic();
  SoundManager::sharedManager()->stopBgEffect();
  SoundManager::sharedManager()->stopBgMusic();
}
